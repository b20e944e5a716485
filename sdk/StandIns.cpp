// Installing the stand-ins and the `ad` script command.
#include "sdk/StandIns.h"

#include <filesystem>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/ScriptRunner.h"
#include "platform/ad_mediation.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdOverlay.h"
#include "sdk/LocalAnalytics.h"
#include "sdk/LocalAttribution.h"

namespace sdk {

namespace {

// Weak, so this does not keep a network alive: Network() gives nullptr once the last shared owner
// has let go.
std::weak_ptr<AdNetwork> installed;

AdNetworkSettings loadSettings(const StandInOptions& o, const std::string& dataDir) {
  // A file named in the options is loaded without an existence check, so a wrong path is not
  // quietly replaced by one of the later choices.
  if (!o.adNetworkSettingsFile.empty()) return AdNetworkSettings::LoadFile(o.adNetworkSettingsFile);
  const std::string local = dataDir + "/adnetwork.json";
  if (std::filesystem::exists(local)) return AdNetworkSettings::LoadFile(local);
  if (auto text = engine::Resources::LoadText("Settings/adnetwork"))
    return AdNetworkSettings::Parse(*text, engine::Resources::Root() + "/Settings/adnetwork.json");
  return {};
}

const char* kUsage =
    "reward|close-early|fail|no-fill|click [FORMAT] | never|twice|late [STAGE..] [FORMAT..] | behave | "
    "late-seconds S | init ok|fail | fill FORMAT RATE | delay FORMAT SECONDS | show-fails FORMAT on|off | "
    "auto-close FORMAT on|off | reward-unattended on|off";

// Being noreturn lets formatWord dereference its result after the check and lets switchWord end
// without a return value.
[[noreturn]] void bad(const std::string& what) { throw std::runtime_error(what + " (ad " + kUsage + ")"); }

AdFormat formatWord(const std::string& w) {
  auto f = ParseAdFormat(w);
  if (!f) bad("unknown advert format \"" + w + "\"");
  return *f;
}

// words[0] is the command itself, so "reward" alone gives nullopt and "reward video" gives the
// format of "video".
std::optional<AdFormat> optionalFormat(const std::vector<std::string>& words) {
  if (words.size() > 2) bad("too many words");
  if (words.size() == 2) return formatWord(words[1]);
  return std::nullopt;
}

double numberWord(const std::string& w, double min, double max) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(w, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stod stops at the first character it cannot use, so the whole word must have been consumed:
  // "12s" uses 2 of 3 characters and is refused. For "abc" stod throws, and 0 used against a size
  // of 3 is refused here as well.
  if (used != w.size() || v < min || v > max)
    bad("\"" + w + "\" is not a number from " + std::to_string(min) + " to " + std::to_string(max));
  return v;
}

bool switchWord(const std::string& w) {
  if (w == "on" || w == "ok") return true;
  if (w == "off" || w == "fail") return false;
  bad("expected on or off, found \"" + w + "\"");
}

}  // namespace

std::shared_ptr<AdNetwork> StandIns::Install(const StandInOptions& options) {
  const std::string dataDir = options.dataDir.empty() ? engine::Application::persistentDataPath() : options.dataDir;
  // Analytics and attribution go in before the ad settings are read, so a bad settings file leaves
  // both installed.
  platform::InstallAnalytics(std::make_shared<LocalAnalytics>(dataDir));
  platform::InstallAttribution(std::make_shared<LocalAttribution>(dataDir));
  AdNetworkSettings settings;
  try {
    settings = loadSettings(options, dataDir);
  } catch (const std::exception& e) {
    // A bad file must not stop the game: the null service answers every request with a failure at
    // once, which the ad layer already handles (rewarded requests end in ADVideoPlayFail).
    engine::Debug::LogError(std::string("ad network stand-in not installed, no advert will load: ") + e.what());
    platform::InstallAdMediation(nullptr);
    // Without this, Network() could still hand out the network of an earlier Install that somebody
    // holds.
    installed.reset();
    return nullptr;
  }
  auto network = std::make_shared<AdNetwork>(settings);
  // The overlay default and the text source are set first, so the network is set up before the
  // platform can pass it a request.
  network->SetOverlayDefault(options.window);
  AdOverlay::SetTextSource(options.text);
  platform::InstallAdMediation(network);
  installed = network;
  return network;
}

std::shared_ptr<AdNetwork> StandIns::Network() { return installed.lock(); }

// The first group of commands acts on the network at once and returns. The rest edit a copy of the
// settings that is handed back only at the end, so a bad word that throws halfway leaves the
// network's settings as they were.
void StandIns::RunAdCommand(AdNetwork& network, const std::vector<std::string>& words) {
  if (words.empty()) bad("missing what to do");
  const std::string& what = words[0];
  // n counts the command word too: need(3) wants two words after it, and the message says 2.
  auto need = [&](size_t n) {
    if (words.size() != n) bad("\"" + what + "\" takes " + std::to_string(n - 1) + " word(s)");
  };
  if (what == "reward") return network.EndShow(AdNetwork::Outcome::Reward, optionalFormat(words));
  if (what == "close-early") return network.EndShow(AdNetwork::Outcome::CloseEarly, optionalFormat(words));
  if (what == "fail") return network.EndShow(AdNetwork::Outcome::Fail, optionalFormat(words));
  if (what == "no-fill") return network.FailNextLoad(optionalFormat(words));
  if (what == "click") {
    // Thrown directly and not through bad, because the command was well formed and the usage text
    // would not help.
    if (!network.Click(optionalFormat(words))) throw std::runtime_error("no advert on screen to click");
    return;
  }

  AdNetworkSettings s = network.settings();
  if (what == "never" || what == "twice" || what == "late" || what == "behave") {
    if (what == "behave") need(1);
    s.misbehave = *ParseMisbehaviour(what == "behave" ? "none" : what);
    // The filters are emptied first, so each of these commands replaces the stages and formats of
    // the one before and does not add to them.
    s.misbehaveFormats.clear();
    s.misbehaveStages.clear();
    for (size_t i = 1; i < words.size(); ++i) {
      // A word is tried as a stage first and must otherwise be a format, so the two kinds may be
      // mixed in either order: "never show video" puts show in the stages and video in the
      // formats.
      if (auto st = ParseAdStage(words[i])) s.misbehaveStages.insert(*st);
      else s.misbehaveFormats.insert(formatWord(words[i]));
    }
  } else if (what == "late-seconds") {
    need(2);
    s.lateSeconds = numberWord(words[1], 0, 3600);
  } else if (what == "init") {
    need(2);
    s.initSucceeds = switchWord(words[1]);
  } else if (what == "fill") {
    need(3);
    s.format(formatWord(words[1])).fillRate = numberWord(words[2], 0, 1);
  } else if (what == "delay") {
    need(3);
    s.format(formatWord(words[1])).loadDelay = numberWord(words[2], 0, 3600);
  } else if (what == "show-fails") {
    need(3);
    s.format(formatWord(words[1])).showFails = switchWord(words[2]);
  } else if (what == "auto-close") {
    need(3);
    s.format(formatWord(words[1])).autoClose = switchWord(words[2]);
  } else if (what == "reward-unattended") {
    need(2);
    s.rewardedVideo.reward = switchWord(words[1]);
  } else {
    bad("unknown ad command \"" + what + "\"");
  }
  network.SetSettings(s);
}

void StandIns::AddScriptCommands(engine::ScriptRunner& runner) {
  runner.AddCommand("ad", [](engine::ScriptRunner&, const engine::ScriptRunner::Args& args) {
    // Looked up when the command runs, so the command may be added before Install and follows a
    // later one.
    auto network = Network();
    if (!network) throw engine::ScriptError("no ad network stand-in is installed");
    try {
      RunAdCommand(*network, args);
    } catch (const engine::ScriptError&) {
      throw;
    } catch (const std::exception& e) {
      throw engine::ScriptError(e.what());
    }
  });
}

}  // namespace sdk
