// The game's boundary to the ad mediation service: the calls and callbacks a binding of its SDK provides.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform {

/// What the network tells about the advert that was served, handed over with most callbacks.
struct AdCallbackInfo {
  /// The mediation network's numeric id; the game reports it as decimal text ("ad platform").
  int networkFirmId = 0;
  /// The ad source id ("ad id" in reports).
  std::string adsourceId;
  /// The whole record rendered as JSON text by the SDK, for log lines only.
  std::string json = "{}";
};

/// Extras of an interstitial or rewarded-video load or show ("Scenario", "UserId", ...).
using AdExtras = std::map<std::string, std::string>;

enum class AdOrientation { Portrait, Landscape };
enum class BannerPosition { Bottom, Top };

/// What a banner load asks for. The binding turns it into the SDK's own extras keys.
struct BannerLoadOptions {
  int width = 0;   ///< pixels
  int height = 0;  ///< pixels
  bool sizeInPixels = true;
  int adaptiveWidth = 0;  ///< pixels
  AdOrientation adaptiveOrientation = AdOrientation::Portrait;
};

// Listeners. The SDK calls them on a thread of its own, at any time after the call that caused them,
// possibly twice or never. An implementation must not touch game state or scene objects from inside
// a callback: it hands the work to the main thread (engine::MainThread::Post) and returns. Listeners
// are shared with the SDK, which keeps them alive as long as it may call them.

class AdInitListener {
 public:
  virtual ~AdInitListener() = default;
  virtual void InitSuccess() = 0;
  virtual void InitFail(const std::string& message) = 0;
};

class AdBannerListener {
 public:
  virtual ~AdBannerListener() = default;
  virtual void OnAdLoad(const std::string& placementId) = 0;
  virtual void OnAdLoadFail(const std::string& placementId, const std::string& code, const std::string& message) = 0;
  virtual void OnAdImpress(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnAdClick(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnAdAutoRefresh(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnAdAutoRefreshFail(const std::string& placementId, const std::string& code,
                                   const std::string& message) = 0;
  virtual void OnAdClose(const std::string& placementId) = 0;
  virtual void OnAdCloseButtonTapped(const std::string& placementId, const AdCallbackInfo& info) = 0;
};

class AdInterstitialListener {
 public:
  virtual ~AdInterstitialListener() = default;
  virtual void OnInterstitialAdLoad(const std::string& placementId) = 0;
  virtual void OnInterstitialAdLoadFail(const std::string& placementId, const std::string& code,
                                        const std::string& message) = 0;
  virtual void OnInterstitialAdShow(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnInterstitialAdFailedToShow(const std::string& placementId) = 0;
  virtual void OnInterstitialAdClick(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnInterstitialAdClose(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnInterstitialAdStartPlayingVideo(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnInterstitialAdEndPlayingVideo(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnInterstitialAdFailedToPlayVideo(const std::string& placementId, const std::string& code,
                                                 const std::string& message) = 0;
};

class AdRewardedVideoListener {
 public:
  virtual ~AdRewardedVideoListener() = default;
  virtual void OnRewardedVideoAdLoaded(const std::string& placementId) = 0;
  virtual void OnRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                         const std::string& message) = 0;
  virtual void OnRewardedVideoAdPlayStart(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnRewardedVideoAdPlayEnd(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                         const std::string& message) = 0;
  /// `isReward`: the player watched long enough to earn the reward.
  virtual void OnRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward,
                                           const AdCallbackInfo& info) = 0;
  virtual void OnRewardedVideoAdPlayClicked(const std::string& placementId, const AdCallbackInfo& info) = 0;
  virtual void OnReward(const std::string& placementId, const AdCallbackInfo& info) = 0;
};

/// The ad mediation SDK. Every call is made on the main thread and returns at once; results come
/// later through the listeners. Nothing here throws: failures arrive as callbacks.
class AdMediation {
 public:
  virtual ~AdMediation() = default;

  virtual void SetLogDebug(bool on) = 0;
  /// Starts the SDK; the answer goes to `listener`. `appKey` is a secret: implementations never log it.
  virtual void Init(const std::string& appId, const std::string& appKey, std::shared_ptr<AdInitListener> listener) = 0;

  /// One listener per format; a later call replaces the earlier listener.
  virtual void SetBannerListener(std::shared_ptr<AdBannerListener> listener) = 0;
  virtual void LoadBanner(const std::string& placementId, const BannerLoadOptions& options) = 0;
  virtual void ShowBanner(const std::string& placementId, BannerPosition position) = 0;
  /// Takes a shown banner off the screen; a later ShowBanner of a loaded one brings it back.
  virtual void HideBanner(const std::string& placementId) = 0;

  virtual void SetInterstitialListener(std::shared_ptr<AdInterstitialListener> listener) = 0;
  virtual void LoadInterstitial(const std::string& placementId, const AdExtras& extras) = 0;
  virtual bool HasInterstitialAdReady(const std::string& placementId) = 0;
  /// The SDK's status text for the placement (for log lines).
  virtual std::string CheckInterstitialAdStatus(const std::string& placementId) = 0;
  virtual void ShowInterstitialAd(const std::string& placementId, const AdExtras& extras) = 0;

  virtual void SetRewardedVideoListener(std::shared_ptr<AdRewardedVideoListener> listener) = 0;
  virtual void LoadRewardedVideo(const std::string& placementId, const AdExtras& extras) = 0;
  virtual bool HasRewardedVideoAdReady(const std::string& placementId) = 0;
  virtual std::string CheckRewardedVideoAdStatus(const std::string& placementId) = 0;
  virtual void ShowRewardedVideoAd(const std::string& placementId, const AdExtras& extras) = 0;
};

/// Used while no binding is installed: initialisation fails, every load fails and nothing is ever
/// ready, all answered at once on the caller's thread.
class NullAdMediation final : public AdMediation {
 public:
  void SetLogDebug(bool) override {}
  void Init(const std::string&, const std::string&, std::shared_ptr<AdInitListener> l) override {
    if (l) l->InitFail("no ad mediation service installed");
  }
  void SetBannerListener(std::shared_ptr<AdBannerListener> l) override { banner_ = std::move(l); }
  void LoadBanner(const std::string& p, const BannerLoadOptions&) override {
    if (banner_) banner_->OnAdLoadFail(p, "-1", kNone);
  }
  void ShowBanner(const std::string&, BannerPosition) override {}
  void HideBanner(const std::string&) override {}
  void SetInterstitialListener(std::shared_ptr<AdInterstitialListener> l) override { interstitial_ = std::move(l); }
  void LoadInterstitial(const std::string& p, const AdExtras&) override {
    if (interstitial_) interstitial_->OnInterstitialAdLoadFail(p, "-1", kNone);
  }
  bool HasInterstitialAdReady(const std::string&) override { return false; }
  std::string CheckInterstitialAdStatus(const std::string&) override { return "{}"; }
  void ShowInterstitialAd(const std::string& p, const AdExtras&) override {
    if (interstitial_) interstitial_->OnInterstitialAdFailedToShow(p);
  }
  void SetRewardedVideoListener(std::shared_ptr<AdRewardedVideoListener> l) override { video_ = std::move(l); }
  void LoadRewardedVideo(const std::string& p, const AdExtras&) override {
    if (video_) video_->OnRewardedVideoAdLoadFail(p, "-1", kNone);
  }
  bool HasRewardedVideoAdReady(const std::string&) override { return false; }
  std::string CheckRewardedVideoAdStatus(const std::string&) override { return "{}"; }
  void ShowRewardedVideoAd(const std::string& p, const AdExtras&) override {
    if (video_) video_->OnRewardedVideoAdPlayFail(p, "-1", kNone);
  }

 private:
  static constexpr const char* kNone = "no ad mediation service installed";
  std::shared_ptr<AdBannerListener> banner_;
  std::shared_ptr<AdInterstitialListener> interstitial_;
  std::shared_ptr<AdRewardedVideoListener> video_;
};

namespace detail {
inline std::shared_ptr<AdMediation>& adMediationSlot() {
  static std::shared_ptr<AdMediation> slot;
  return slot;
}
}  // namespace detail

/// Installs the SDK binding the game talks to (the app does it before the game scene loads; tests
/// install a stand-in or a fake). nullptr goes back to the null service. Main thread only; do not
/// install while the game may be inside a call to the service.
inline void InstallAdMediation(std::shared_ptr<AdMediation> service) { detail::adMediationSlot() = std::move(service); }

/// The installed service, or a NullAdMediation when none is. Main thread only.
inline AdMediation& AdMediationService() {
  auto& slot = detail::adMediationSlot();
  if (!slot) slot = std::make_shared<NullAdMediation>();
  return *slot;
}

}  // namespace platform
