// The ad manager: the scene's one component that hears the game's advertising events and wires the
// service start, the interstitial turn, the rewarded requests, the banner and the reports together.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ads/ADCallbackForwarder.h"
#include "ads/AdvertWaits.h"
#include "ads/BannerTopOn.h"
#include "ads/InterstitialTopOn.h"
#include "ads/InterstitialTurn.h"
#include "ads/Reports.h"
#include "ads/RewardedRequests.h"
#include "ads/ServiceStart.h"
#include "ads/VideoTopOn.h"
#include "framework/MsgCenter.h"
#include "framework/SingletonMonoBehaviour.h"
#include "framework/Subscriptions.h"
#include "platform/ad_mediation.h"
#include "platform/analytics.h"
#include "platform/engine.h"

namespace adstest {
class AdsTest;
}

namespace Velmora {

class DataManager;

/// Every handler runs on the main thread: message handlers in the frame loop, SDK events after the
/// placement listeners have posted them there. Nothing here waits: a turn or request that gets no
/// answer ends by a bounded wait (AdvertWaits, scene-settable here), and answers that come twice or
/// after the game moved on are ignored, except a reward: one the service reports after its request
/// timed out is still granted in its level. Every rewarded request ends in its return message or in
/// ADVideoPlayFail(request, why).
class ADManager : public SingletonMonoBehaviour<ADManager>, public AdvertWaits {
 public:
  /// The SDK's initialisation listener; reaches the ad manager on the main thread.
  class InitListener : public platform::AdInitListener, public ADCallbackForwarder {
   public:
    void InitSuccess() override;
    void InitFail(const std::string& message) override;
  };

  using InterstitialState = InterstitialTurn::State;
  using RewardedState = RewardedRequests::State;

  DataManager* dmg = nullptr;
  /// Set in the scene; when left empty the ad manager finds the placement on its own object or adds it.
  engine::Ref<BannerTopOn> bannerTopOn;
  engine::Ref<InterstitialTopOn> interstitialTopOn;
  engine::Ref<VideoTopOn> videoTopOn;

  ADManager();

  /// The instance living now, or nullptr; never creates one (the SDK listeners use it).
  static ADManager* Current() { return mInstance.get(); }

  /// Subscribes, checks the deployment settings and starts the services only when the player has
  /// agreed to the privacy policy (DataManager::HasPrivacyConsent); otherwise nothing outside starts.
  void Start() override;
  void OnDestroy() override;
  /// The start-up steps in their order (permissions and analytics, attribution, ad mediation), once
  /// per run, and only with the player's consent and well-formed settings. The consent panel calls it
  /// when the player agrees; agreeing again after a withdrawal in the same run loads the adverts again.
  void StartServices();
  /// The player withdrew consent (the privacy settings call it once the answer is stored): the banner
  /// goes at once, a turn or request waiting for an advert ends now, and no load, retry or reload goes
  /// out until the player agrees again.
  void ConsentWithdrawn();
  /// True once the services were started in this run.
  bool servicesStarted() const { return services_.Started(); }
  /// False when the deployment settings were missing or ill-formed at start: no service was started
  /// and every advert request ends at once as if there were no network.
  bool servicesReady() const { return services_.Ready(); }

  // Start-up steps.
  void initTalkingData();
  void initTrackingIO();
  void initTopOn();

  /// Interstitial turn (GamePassLevelSetCount): ends with GameMainShowPassView.
  void showADS_15s() { interstitial_.Begin(); }
  /// Rewarded-video request for `type` (GameMainClickLightTipBtn or GameMainClickHelpBtn).
  void showADS_30s(Messages::MessageEventType type) { rewarded_.Ask(type); }

  // Called by the placement listeners (main thread).
  void loadedBannerSuccess();
  void loadedBannerFailed(const std::string& msg);
  void InterstitialAdLoadedEnd(const std::string& placementId);
  void InterstitialAdLoadFail() { interstitial_.LoadFailed(); }
  void InterstitialAdShow(const std::string& placementId, const std::string& adPlatform, const std::string& adId);
  void InterstitialAdFailedToShow() { interstitial_.FailedToShow(); }
  void InterstitialAdClick(const std::string& placementId, const std::string& adPlatform, const std::string& adId);
  void InterstitialAdClose() { interstitial_.Closed(); }
  void RewardedVideoAdLoadedEnd() { rewarded_.LoadedEnd(); }
  void RewardedVideoAdLoadFail() { rewarded_.LoadFailed(); }
  void RewardedVideoAdPlayStart(const std::string& adPlatform, const std::string& adId) {
    rewarded_.PlayStarted(adPlatform, adId);
  }
  void RewardedVideoAdPlayFail() { rewarded_.PlayFailed(); }
  /// Closed with the reward earned.
  void showADS_30s_end() { rewarded_.ClosedWithReward(); }
  /// Closed before the reward: no reward and no return message; the request ends with ADVideoPlayFail
  /// (NotWatchedToEnd) so the button that asked is armed again, and the next video is loaded at once.
  void RewardedVideoAdClosedWithoutReward() { rewarded_.ClosedWithoutReward(); }
  void clickVideoAd(const std::string& placementId, const std::string& adPlatform, const std::string& adId) {
    rewarded_.Clicked(placementId, adPlatform, adId);
  }

  // Reports (see Reports).
  void talkingDataOnEvent(const std::string& actionID, const platform::AnalyticsMap& dic) {
    reports_.talkingDataOnEvent(actionID, dic);
  }
  void trackingIOOnEvent(const std::string& eventName) { reports_.trackingIOOnEvent(eventName); }
  void trackingIoSetTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess) {
    reports_.trackingIoSetTrackAdShow(adPlatform, adId, playSuccess);
  }
  void trackingIoSetTrackAdClick(const std::string& adPlatform, const std::string& adId) {
    reports_.trackingIoSetTrackAdClick(adPlatform, adId);
  }
  void lineBackRegisterByTackingIO() { reports_.lineBackRegisterByTackingIO(); }
  void lineBackLoginByTackingIO() { reports_.lineBackLoginByTackingIO(); }
  /// Time spent since the app last came to the front, in whole seconds (the game manager calls it).
  void SetTimeLine(int64_t timeLine) { reports_.SetTimeLine(timeLine); }
  void setTrackAppDuration(int64_t druation) { reports_.setTrackAppDuration(druation); }
  static std::string levelToString0000(int level) { return Reports::levelToString0000(level); }

  /// True from the moment a full-screen advert is asked to show until it has gone.
  bool isFullScreenShowing() const { return interstitial_.IsFullScreen() || rewarded_.IsFullScreen(); }
  /// From GamePassLevelSetCount until the turn's GameMainShowPassView.
  bool isInterstitialTurn() const { return interstitial_.IsTurn(); }
  InterstitialState interstitialState() const { return interstitial_.state(); }
  RewardedState rewardedState() const { return rewarded_.state(); }
  /// A show had to wait for a load: it shows as soon as a load of that format completes.
  bool isRePlayVideo() const { return rewarded_.IsRePlay(); }
  bool isRePlayInterstitialAD() const { return interstitial_.IsRePlay(); }
  /// What the recorded rewarded request is for: GameMainClickLightTipBtn, GameMainClickHelpBtn, or
  /// MessageTypeCount for none.
  Messages::MessageEventType currentMessageEventType() const { return AskedBy(rewarded_.recorded()); }

 private:
  // The ad tests put the manager into the state a rare turn of the SDK starts from.
  friend class adstest::AdsTest;

  void addAllListener();
  void OnMsgGameStartSendToAD();
  void OnMsgJoinNewLevel(int level);
  void OnMsgPassLevel();
  void OnMsgClickNextLevelBtn(int level);
  void OnMsgPassLevelSetCount();
  void OnMsgClickLightTipBtn();
  void OnMsgClickHelpBtn();

  /// What the advert parts are lent, made as they are made: the waits, the services, the reports and
  /// the fields it names are made before them.
  ManagerLinks links();
  void findPlacements();
  /// Ad mediation reported its start: the three preloads (once, and only while the services run).
  void adMediationStarted();
  /// After a withdrawal and a new agreement in the same run: the three loads of the SDK's start again.
  void resumeAdverts();
  /// Game sound is paused exactly while a full-screen advert is asked for or on screen.
  void updateGameAudio();

  Messages::Subscriptions listeners_;
  ServiceStart services_{dmg};
  Reports reports_{services_, dmg};
  InterstitialTurn interstitial_;
  RewardedRequests rewarded_;
  bool audioPaused_ = false;
};

}  // namespace Velmora
