// The start of the three outside services: the deployment settings, the player's consent, and the
// start-up steps of analytics, attribution and ad mediation, once per run.
#pragma once
#include <memory>
#include <string>

#include "ads/ServiceSettings.h"
#include "platform/ad_mediation.h"

namespace Velmora {

class DataManager;

/// Answers whether anything may go out: reports and advert requests go out only while the services run
/// and the consent stands, so a withdrawal stops them at once, before the next start leaves the
/// services off. The other parts of the ad manager ask Running() before each call to a service.
class ServiceStart {
 public:
  /// `store` is the ad manager's progress store, read at each use (it is set when the manager starts).
  explicit ServiceStart(DataManager* const& store) : store_(store) {}

  /// Reads and checks the deployment settings; false (with an error line) when they are missing or
  /// ill-formed, and then no service may start in this run. The placement ids are class-wide and fixed
  /// for the process, as the first start set them.
  bool LoadSettings();
  /// The settings were well formed.
  bool Ready() const { return ready_; }
  /// The start-up steps ran in this run.
  bool Started() const { return started_; }
  /// The services run and the player's consent stands.
  bool Running() const;
  /// Well-formed settings and the player's consent: the start-up steps may run (or, once they ran, the
  /// adverts may be loaded again after a withdrawal).
  bool MayStart() const;
  /// Notes that the start-up steps run now; they run once per run.
  void MarkStarted() { started_ = true; }

  /// Step 1: the six permissions, asked one after the other (answers neither awaited nor read), then
  /// analytics.
  void StartAnalytics();
  /// Step 2: attribution (its registration or login is a report).
  void StartAttribution();
  /// Step 3: ad mediation, which answers `listener` on its own thread.
  void StartAdMediation(std::shared_ptr<platform::AdInitListener> listener);
  /// Ad mediation reported its start: true the first time; a doubled report must not load every format
  /// a second time.
  bool AdMediationAnswered();
  /// Ad mediation has reported its start: loads may go out.
  bool AdMediationStarted() const { return adMediationStarted_; }

  /// Writes `text` to the log and to the on-screen log.
  void LogBoth(const std::string& text) const;

 private:
  DataManager* const& store_;
  ServiceSettings settings_;
  bool ready_ = false;
  bool started_ = false;
  bool adMediationStarted_ = false;
};

}  // namespace Velmora
