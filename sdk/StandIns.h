// Installs the local stand-ins of the three outside services behind the game's platform boundary,
// and adds their script commands.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ScriptRunner;
}

namespace sdk {

class AdNetwork;

struct StandInOptions {
  /// Where analytics.jsonl, attribution.jsonl and the device id go; empty: the application's data
  /// directory.
  std::string dataDir;
  /// The ad network's behaviour; empty: "<data dir>/adnetwork.json" when it exists, else the
  /// packaged "Settings/adnetwork" resource, else built-in defaults.
  std::string adNetworkSettingsFile;
  /// In a window the stand-in draws its adverts (unless its settings say otherwise).
  bool window = false;
  /// The text of a string-table key in the player's language, for what the drawn adverts say (the
  /// game's string tables); empty: the adverts show their keys.
  std::function<std::string(const std::string& key)> text;
};

class StandIns {
 public:
  /// Installs the ad network, analytics and attribution stand-ins into platform/*.h (main thread,
  /// before the game scene loads). Returns the ad network for scripts and tests. A settings file that
  /// cannot be read or checked is one error line naming the file and the key or fault; the ad network
  /// is then not installed (the platform's null service fails every request at once), nullptr comes
  /// back, and analytics and attribution are installed as usual.
  static std::shared_ptr<AdNetwork> Install(const StandInOptions& options = {});
  /// The ad network of the last Install, or nullptr.
  static std::shared_ptr<AdNetwork> Network();

  /// Adds `ad` to the runner:
  ///   ad reward|close-early|fail [banner|interstitial|video]   end the advert showing, or the next one
  ///   ad no-fill [FORMAT]              the next load comes back unfilled
  ///   ad click [FORMAT]                tap the showing advert (or the banner)
  ///   ad never|twice|late [STAGE..] [FORMAT..]   misbehave from now on (stages: init load show close click)
  ///   ad behave                        stop misbehaving
  ///   ad late-seconds S                how late "late" is
  ///   ad init ok|fail                  how the next initialisation answers
  ///   ad fill FORMAT RATE | ad delay FORMAT SECONDS | ad show-fails FORMAT on|off
  ///   ad auto-close FORMAT on|off | ad reward-unattended on|off
  /// `network on|off` is the runner's own. Each line is traced by the runner before it runs.
  static void AddScriptCommands(engine::ScriptRunner& runner);
  /// Runs one `ad` command's words (without "ad") against `network`; throws std::runtime_error for a
  /// bad command. Used by AddScriptCommands and by tests.
  static void RunAdCommand(AdNetwork& network, const std::vector<std::string>& words);
};

}  // namespace sdk
