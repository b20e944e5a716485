// How the ad network stand-in behaves: init result, per-format load delay, fill rate, show failure,
// reward, unattended shows, the overlay and the ways it can misbehave.
#pragma once
#include <optional>
#include <set>
#include <string>

namespace sdk {

enum class AdFormat { Banner, Interstitial, RewardedVideo };

/// Groups of callbacks a misbehaviour can be limited to.
enum class AdStage {
  Init,   ///< InitSuccess / InitFail
  Load,   ///< loaded, load failed
  Show,   ///< shown, impression, video start, failed to show, play failed
  Close,  ///< video end, reward, closed
  Click,  ///< clicked
};

/// How callbacks go wrong, as real SDKs do now and then.
enum class Misbehaviour {
  None,
  Never,  ///< the callback is dropped
  Twice,  ///< the callback is delivered twice in a row
  Late,   ///< the callback comes `lateSeconds` after it was due
};

struct AdFormatSettings {
  /// Seconds of game time from a load call to its answer (>= 0).
  double loadDelay = 1.0;
  /// Share of loads that fill, 0..1, spread evenly (0.5 fills every second load): runs repeat exactly.
  double fillRate = 1.0;
  /// Every show fails (interstitial: failed to show; rewarded video: play failed).
  bool showFails = false;
  /// Seconds a full-screen advert counts down before it may be closed with its reward (>= 0).
  double advertSeconds = 5.0;
  /// Rewarded video: whether an unattended show (no script command, no overlay) earns the reward.
  bool reward = true;
  /// An unattended show without overlay ends by itself after advertSeconds; false leaves it open
  /// until a command ends it.
  bool autoClose = true;
};

struct AdNetworkSettings {
  bool initSucceeds = true;
  std::string initFailMessage = "stand-in set to fail its initialisation";
  double initDelay = 0.2;
  /// What the callback information reports as the serving network and ad source.
  int networkFirmId = 35;
  std::string adsourceId = "standin-src-001";
  /// Full-screen adverts and the banner drawn as engine UI objects; unset: decided by the installer
  /// (on in a window, off headless).
  std::optional<bool> overlay;

  Misbehaviour misbehave = Misbehaviour::None;
  /// Formats and stages the misbehaviour applies to; empty means all.
  std::set<AdFormat> misbehaveFormats;
  std::set<AdStage> misbehaveStages;
  double lateSeconds = 20.0;

  AdFormatSettings banner{1.0, 1.0, false, 0.0, false, true};
  AdFormatSettings interstitial{1.0, 1.0, false, 5.0, false, true};
  AdFormatSettings rewardedVideo{1.5, 1.0, false, 15.0, true, true};

  AdFormatSettings& format(AdFormat f);
  const AdFormatSettings& format(AdFormat f) const;
  /// True when the misbehaviour covers this format and stage.
  bool Misbehaves(AdFormat f, AdStage s) const;
  /// The init answer belongs to no format: only the stage list limits it.
  bool MisbehavesInit() const;

  /// Reads the JSON text of a settings file (comments allowed); keys left out keep their defaults.
  /// Throws std::runtime_error "<source>: <key>: <what is wrong>" for a bad or unknown key, and
  /// "<source>:<line>:<column>: not JSON text (<why>)" for text that does not parse.
  static AdNetworkSettings Parse(const std::string& text, const std::string& source);
  /// Parse of the file's text; throws naming the file when it cannot be read.
  static AdNetworkSettings LoadFile(const std::string& path);
};

/// "banner", "interstitial", "video"; ParseAdFormat also takes "rewardedVideo". nullopt when unknown.
const char* ToString(AdFormat f);
std::optional<AdFormat> ParseAdFormat(const std::string& word);
/// "init", "load", "show", "close", "click".
const char* ToString(AdStage s);
std::optional<AdStage> ParseAdStage(const std::string& word);
/// "none", "never", "twice", "late".
const char* ToString(Misbehaviour m);
std::optional<Misbehaviour> ParseMisbehaviour(const std::string& word);

}  // namespace sdk
