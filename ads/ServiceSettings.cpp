// Reading and checking the deployment settings.
#include "ads/ServiceSettings.h"

#include <filesystem>

#include "platform/engine.h"

namespace Velmora {

namespace {

enum class Hex { Lower, Upper };

// The member pointer lets one table drive both filling the fields and checking them.
struct Rule {
  const char* key;
  std::string ServiceSettings::*field;
  size_t length;
  Hex hex;
};

// A new setting needs a row here: a key without one is refused as unknown, and each key listed is
// required.
const Rule kRules[] = {
    {"adAppId", &ServiceSettings::adAppId, 14, Hex::Lower},
    {"adAppKey", &ServiceSettings::adAppKey, 32, Hex::Lower},
    {"bannerPlacementId", &ServiceSettings::bannerPlacementId, 14, Hex::Lower},
    {"interstitialPlacementId", &ServiceSettings::interstitialPlacementId, 14, Hex::Lower},
    {"rewardedVideoPlacementId", &ServiceSettings::rewardedVideoPlacementId, 14, Hex::Lower},
    {"interstitialScenarioId", &ServiceSettings::interstitialScenarioId, 14, Hex::Lower},
    {"rewardedVideoScenarioId", &ServiceSettings::rewardedVideoScenarioId, 14, Hex::Lower},
    {"talkingDataAppId", &ServiceSettings::talkingDataAppId, 32, Hex::Upper},
    {"trackingIOAppKey", &ServiceSettings::trackingIOAppKey, 32, Hex::Lower},
};

// Only one letter case passes: 'a' fits Lower and 'A' fits Upper, while digits fit both.
bool isHexDigit(char c, Hex hex) {
  if (c >= '0' && c <= '9') return true;
  return hex == Hex::Lower ? (c >= 'a' && c <= 'f') : (c >= 'A' && c <= 'F');
}

std::string formText(const Rule& r) {
  return std::to_string(r.length) + (r.hex == Hex::Lower ? " lowercase" : " uppercase") + " hexadecimal characters";
}

}  // namespace

// Throws at the first setting that breaks its rule, in table order. The message gives the key, the
// length or a position, but not the value, so keys stay out of error texts.
void ServiceSettings::Check(const std::string& source) const {
  for (const Rule& r : kRules) {
    const std::string& v = this->*r.field;
    std::string fault;
    if (v.size() != r.length) {
      fault = "it has " + std::to_string(v.size()) + " characters";
    } else {
      // Positions are counted from 1: in a lowercase setting of the right length that begins
      // "0a1G", the message names character 4.
      for (size_t i = 0; i < v.size(); ++i)
        if (!isHexDigit(v[i], r.hex)) {
          fault = "character " + std::to_string(i + 1) + " is not one of them";
          break;
        }
    }
    if (!fault.empty())
      throw ServiceSettingsError(source + ": setting \"" + r.key + "\" must be " + formText(r) + "; " + fault);
  }
}

// Each failure here surfaces as a ServiceSettingsError, and settings are returned only when
// complete and well formed. Unknown keys and wrong types are refused while reading, before missing
// keys are looked for, so a misspelt key is reported by the name it was given.
ServiceSettings ServiceSettings::Parse(const std::string& text, const std::string& source) {
  engine::Value root;
  try {
    root = engine::ParseJson(text, source);
  } catch (const engine::JsonError& e) {
    // The parser quotes what it last read, which in a cut-off file can be a key.
    throw ServiceSettingsError(e.unquoted());
  } catch (const std::exception& e) {
    throw ServiceSettingsError(e.what());
  }
  if (!root.isObject()) throw ServiceSettingsError(source + ": expected an object of settings");
  ServiceSettings s;
  for (const auto& [key, value] : root.asObject()) {
    const Rule* rule = nullptr;
    for (const Rule& r : kRules)
      if (key == r.key) rule = &r;
    if (!rule) throw ServiceSettingsError(source + ": unknown setting \"" + key + "\"");
    if (!value.isString())
      throw ServiceSettingsError(source + ": setting \"" + key + "\" must be a text, not a " + value.typeName());
    s.*(rule->field) = value.asString();
  }
  // Runs before Check, which would otherwise report an absent setting as one with 0 characters.
  for (const Rule& r : kRules)
    if (!root.has(r.key)) throw ServiceSettingsError(source + ": setting \"" + r.key + "\" is missing");
  s.Check(source);
  return s;
}

// The file in the persistent data folder replaces the packaged one entirely; the two are not
// merged. If it exists but can't be read or parsed, loading fails and the packaged settings are
// not tried.
ServiceSettings ServiceSettings::Load() {
  const std::filesystem::path local =
      std::filesystem::path(engine::Application::persistentDataPath()) / "services.json";
  if (std::filesystem::exists(local)) {
    std::string text;
    if (!engine::ReadDiskFile(local.string(), text))
      throw ServiceSettingsError(local.string() + ": cannot read the service settings");
    return Parse(text, local.string());
  }
  // This path only names the source in error messages; the text itself is loaded by its resource
  // name, without the extension.
  const std::string packaged = engine::Resources::Root() + "/Settings/services.json";
  std::optional<std::string> text = engine::Resources::LoadText("Settings/services");
  if (!text)
    throw ServiceSettingsError("no service settings: neither " + local.string() + " nor " + packaged + " exists");
  return Parse(*text, packaged);
}

}  // namespace Velmora
