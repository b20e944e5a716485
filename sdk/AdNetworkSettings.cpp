// Reading and checking the ad network stand-in's settings file.
#include "sdk/AdNetworkSettings.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/FileIo.h"

namespace sdk {

namespace {

// The program's one nlohmann type (engine/Value.cpp and the logs use it too): each type is another copy
// of the library in the page's module. Keys in file order: the first wrong setting of the file is named.
using json = nlohmann::ordered_json;

// Checks one JSON value at a time for Parse, which walks the root object and hands each value over
// with its key. A value of the wrong type, out of range or outside its word list ends in fail, so
// the first bad setting stops the whole read. Nothing is converted between types: 1 is no boolean
// and "5" is no number. `source` is held by reference and must outlive the reader, as Parse's own
// parameter does.
struct Reader {
  const std::string& source;
  // Must not return: list dereferences `*v` right after `if (!v) fail(...)`.
  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    throw std::runtime_error(source + ": " + key + ": " + what);
  }
  double number(const json& j, const std::string& key, double min, double max) const {
    if (!j.is_number()) fail(key, std::string("expected a number, found ") + j.type_name());
    double v = j.get<double>();
    // Both ends are allowed: a fillRate of 0 or 1 passes, 1.01 fails.
    if (v < min || v > max) {
      char text[96];
      // %g keeps the limits short: 3600 prints as it is, 1e6 as 1e+06.
      std::snprintf(text, sizeof text, "must lie between %g and %g", min, max);
      fail(key, text);
    }
    return v;
  }
  bool boolean(const json& j, const std::string& key) const {
    if (!j.is_boolean()) fail(key, std::string("expected true or false, found ") + j.type_name());
    return j.get<bool>();
  }
  std::string text(const json& j, const std::string& key) const {
    if (!j.is_string()) fail(key, std::string("expected a text, found ") + j.type_name());
    return j.get<std::string>();
  }
  // `parse` maps a word to an optional T. Duplicates collapse in the set, and an empty list gives
  // an empty set, which Misbehaves reads as no limit.
  template <class T, class ParseFn>
  std::set<T> list(const json& j, const std::string& key, ParseFn parse) const {
    if (!j.is_array()) fail(key, std::string("expected a list, found ") + j.type_name());
    std::set<T> out;
    for (const json& item : j) {
      std::string word = text(item, key);
      auto v = parse(word);
      if (!v) fail(key, "unknown value \"" + word + "\"");
      out.insert(*v);
    }
    return out;
  }

  // Writes over the defaults already in `out`, so absent keys keep that format's own values. A
  // throw halfway leaves `out` partly changed, but Parse's local settings are then dropped with
  // it.
  void format(const json& j, const std::string& key, AdFormatSettings& out) const {
    if (!j.is_object()) fail(key, std::string("expected an object, found ") + j.type_name());
    for (auto it = j.begin(); it != j.end(); ++it) {
      // The dotted path goes into the message, as in "banner.fillRate: must lie between 0 and 1".
      const std::string k = key + "." + it.key();
      if (it.key() == "loadDelay") out.loadDelay = number(*it, k, 0, 3600);
      else if (it.key() == "fillRate") out.fillRate = number(*it, k, 0, 1);
      else if (it.key() == "showFails") out.showFails = boolean(*it, k);
      else if (it.key() == "advertSeconds") out.advertSeconds = number(*it, k, 0, 3600);
      else if (it.key() == "reward") out.reward = boolean(*it, k);
      else if (it.key() == "autoClose") out.autoClose = boolean(*it, k);
      else fail(k, "unknown setting");
    }
  }
};

/// "<source>:<line>:<column>: not JSON text (<the parser's reason>)". The reason stops before the
/// parser's "last read" excerpt, so no text of the file is repeated.
std::string notJsonText(const std::string& text, const std::string& source, const json::parse_error& e) {
  size_t line = 1, column = 1;
  const size_t end = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // The parser's own position is dropped because line and column were worked out above. A marker
  // that is not found leaves the text as it is.
  std::string reason = e.what();
  // "[json.exception.parse_error.101] parse error at line 1, column 30: syntax error ..."
  if (size_t at = reason.find(": ", reason.find("parse error")); at != std::string::npos) reason.erase(0, at + 2);
  if (size_t cut = reason.find("; last read:"); cut != std::string::npos) reason.erase(cut);
  return source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not JSON text (" + reason + ")";
}

}  // namespace

AdFormatSettings& AdNetworkSettings::format(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return banner;
    case AdFormat::Interstitial: return interstitial;
    case AdFormat::RewardedVideo: return rewardedVideo;
  }
  // Only a value outside the enumerators gets here; the function still has to return a reference.
  return banner;
}

const AdFormatSettings& AdNetworkSettings::format(AdFormat f) const {
  // The other overload only picks a member and writes nothing, so the cast changes nothing in a
  // const object, and the result goes out as const again.
  return const_cast<AdNetworkSettings*>(this)->format(f);
}

// Both lists must let the pair through. With Late, formats {RewardedVideo} and stages {Show}, a
// rewarded video's show misbehaves, but its load and a banner's show do not.
bool AdNetworkSettings::Misbehaves(AdFormat f, AdStage s) const {
  if (misbehave == Misbehaviour::None) return false;
  if (!misbehaveFormats.empty() && !misbehaveFormats.count(f)) return false;
  return misbehaveStages.empty() || misbehaveStages.count(s);
}

bool AdNetworkSettings::MisbehavesInit() const {
  // With formats {Banner} and no stages listed this is still true, as the format list is not
  // looked at.
  return misbehave != Misbehaviour::None && (misbehaveStages.empty() || misbehaveStages.count(AdStage::Init));
}

AdNetworkSettings AdNetworkSettings::Parse(const std::string& text, const std::string& source) {
  Reader r{source};
  json j;
  // parse_error derives from json::exception, so its handler has to come first; otherwise syntax
  // errors would lose their line and column.
  try {
    j = json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    throw std::runtime_error(notJsonText(text, source, e));
  } catch (const json::exception& e) {
    // A number beyond a double ("number overflow parsing '1e999'"): said without the number.
    std::string reason = e.what();
    // "[json.exception.out_of_range.406] number overflow parsing '1e999'" comes out as "number
    // overflow".
    if (size_t at = reason.find("] "); at != std::string::npos) reason.erase(0, at + 2);
    if (size_t cut = reason.find(" parsing '"); cut != std::string::npos) reason.erase(cut);
    throw std::runtime_error(source + ": not JSON text (" + reason + ")");
  }
  // A list, a number or null is valid JSON too, but has no keys for the loop below to read.
  if (!j.is_object()) throw std::runtime_error(source + ": expected an object of settings");
  AdNetworkSettings s;
  // Starts from the defaults in `s` and replaces just the keys present. networkFirmId is cut to a
  // whole number, so 35.9 gives 35, and its limit of 1e6 keeps the conversion within int.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "initSucceeds") s.initSucceeds = r.boolean(*it, k);
    else if (k == "initFailMessage") s.initFailMessage = r.text(*it, k);
    else if (k == "initDelay") s.initDelay = r.number(*it, k, 0, 3600);
    else if (k == "networkFirmId") s.networkFirmId = int(r.number(*it, k, 0, 1e6));
    else if (k == "adsourceId") s.adsourceId = r.text(*it, k);
    else if (k == "overlay") {
      // null is the written form of "unset" and leaves the choice to the installer, unlike false,
      // which turns the overlay off.
      if (it->is_null()) s.overlay.reset();
      else s.overlay = r.boolean(*it, k);
    } else if (k == "misbehave") {
      auto m = ParseMisbehaviour(r.text(*it, k));
      if (!m) r.fail(k, "expected none, never, twice or late");
      s.misbehave = *m;
    } else if (k == "misbehaveFormats") s.misbehaveFormats = r.list<AdFormat>(*it, k, ParseAdFormat);
    else if (k == "misbehaveStages") s.misbehaveStages = r.list<AdStage>(*it, k, ParseAdStage);
    else if (k == "lateSeconds") s.lateSeconds = r.number(*it, k, 0, 3600);
    else if (k == "banner") r.format(*it, k, s.banner);
    else if (k == "interstitial") r.format(*it, k, s.interstitial);
    else if (k == "rewardedVideo") r.format(*it, k, s.rewardedVideo);
    else r.fail(k, "unknown setting");
  }
  return s;
}

// The path doubles as the source name, so errors found by Parse begin with it as well.
AdNetworkSettings AdNetworkSettings::LoadFile(const std::string& path) {
  std::string text;
  if (!engine::ReadDiskFile(path, text)) throw std::runtime_error(path + ": cannot read the ad network settings");
  return Parse(text, path);
}

// ParseAdFormat spells these words out itself, so a word changed here has to be changed there too.
const char* ToString(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::RewardedVideo: return "video";
  }
  return "?";
}

std::optional<AdFormat> ParseAdFormat(const std::string& w) {
  if (w == "banner") return AdFormat::Banner;
  if (w == "interstitial") return AdFormat::Interstitial;
  // The second spelling is the key of that format's object in the settings file, so either name
  // works in misbehaveFormats.
  if (w == "video" || w == "rewardedVideo") return AdFormat::RewardedVideo;
  return std::nullopt;
}

const char* ToString(AdStage s) {
  switch (s) {
    case AdStage::Init: return "init";
    case AdStage::Load: return "load";
    case AdStage::Show: return "show";
    case AdStage::Close: return "close";
    case AdStage::Click: return "click";
  }
  return "?";
}

// Compares against ToString's words, so the two cannot drift apart. A new stage has to join both
// the switch and this list, or its word is rejected. The match is exact: "Load" gives nullopt.
std::optional<AdStage> ParseAdStage(const std::string& w) {
  for (AdStage s : {AdStage::Init, AdStage::Load, AdStage::Show, AdStage::Close, AdStage::Click})
    if (w == ToString(s)) return s;
  return std::nullopt;
}

const char* ToString(Misbehaviour m) {
  switch (m) {
    case Misbehaviour::None: return "none";
    case Misbehaviour::Never: return "never";
    case Misbehaviour::Twice: return "twice";
    case Misbehaviour::Late: return "late";
  }
  return "?";
}

// Built like ParseAdStage: the list has to name each enumerator that a settings file may use.
std::optional<Misbehaviour> ParseMisbehaviour(const std::string& w) {
  for (Misbehaviour m : {Misbehaviour::None, Misbehaviour::Never, Misbehaviour::Twice, Misbehaviour::Late})
    if (w == ToString(m)) return m;
  return std::nullopt;
}

}  // namespace sdk
