// The ad manager: starts the three outside services, decides when adverts run (an interstitial turn
// on every third pass, a rewarded video for the light tip or the help answer, the banner) and sends
// the analytics reports of the game's events.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ADCallbackForwarder.h"
#include "ads/BannerTopOn.h"
#include "ads/InterstitialTopOn.h"
#include "ads/ServiceSettings.h"
#include "ads/VideoTopOn.h"
#include "framework/MsgCenter.h"
#include "framework/RewardedFailure.h"
#include "framework/SingletonMonoBehaviour.h"
#include "framework/Subscriptions.h"
#include "platform/ad_mediation.h"
#include "platform/analytics.h"
#include "platform/engine.h"

namespace Velmora {

class DataManager;

/// Every handler runs on the main thread: message handlers in the frame loop, SDK events after the
/// placement listeners have posted them there. Nothing here waits: a turn or request that gets no
/// answer ends by a bounded wait, and answers that come twice or after the game moved on are ignored,
/// except a reward: one the service reports after its request timed out is still granted in its level.
/// Every rewarded request ends in its return message or in ADVideoPlayFail(request, why).
class ADManager : public SingletonMonoBehaviour<ADManager> {
 public:
  /// The SDK's initialisation listener; reaches the ad manager on the main thread.
  class InitListener : public platform::AdInitListener, public ADCallbackForwarder {
   public:
    void InitSuccess() override;
    void InitFail(const std::string& message) override;
  };

  /// The interstitial turn, from GamePassLevelSetCount to its GameMainShowPassView, and the advert it
  /// asked for until that advert has gone. Every state but Idle and Overdue has a bounded wait.
  enum class InterstitialState {
    Idle,         ///< no turn
    Loading,      ///< the turn waits for an advert to load, until interstitialWaitSeconds after it began
    Starting,     ///< asked to show; waits showStartSeconds for the show or its failure
    Showing,      ///< on screen; waits fullScreenTimeoutSeconds for its close
    Overdue,      ///< the turn ended by a bound while its advert may still report; its close loads the next
    LateShowing,  ///< shown after its turn ended: reported, on screen (sound paused) until its close or
                  ///< fullScreenTimeoutSeconds, then Overdue again
  };
  /// The one rewarded request the manager answers at a time; a second one is turned away at once. A
  /// request ended by a bound after its show was asked leaves a late video behind (below).
  enum class RewardedState {
    Idle,      ///< nothing pending
    Loading,   ///< waits videoWaitSeconds for a video to load
    Starting,  ///< asked to show; waits showStartSeconds for the play start or its failure
    Playing,   ///< playing; waits fullScreenTimeoutSeconds for its close
  };

  DataManager* dmg = nullptr;
  /// Set in the scene; when left empty the ad manager finds the placement on its own object or adds it.
  engine::Ref<BannerTopOn> bannerTopOn;
  engine::Ref<InterstitialTopOn> interstitialTopOn;
  engine::Ref<VideoTopOn> videoTopOn;
  /// A show had to wait for a load: show as soon as a load of that format completes.
  bool isRePlayVideo = false;
  bool isRePlayInterstitialAD = false;
  /// What the pending rewarded video is for: GameMainClickLightTipBtn, GameMainClickHelpBtn, or
  /// MessageTypeCount for nothing pending.
  Messages::MessageEventType currentMessageEventType = Messages::MessageEventType::MessageTypeCount;

  // Bounds, in seconds of game time (scene-settable).
  /// How long an interstitial turn waits for an advert to load before the pass view comes anyway.
  float interstitialWaitSeconds = 4.0f;
  /// How long a rewarded request waits for a video to load before it ends as failed.
  float videoWaitSeconds = 10.0f;
  /// How long a full-screen advert asked to show may take to start (or fail) before the game moves on.
  float showStartSeconds = 5.0f;
  /// How long a full-screen advert may stay on screen without reporting its close before the game
  /// moves on.
  float fullScreenTimeoutSeconds = 90.0f;
  /// A failed interstitial load is asked again at once, unless the failure came back sooner than
  /// interstitialFastFailureSeconds after its load (no network behind the SDK): that reload waits this
  /// long, doubling after each such failure up to the maximum. A turn asks for a load at its start,
  /// whatever the wait.
  float interstitialFastFailureSeconds = 0.25f;
  float interstitialRetrySeconds = 1.0f;
  float interstitialRetryMaxSeconds = 60.0f;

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
  bool servicesStarted() const { return servicesStarted_; }

  // Start-up steps.
  void initTalkingData();
  void initTrackingIO();
  void initTopOn();

  /// Interstitial turn (GamePassLevelSetCount): ends with GameMainShowPassView.
  void showADS_15s();
  /// Rewarded-video request for `type` (GameMainClickLightTipBtn or GameMainClickHelpBtn).
  void showADS_30s(Messages::MessageEventType type);

  // Called by the placement listeners (main thread).
  void loadedBannerSuccess();
  void loadedBannerFailed(const std::string& msg);
  void InterstitialAdLoadedEnd(const std::string& placementId);
  void InterstitialAdLoadFail();
  void InterstitialAdShow(const std::string& placementId, const std::string& adPlatform, const std::string& adId);
  void InterstitialAdFailedToShow();
  void InterstitialAdClick(const std::string& placementId, const std::string& adPlatform, const std::string& adId);
  void InterstitialAdClose();
  void RewardedVideoAdLoadedEnd();
  void RewardedVideoAdLoadFail();
  void RewardedVideoAdPlayStart(const std::string& adPlatform, const std::string& adId);
  void RewardedVideoAdPlayFail();
  /// Closed with the reward earned.
  void showADS_30s_end();
  /// Closed before the reward: no reward and no return message; the request ends with ADVideoPlayFail
  /// (NotWatchedToEnd) so the button that asked is armed again, and the next video is loaded at once.
  void RewardedVideoAdClosedWithoutReward();
  void clickVideoAd(const std::string& placementId, const std::string& adPlatform, const std::string& adId);

  // Reports.
  /// Before the privacy panel of a first start is answered, the event is kept in memory (with its time)
  /// and sent on agreement, in order; a decline drops what was kept. Nothing leaves the device before.
  void talkingDataOnEvent(const std::string& actionID, const platform::AnalyticsMap& dic);
  void trackingIOOnEvent(const std::string& eventName);
  void trackingIoSetTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess);
  void trackingIoSetTrackAdClick(const std::string& adPlatform, const std::string& adId);
  void lineBackRegisterByTackingIO();
  void lineBackLoginByTackingIO();
  /// Time spent since the app last came to the front, in whole seconds (the game manager calls it).
  void SetTimeLine(int64_t timeLine);
  void setTrackAppDuration(int64_t druation);
  /// 7 → "0007", 42 → "0042", 1234 → "1234".
  static std::string levelToString0000(int level);

  /// False when the deployment settings were missing or ill-formed at start: no service was started
  /// and every advert request ends at once as if there were no network.
  bool servicesReady() const { return servicesReady_; }
  /// True from the moment a full-screen advert is asked to show until it has gone.
  bool isFullScreenShowing() const;
  /// From GamePassLevelSetCount until the turn's GameMainShowPassView.
  bool isInterstitialTurn() const;
  InterstitialState interstitialState() const { return interstitialState_; }
  RewardedState rewardedState() const { return rewardedState_; }

 private:
  void addAllListener();
  void OnMsgGameStartSendToAD();
  void OnMsgJoinNewLevel(int level);
  void OnMsgPassLevel();
  void OnMsgClickNextLevelBtn(int level);
  void OnMsgPassLevelSetCount();
  void OnMsgClickLightTipBtn();
  void OnMsgClickHelpBtn();

  bool isNetWork() const;
  /// A video whose request ended by a bound after it was asked to show: the SDK may still start it, fail
  /// it or close it. It is reported as any video when it does, and its reward is still granted in the
  /// level it was asked in.
  struct LateVideo {
    Messages::MessageEventType request = Messages::MessageEventType::MessageTypeCount;
    int32_t level = 0;
    /// Its play start was reported (and its play reports sent).
    bool started = false;
    /// It may be on screen: from the bound until its start and from its start until its close, each
    /// for fullScreenTimeoutSeconds at most. Meanwhile a new request is turned away (the SDK shows one
    /// video at a time, and the answers would not tell the two apart), and once it started the game's
    /// sound stays paused.
    bool mayBeUp = false;
  };

  /// Reports and advert requests go out only while the services run and the consent stands: a
  /// withdrawal stops them at once, before the next start leaves the services off.
  bool reporting() const;
  int currentLevelNumber() const;
  void logBoth(const std::string& text);
  void findPlacements();

  // The interstitial turn.
  void setInterstitialState(InterstitialState state, double bound = -1);
  void showInterstitial();
  void waitForInterstitial();
  /// Ends the open turn with its pass view; the advert machine goes on to `next`.
  void endInterstitialTurn(InterstitialState next);
  /// The bound of the state the turn is in has run out.
  void interstitialBound();
  /// After a failed show: shows again if an advert is ready, else waits for a load.
  void retryInterstitialShow();
  void reloadInterstitial();
  /// Every interstitial load goes through here, which notes when it was asked.
  void loadInterstitial();
  /// The next rewarded video after one has gone, while adverts may be asked for.
  void loadNextVideo();
  /// After a withdrawal and a new agreement in the same run: the three loads of the SDK's start again.
  void resumeAdverts();

  // The rewarded request.
  void setRewardedState(RewardedState state, double bound = -1);
  void showVideo();
  /// Ends the request for `request` without its reward; the button that asked hears why.
  void failRequest(Messages::MessageEventType request, Messages::RewardedFailure why);
  void grantReward(Messages::MessageEventType request);
  /// The bound of the state the request is in has run out.
  void rewardedBound();
  /// The late video has had its time to start or to close.
  void lateVideoBound();
  /// The late video ended (closed, with or without its reward); it was on screen, so it is reported as
  /// played if its start never came.
  void endLateVideo(bool rewarded);
  /// An analytics event going out now; `unixMillis` set for one that was kept until the agreement.
  void sendAnalyticsEvent(const std::string& actionID, const platform::AnalyticsMap& dic,
                          std::optional<int64_t> unixMillis);
  /// The play reports of a video for `request`: the analytics map by request, then attribution's show.
  void reportVideoPlay(Messages::MessageEventType request, const std::string& adPlatform, const std::string& adId);

  /// Game sound is paused exactly while a full-screen advert is asked for or on screen.
  void updateGameAudio();

  Messages::Subscriptions listeners_;
  bool servicesReady_ = false;
  bool servicesStarted_ = false;
  /// The SDK reported its start; a doubled report is ignored.
  bool adsInitialised_ = false;
  InterstitialState interstitialState_ = InterstitialState::Idle;
  /// World time at which the open turn stops waiting for a (new) advert.
  double turnDeadline_ = 0;
  float interstitialRetryDelay_ = 0;
  /// World time at which the interstitial load now out was asked, and whether one is out: a load asked
  /// while another is out is answered with that one.
  double lastInterstitialLoad_ = -1e9;
  bool interstitialLoadOut_ = false;
  /// The open interstitial advert's show was reported (a second report counts nothing).
  bool interstitialShown_ = false;
  RewardedState rewardedState_ = RewardedState::Idle;
  /// The level index the current request was asked in.
  int32_t requestLevel_ = 0;
  std::optional<LateVideo> lateVideo_;
  /// Analytics events of a first start before the privacy answer, oldest first.
  struct HeldEvent {
    std::string actionID;
    platform::AnalyticsMap dic;
    int64_t unixMillis = 0;
  };
  std::vector<HeldEvent> heldEvents_;
  bool audioPaused_ = false;
};

}  // namespace Velmora
