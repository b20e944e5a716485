// The deployment settings of the outside services, read from a settings file and checked for form.
#pragma once
#include <stdexcept>
#include <string>

namespace Velmora {

/// Raised for a missing, unreadable or ill-formed settings file. The message names the file and the
/// setting and says what form it must have; it never repeats a value (keys are secrets).
struct ServiceSettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Nothing here is compiled in: a release puts its own "services.json" in the data directory or
/// replaces the packaged "Settings/services" resource, which holds development values of the right form.
class ServiceSettings {
 public:
  /// Ad mediation application id: 14 lowercase hexadecimal characters.
  std::string adAppId;
  /// Ad mediation application key: 32 lowercase hexadecimal characters. Secret.
  std::string adAppKey;
  /// Placement and scenario ids: 14 lowercase hexadecimal characters each.
  std::string bannerPlacementId;
  std::string interstitialPlacementId;
  std::string rewardedVideoPlacementId;
  std::string interstitialScenarioId;
  std::string rewardedVideoScenarioId;
  /// Analytics application id: 32 uppercase hexadecimal characters.
  std::string talkingDataAppId;
  /// Attribution application key: 32 lowercase hexadecimal characters. Secret.
  std::string trackingIOAppKey;

  /// "<data dir>/services.json" when it exists, else the packaged "Settings/services" resource.
  /// Throws ServiceSettingsError when neither can be read or a setting is missing, unknown or of the
  /// wrong form.
  static ServiceSettings Load();
  /// The same checks on JSON text; `source` names it in errors.
  static ServiceSettings Parse(const std::string& text, const std::string& source);
  /// Throws ServiceSettingsError naming the first setting that does not have its form.
  void Check(const std::string& source) const;
};

}  // namespace Velmora
