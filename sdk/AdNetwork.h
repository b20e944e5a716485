// The ad network stand-in: a simulated mediation SDK behind platform/ad_mediation.h, driven by its
// settings, by script commands and by tests, answering on a thread of its own.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Action.h"
#include "engine/Object.h"
#include "platform/ad_mediation.h"
#include "sdk/AdNetworkSettings.h"

namespace engine {
class GameObject;
}

namespace sdk {

/// Timing is game time: a call schedules its answer `delay` seconds after the current world's time.
/// At the start of each frame (input stage) the network hands every answer that is due to its own
/// thread, which calls the listeners, and waits until they have returned; what the listeners post to
/// the main thread runs at the start of the next frame. So runs repeat exactly, yet every callback
/// really arrives from another thread, as from a real SDK.
///
/// Full-screen adverts: a show that starts reports shown/start, then stays open until it ends — by a
/// command (EndShow), by the overlay's close button (when the overlay is on), or, unattended, by
/// itself after the format's advertSeconds (autoClose). Only one full-screen advert shows at a time.
///
/// Every call and every delivered callback writes a trace line ("sdk ads.LoadInterstitial ...",
/// "sdk ads.cb OnInterstitialAdLoad ..."); the application key never appears. Public calls are made on
/// the main thread.
class AdNetwork final : public platform::AdMediation, public std::enable_shared_from_this<AdNetwork> {
 public:
  explicit AdNetwork(AdNetworkSettings settings = {});
  /// Stops the SDK thread; answers not yet delivered are dropped.
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  void SetLogDebug(bool on) override;
  void Init(const std::string& appId, const std::string& appKey,
            std::shared_ptr<platform::AdInitListener> listener) override;

  void SetBannerListener(std::shared_ptr<platform::AdBannerListener> listener) override;
  void LoadBanner(const std::string& placementId, const platform::BannerLoadOptions& options) override;
  void ShowBanner(const std::string& placementId, platform::BannerPosition position) override;
  void HideBanner(const std::string& placementId) override;

  void SetInterstitialListener(std::shared_ptr<platform::AdInterstitialListener> listener) override;
  void LoadInterstitial(const std::string& placementId, const platform::AdExtras& extras) override;
  bool HasInterstitialAdReady(const std::string& placementId) override;
  std::string CheckInterstitialAdStatus(const std::string& placementId) override;
  void ShowInterstitialAd(const std::string& placementId, const platform::AdExtras& extras) override;

  void SetRewardedVideoListener(std::shared_ptr<platform::AdRewardedVideoListener> listener) override;
  void LoadRewardedVideo(const std::string& placementId, const platform::AdExtras& extras) override;
  bool HasRewardedVideoAdReady(const std::string& placementId) override;
  std::string CheckRewardedVideoAdStatus(const std::string& placementId) override;
  void ShowRewardedVideoAd(const std::string& placementId, const platform::AdExtras& extras) override;

  // Control from scripts and tests (main thread).

  enum class Outcome {
    Reward,      ///< watched to the end and closed: a rewarded video earns its reward
    CloseEarly,  ///< closed before the end: a rewarded video earns nothing
    Fail,        ///< the show fails (before it starts, or while playing)
  };
  /// Ends the full-screen advert showing now (of `format`, or whichever) this way. When none is
  /// showing, the next full-screen show of that format (or of either) ends this way as soon as it
  /// has started — or, for Fail, fails instead of starting. A later call replaces an unused one.
  void EndShow(Outcome outcome, std::optional<AdFormat> format = std::nullopt);
  /// The next load (of `format`, or whichever) comes back unfilled.
  void FailNextLoad(std::optional<AdFormat> format = std::nullopt);
  /// The player taps the showing full-screen advert (of `format`, or whichever), else the banner
  /// when `format` allows it. False when there was nothing to tap.
  bool Click(std::optional<AdFormat> format = std::nullopt);
  /// The full-screen format showing now, if any.
  std::optional<AdFormat> Showing() const;
  bool IsInitialised() const;
  /// Whether a banner is shown (from ShowBanner until HideBanner).
  bool BannerShown() const;

  AdNetworkSettings settings() const;
  /// Applies from the next call; a show already open keeps its timing.
  void SetSettings(const AdNetworkSettings& settings);
  /// Overlay default used while the settings leave it unset.
  void SetOverlayDefault(bool on);

  /// Delivers what is due at `now` (seconds of game time) as described above. The current world's
  /// frame calls it; a test without a world may call it directly.
  void Pump(double now);
  /// Answers scheduled and not yet delivered (late ones included).
  size_t PendingCallbacks() const;

  /// The overlay's close button (main thread). Ignored unless `token` is the show still open.
  void OverlayClosed(uint64_t token, bool watchedToEnd);

 private:
  struct Job {
    double due = 0;
    uint64_t seq = 0;
    engine::Action action;   ///< runs on the main thread inside Pump
    engine::Action deliver;  ///< runs on the SDK thread
    int copies = 1;
  };
  struct Placement {
    bool ready = false;
    bool loading = false;
    double fillCredit = 0;
  };
  struct OpenShow {
    AdFormat format;
    std::string placementId;
    uint64_t token = 0;
  };
  struct PendingOutcome {
    std::optional<AdFormat> format;
    Outcome outcome;
  };

  double now() const;
  void attachToWorld();
  /// Runs `action` on the main thread after `delay` seconds.
  void after(double delay, engine::Action action);
  /// Schedules a listener call on the SDK thread after `delay`, bent by the misbehaviour settings.
  void deliver(AdFormat format, AdStage stage, double delay, std::string name, engine::Action call);
  void deliverInit(bool ok);
  void load(AdFormat format, const std::string& placementId);
  void finishLoad(AdFormat format, const std::string& placementId);
  void showFullScreen(AdFormat format, const std::string& placementId);
  void endShowNow(Outcome outcome);
  bool overlayOn() const;
  platform::AdCallbackInfo info(AdFormat format, const std::string& placementId) const;
  Placement& placement(AdFormat format, const std::string& placementId);
  void workerLoop();

  mutable std::recursive_mutex mutex_;
  AdNetworkSettings settings_;
  bool overlayDefault_ = false;
  bool initialised_ = false;
  std::shared_ptr<platform::AdBannerListener> bannerListener_;
  std::shared_ptr<platform::AdInterstitialListener> interstitialListener_;
  std::shared_ptr<platform::AdRewardedVideoListener> videoListener_;
  std::map<std::pair<AdFormat, std::string>, Placement> placements_;
  std::optional<OpenShow> showing_;
  uint64_t showTokens_ = 0;
  std::optional<PendingOutcome> pendingOutcome_;
  std::optional<std::optional<AdFormat>> pendingNoFill_;
  std::string bannerShown_;
  engine::Ref<engine::GameObject> overlay_;
  engine::Ref<engine::GameObject> bannerStrip_;
  std::vector<Job> jobs_;
  uint64_t jobSeq_ = 0;
  double lastPump_ = 0;

  // The SDK thread and the batches handed to it.
  std::mutex workMutex_;
  std::condition_variable workCv_;
  std::condition_variable doneCv_;
  std::deque<std::vector<engine::Action>> batches_;
  uint64_t batchesSent_ = 0;
  uint64_t batchesDone_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace sdk
