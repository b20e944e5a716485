// The ad manager: service start-up, the interstitial turn, rewarded requests, the banner and reports.
#include "ads/ADManager.h"

#include <algorithm>
#include <chrono>

#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/Tools.h"
#include "platform/attribution.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;
using Messages::RewardedFailure;

VELMORA_REGISTER(ADManager) {
  registry.Add<ADManager>("ADManager")
      .Field("bannerTopOn", &ADManager::bannerTopOn)
      .Field("interstitialTopOn", &ADManager::interstitialTopOn)
      .Field("videoTopOn", &ADManager::videoTopOn)
      .Field("interstitialWaitSeconds", &ADManager::interstitialWaitSeconds)
      .Field("videoWaitSeconds", &ADManager::videoWaitSeconds)
      .Field("showStartSeconds", &ADManager::showStartSeconds)
      .Field("fullScreenTimeoutSeconds", &ADManager::fullScreenTimeoutSeconds)
      .Field("interstitialFastFailureSeconds", &ADManager::interstitialFastFailureSeconds)
      .Field("interstitialRetrySeconds", &ADManager::interstitialRetrySeconds)
      .Field("interstitialRetryMaxSeconds", &ADManager::interstitialRetryMaxSeconds);
}

namespace {

const char* const kPermissions[] = {
    "android.permission.INTERNET",
    "android.permission.ACCESS_NETWORK_STATE",
    "android.permission.ACCESS_WIFI_STATE",
    "android.permission.READ_PHONE_STATE",
    "android.permission.WRITE_EXTERNAL_STORAGE",
    "android.permission.READ_EXTERNAL_STORAGE",
};

// A player who never answers the panel keeps a few events, not a growing list.
constexpr size_t kHeldEventsBound = 32;

std::string valueText(const platform::AnalyticsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::to_string(std::get<int64_t>(v));
}

// The deployment settings of this run; placements read their ids from their own class fields.
ServiceSettings& settings() {
  static ServiceSettings s;
  return s;
}

}  // namespace


void ADManager::Start() {
  Instance();  // a manager placed in the scene becomes the singleton before any listener looks for it
  dmg = Singleton<DataManager>::Instance();
  findPlacements();
  interstitialRetryDelay_ = interstitialRetrySeconds;
  Log::D(gameObject()->name() + " 消息监听注册");
  addAllListener();

  try {
    settings() = ServiceSettings::Load();
  } catch (const ServiceSettingsError& e) {
    // Without well-formed ids no service may be started; the game plays on without adverts.
    Log::E(std::string("广告与统计服务未启动: ") + e.what());
    servicesReady_ = false;
    return;
  }
  servicesReady_ = true;
  // The placement ids are class-wide and fixed for the process, as the first start set them.
  if (BannerTopOn::mPlacementId_native_all.empty()) {
    BannerTopOn::mPlacementId_native_all = settings().bannerPlacementId;
    InterstitialTopOn::mPlacementId_interstitial_all = settings().interstitialPlacementId;
    InterstitialTopOn::showingScenario = settings().interstitialScenarioId;
    VideoTopOn::mPlacementId_rewardvideo_all = settings().rewardedVideoPlacementId;
    VideoTopOn::showingScenario = settings().rewardedVideoScenarioId;
  }
  if (dmg->HasPrivacyConsent()) StartServices();
  else Log::D("未同意隐私政策，外部服务未启动");
}

void ADManager::StartServices() {
  if (!servicesReady_ || !dmg || !dmg->HasPrivacyConsent()) return;
  if (servicesStarted_) {
    resumeAdverts();
    return;
  }
  servicesStarted_ = true;
  initTalkingData();
  initTrackingIO();
  initTopOn();
  // What a first start reported before the answer goes out after the start-up, as it would have on a
  // start where the answer was stored.
  std::vector<HeldEvent> held;
  held.swap(heldEvents_);
  for (const HeldEvent& e : held) sendAnalyticsEvent(e.actionID, e.dic, e.unixMillis);
}

bool ADManager::reporting() const { return servicesStarted_ && dmg->HasPrivacyConsent(); }

void ADManager::ConsentWithdrawn() {
  // A retry or replay waiting for its time would otherwise ask the network again after the withdrawal.
  VELMORA_CANCEL_INVOKE(reloadInterstitial);
  VELMORA_CANCEL_INVOKE(retryInterstitialShow);
  isRePlayVideo = false;
  isRePlayInterstitialAD = false;
  if (bannerTopOn) bannerTopOn->hideBannerAD();
  if (interstitialState_ == InterstitialState::Loading) endInterstitialTurn(InterstitialState::Idle);
  if (rewardedState_ == RewardedState::Loading) {
    const MessageEventType request = currentMessageEventType;
    currentMessageEventType = MessageEventType::MessageTypeCount;
    setRewardedState(RewardedState::Idle);
    failRequest(request, RewardedFailure::NoVideo);
  }
}

void ADManager::resumeAdverts() {
  // Before the SDK's start has answered, its answer preloads.
  if (!adsInitialised_) return;
  if (bannerTopOn) bannerTopOn->LoadBannerAD();
  if (interstitialTopOn) loadInterstitial();
  if (videoTopOn) videoTopOn->loadVideo();
}

void ADManager::findPlacements() {
  if (!bannerTopOn) bannerTopOn = GetComponent<BannerTopOn>();
  if (!bannerTopOn) bannerTopOn = gameObject()->AddComponent<BannerTopOn>();
  if (!interstitialTopOn) interstitialTopOn = GetComponent<InterstitialTopOn>();
  if (!interstitialTopOn) interstitialTopOn = gameObject()->AddComponent<InterstitialTopOn>();
  if (!videoTopOn) videoTopOn = GetComponent<VideoTopOn>();
  if (!videoTopOn) videoTopOn = gameObject()->AddComponent<VideoTopOn>();
}

void ADManager::OnDestroy() {
  listeners_.RemoveAll();
  CancelInvoke();
  interstitialState_ = InterstitialState::Idle;
  rewardedState_ = RewardedState::Idle;
  lateVideo_.reset();
  updateGameAudio();
  SingletonMonoBehaviour<ADManager>::OnDestroy();
}

void ADManager::addAllListener() {
  listeners_.Add(MessageEventType::GameStartSendToAD, this, &ADManager::OnMsgGameStartSendToAD);
  listeners_.Add(MessageEventType::GameMainJoinNewLevel, this, &ADManager::OnMsgJoinNewLevel);
  listeners_.Add(MessageEventType::GameMainPassLevel, this, &ADManager::OnMsgPassLevel);
  listeners_.Add(MessageEventType::GameMainClickNextLevelBtn, this, &ADManager::OnMsgClickNextLevelBtn);
  listeners_.Add(MessageEventType::GamePassLevelSetCount, this, &ADManager::OnMsgPassLevelSetCount);
  listeners_.Add(MessageEventType::GameMainClickLightTipBtn, this, &ADManager::OnMsgClickLightTipBtn);
  listeners_.Add(MessageEventType::GameMainClickHelpBtn, this, &ADManager::OnMsgClickHelpBtn);
}

void ADManager::initTalkingData() {
  // Asked one after the other; the answers are neither awaited nor read.
  for (const char* permission : kPermissions) engine::Application::RequestPermission(permission);
  logBoth("TalkingData SDK  init begin ");
  platform::Analytics& analytics = platform::AnalyticsService();
  analytics.Start(settings().talkingDataAppId, engine::Application::version());
  analytics.SetAccount(analytics.DeviceId());
  logBoth("TalkingData SDK  init completed ");
}

void ADManager::initTrackingIO() {
  logBoth("Tracking SDK  init begin ");
  platform::AttributionService().Start(settings().trackingIOAppKey, engine::Application::version());
  logBoth("Tracking SDK  init completed ");
  // The services start only once the player agrees, which may be levels after "new player" ended: an
  // install not registered yet registers on its first start of the services, whatever its level.
  if (!dmg->playerData.registerTackingIO) lineBackRegisterByTackingIO();
  else if (!dmg->isNewPlayer) lineBackLoginByTackingIO();
}

void ADManager::initTopOn() {
  logBoth("TopOn SDK  init begin ");
  Log::D("Developer Version of the runtime: " + engine::Application::engineVersion());
  Log::D("Developer init sdk");
  Log::D(" Developer Screen size : {" + std::to_string(engine::Screen::width()) + ", " +
         std::to_string(engine::Screen::height()) + "}");
  platform::AdMediation& sdk = platform::AdMediationService();
  sdk.SetLogDebug(true);
  sdk.Init(settings().adAppId, settings().adAppKey, std::make_shared<InitListener>());
  logBoth("TopOn SDK  init completed ");
}

void ADManager::InitListener::InitSuccess() {
  Post("Developer Develop callback 【TopOn SDK】 initSuccess", [](ADManager& m) {
    m.dmg->AddLog("Developer Develop callback 【TopOn SDK】 initSuccess");
    // A doubled success must not load every format a second time.
    if (m.adsInitialised_) return;
    m.adsInitialised_ = true;
    // Withdrawn before the answer came: agreeing again preloads.
    if (!m.reporting()) return;
    if (m.bannerTopOn) m.bannerTopOn->LoadBannerAD();
    Log::D("TopOn Banner init completed.");
    if (m.interstitialTopOn) m.loadInterstitial();
    Log::D("TopOn Interstitial init completed.");
    if (m.videoTopOn) m.videoTopOn->loadVideo();
    Log::D("TopOn Rewarde Video init completed.");
    m.logBoth("initTopOnADs : Banner,Interstitial,Video ");
  });
}

void ADManager::InitListener::InitFail(const std::string& message) {
  // Nothing is retried or preloaded; later requests still load through the placements.
  Post("Developer callback 【TopOn SDK】 initFail:" + message,
       [](ADManager& m) { m.dmg->AddLog("Developer callback 【TopOn SDK】 initFail:"); });
}


void ADManager::OnMsgGameStartSendToAD() {
  talkingDataOnEvent("GameStart", {{"level", levelToString0000(currentLevelNumber())}});
}

void ADManager::OnMsgJoinNewLevel(int level) { talkingDataOnEvent("level", {{levelToString0000(level), "enter"}}); }

void ADManager::OnMsgPassLevel() {
  talkingDataOnEvent("level", {{levelToString0000(currentLevelNumber()), "complete"}});
  trackingIOOnEvent("event_1");
}

void ADManager::OnMsgClickNextLevelBtn(int level) {
  talkingDataOnEvent("level", {{levelToString0000(level), "next"}});
  trackingIOOnEvent("event_2");
}

void ADManager::OnMsgPassLevelSetCount() { showADS_15s(); }

void ADManager::OnMsgClickLightTipBtn() {
  talkingDataOnEvent("level", {{levelToString0000(currentLevelNumber()), "TIPS"}});
  trackingIOOnEvent("event_3");
  showADS_30s(MessageEventType::GameMainClickLightTipBtn);
}

void ADManager::OnMsgClickHelpBtn() {
  talkingDataOnEvent("level", {{levelToString0000(currentLevelNumber()), "PASS"}});
  showADS_30s(MessageEventType::GameMainClickHelpBtn);
}


void ADManager::showADS_15s() {
  Log::D("展示插屏广告");
  if (isInterstitialTurn()) return;  // the pass view of the open turn is still to come
  if (!isNetWork() || !reporting()) {
    MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
    return;
  }
  // A turn waits a few seconds for an advert at most: with every load failing, the pass view would
  // otherwise never come.
  turnDeadline_ = engine::Time::timeAsDouble() + interstitialWaitSeconds;
  if (interstitialTopOn->IsReady()) showInterstitial();
  else waitForInterstitial();
}

bool ADManager::isInterstitialTurn() const {
  return interstitialState_ == InterstitialState::Loading || interstitialState_ == InterstitialState::Starting ||
         interstitialState_ == InterstitialState::Showing;
}

bool ADManager::isFullScreenShowing() const {
  return interstitialState_ == InterstitialState::Starting || interstitialState_ == InterstitialState::Showing ||
         interstitialState_ == InterstitialState::LateShowing || rewardedState_ == RewardedState::Starting ||
         rewardedState_ == RewardedState::Playing || (lateVideo_ && lateVideo_->started && lateVideo_->mayBeUp);
}

void ADManager::setInterstitialState(InterstitialState state, double bound) {
  interstitialState_ = state;
  VELMORA_CANCEL_INVOKE(interstitialBound);
  if (bound >= 0) VELMORA_INVOKE(interstitialBound, float(bound));
  updateGameAudio();
}

void ADManager::showInterstitial() {
  interstitialShown_ = false;
  setInterstitialState(InterstitialState::Starting, showStartSeconds);
  interstitialTopOn->showInterstitialAd();
}

void ADManager::waitForInterstitial() {
  if (!reporting()) {
    // Withdrawn while the advert was up: no second load; the pass view comes now.
    isRePlayInterstitialAD = false;
    endInterstitialTurn(InterstitialState::Idle);
    return;
  }
  isRePlayInterstitialAD = true;
  setInterstitialState(InterstitialState::Loading, std::max(0.0, turnDeadline_ - engine::Time::timeAsDouble()));
  // The turn asks now, even while a reload waits out its back-off: fill that came back shows in this turn.
  VELMORA_CANCEL_INVOKE(reloadInterstitial);
  loadInterstitial();
}

void ADManager::endInterstitialTurn(InterstitialState next) {
  setInterstitialState(next);
  MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
}

void ADManager::interstitialBound() {
  switch (interstitialState_) {
    case InterstitialState::Loading:
      Log::W("插屏广告未加载，直接展示过关界面");
      // An advert loading later must not pop up over the next level.
      isRePlayInterstitialAD = false;
      endInterstitialTurn(InterstitialState::Idle);
      return;
    case InterstitialState::Starting:
      Log::W("插屏广告未开始展示，直接展示过关界面");
      endInterstitialTurn(InterstitialState::Overdue);
      return;
    case InterstitialState::Showing:
      Log::W("插屏广告未回报关闭，直接展示过关界面");
      endInterstitialTurn(InterstitialState::Overdue);
      return;
    case InterstitialState::LateShowing:
      // Its pass view came long ago; the game's sound comes back.
      setInterstitialState(InterstitialState::Overdue);
      return;
    case InterstitialState::Idle:
    case InterstitialState::Overdue: return;
  }
}

void ADManager::retryInterstitialShow() {
  if (interstitialState_ != InterstitialState::Loading) return;
  if (interstitialTopOn->IsReady()) showInterstitial();
  else waitForInterstitial();
}

void ADManager::reloadInterstitial() {
  if (interstitialTopOn && reporting()) loadInterstitial();
}

void ADManager::loadInterstitial() {
  if (!interstitialLoadOut_) lastInterstitialLoad_ = engine::Time::timeAsDouble();
  interstitialLoadOut_ = true;
  interstitialTopOn->LoadInterstitialAD();
}

void ADManager::loadNextVideo() {
  if (videoTopOn && reporting()) videoTopOn->loadVideo();
}

void ADManager::InterstitialAdLoadedEnd(const std::string&) {
  dmg->AddLog("Interstitial Ad Loaded End ");
  interstitialLoadOut_ = false;
  interstitialRetryDelay_ = interstitialRetrySeconds;
  if (isRePlayInterstitialAD) {
    isRePlayInterstitialAD = false;
    if (interstitialState_ == InterstitialState::Loading) showInterstitial();
  }
}

void ADManager::InterstitialAdLoadFail() {
  dmg->AddLog("Interstitial Ad Load Failed ");
  interstitialLoadOut_ = false;
  if (!reporting()) return;
  // Asked again at once; the replay flag keeps its value, so a waiting turn shows the first advert that
  // loads. A failure that comes back at once (no network behind the SDK) would ask every frame: those
  // wait, longer each time.
  if (engine::Time::timeAsDouble() - lastInterstitialLoad_ >= interstitialFastFailureSeconds) {
    interstitialRetryDelay_ = interstitialRetrySeconds;
    VELMORA_CANCEL_INVOKE(reloadInterstitial);
    reloadInterstitial();
    return;
  }
  if (VELMORA_IS_INVOKING(reloadInterstitial)) return;
  VELMORA_INVOKE(reloadInterstitial, interstitialRetryDelay_);
  interstitialRetryDelay_ = std::min(interstitialRetryDelay_ * 2, interstitialRetryMaxSeconds);
}

void ADManager::InterstitialAdShow(const std::string&, const std::string& adPlatform, const std::string& adId) {
  // A second report of the same show counts nothing. One that comes after its turn ended by the start
  // bound is on screen all the same: reported, and the game's sound paused until it closes.
  if (interstitialShown_) return;
  if (interstitialState_ == InterstitialState::Starting)
    setInterstitialState(InterstitialState::Showing, fullScreenTimeoutSeconds);
  else if (interstitialState_ == InterstitialState::Overdue)
    setInterstitialState(InterstitialState::LateShowing, fullScreenTimeoutSeconds);
  else return;
  interstitialShown_ = true;
  talkingDataOnEvent("AD", {{"total", "interstitial"}});
  trackingIoSetTrackAdShow(adPlatform, adId, true);
}

void ADManager::InterstitialAdFailedToShow() {
  switch (interstitialState_) {
    case InterstitialState::Starting:
    case InterstitialState::Showing:
      if (engine::Time::timeAsDouble() >= turnDeadline_) {
        // The turn's own wait is over: no second attempt.
        endInterstitialTurn(InterstitialState::Idle);
      } else if (!interstitialTopOn->IsReady()) {
        waitForInterstitial();
      } else {
        // Asked again at once, a ready advert whose show fails at once (another advert on screen)
        // would spin without end inside one frame: a moment later, within the turn's wait.
        setInterstitialState(InterstitialState::Loading, std::max(0.0, turnDeadline_ - engine::Time::timeAsDouble()));
        VELMORA_CANCEL_INVOKE(retryInterstitialShow);
        VELMORA_INVOKE(retryInterstitialShow, interstitialRetrySeconds);
      }
      return;
    case InterstitialState::Overdue:
    case InterstitialState::LateShowing:
      setInterstitialState(InterstitialState::Idle);
      reloadInterstitial();
      return;
    case InterstitialState::Idle:
    case InterstitialState::Loading: return;
  }
}

void ADManager::InterstitialAdClick(const std::string&, const std::string& adPlatform, const std::string& adId) {
  trackingIoSetTrackAdClick(adPlatform, adId);
}

void ADManager::InterstitialAdClose() {
  switch (interstitialState_) {
    case InterstitialState::Starting:
    case InterstitialState::Showing:
      isRePlayInterstitialAD = false;
      endInterstitialTurn(InterstitialState::Idle);
      reloadInterstitial();
      return;
    case InterstitialState::Overdue:
    case InterstitialState::LateShowing:
      // Its turn has shown its pass view already; the next turn still needs an advert.
      setInterstitialState(InterstitialState::Idle);
      reloadInterstitial();
      return;
    case InterstitialState::Idle:
    case InterstitialState::Loading: return;  // a doubled close
  }
}


void ADManager::showADS_30s(MessageEventType type) {
  if (rewardedState_ == RewardedState::Loading || rewardedState_ == RewardedState::Starting ||
      rewardedState_ == RewardedState::Playing || (lateVideo_ && lateVideo_->mayBeUp)) {
    // One request at a time: the one waiting keeps its video, this one ends at once.
    Log::D("激励视频请求被拒绝，上一个请求尚未结束 level " + std::to_string(currentLevelNumber()));
    failRequest(type, RewardedFailure::TurnedAway);
    return;
  }
  currentMessageEventType = type;
  setRewardedState(RewardedState::Idle);
  if (!isNetWork() || !reporting()) {
    // Without an answer the button that asked would stay disarmed.
    failRequest(type, RewardedFailure::NoVideo);
    return;
  }
  requestLevel_ = dmg->CurrentLevel();
  dmg->AddLog("准备播放激励视频 level " + std::to_string(currentLevelNumber()));
  if (videoTopOn->IsReady()) {
    showVideo();
  } else {
    isRePlayVideo = true;
    setRewardedState(RewardedState::Loading, videoWaitSeconds);
    videoTopOn->loadVideo();
  }
}

void ADManager::setRewardedState(RewardedState state, double bound) {
  rewardedState_ = state;
  VELMORA_CANCEL_INVOKE(rewardedBound);
  if (bound >= 0) VELMORA_INVOKE(rewardedBound, float(bound));
  updateGameAudio();
}

void ADManager::showVideo() {
  // Asked to show, the video of this request is the one the SDK answers about: an earlier late one is
  // over (a request is turned away while it may be up).
  lateVideo_.reset();
  VELMORA_CANCEL_INVOKE(lateVideoBound);
  setRewardedState(RewardedState::Starting, showStartSeconds);
  videoTopOn->showVideo();
}

void ADManager::failRequest(MessageEventType request, RewardedFailure why) {
  MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, request, why);
}

void ADManager::grantReward(MessageEventType request) {
  if (request == MessageEventType::GameMainClickHelpBtn) {
    talkingDataOnEvent("AD", {{"pass", "over"}, {"total", "over"}});
    MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn);
  } else if (request == MessageEventType::GameMainClickLightTipBtn) {
    talkingDataOnEvent("AD", {{"tips", "over"}, {"total", "over"}});
    MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtnReturn);
  }
}

void ADManager::reportVideoPlay(MessageEventType request, const std::string& adPlatform, const std::string& adId) {
  if (request == MessageEventType::GameMainClickLightTipBtn)
    talkingDataOnEvent("AD", {{"tips", "play"}, {"total", "play"}});
  else if (request == MessageEventType::GameMainClickHelpBtn)
    talkingDataOnEvent("AD", {{"pass", "play"}, {"total", "play"}});
  // A close carries no advert information: a video whose start never came has no attribution show.
  if (!adPlatform.empty()) trackingIoSetTrackAdShow(adPlatform, adId, true);
}

void ADManager::rewardedBound() {
  const MessageEventType request = currentMessageEventType;
  switch (rewardedState_) {
    case RewardedState::Loading:
      Log::W("激励视频未加载，请求结束");
      // A video loading later must not start by itself after the game moved on.
      isRePlayVideo = false;
      currentMessageEventType = MessageEventType::MessageTypeCount;
      setRewardedState(RewardedState::Idle);
      failRequest(request, RewardedFailure::NoVideo);
      return;
    case RewardedState::Starting:
    case RewardedState::Playing: {
      const bool started = rewardedState_ == RewardedState::Playing;
      Log::W(started ? "激励视频未回报关闭，请求结束" : "激励视频未开始播放，请求结束");
      // After 90 s without its close a playing video is taken as gone; one not started yet may still
      // start, for another fullScreenTimeoutSeconds.
      lateVideo_ = LateVideo{request, requestLevel_, started, !started};
      if (!started) VELMORA_INVOKE(lateVideoBound, fullScreenTimeoutSeconds);
      currentMessageEventType = MessageEventType::MessageTypeCount;
      setRewardedState(RewardedState::Idle);
      failRequest(request, RewardedFailure::NoVideo);
      return;
    }
    case RewardedState::Idle: return;
  }
}

void ADManager::lateVideoBound() {
  if (!lateVideo_) return;
  lateVideo_->mayBeUp = false;
  updateGameAudio();
}

void ADManager::endLateVideo(bool rewarded) {
  const LateVideo late = *lateVideo_;
  lateVideo_.reset();
  VELMORA_CANCEL_INVOKE(lateVideoBound);
  updateGameAudio();
  if (!late.started) reportVideoPlay(late.request, "", "");
  if (rewarded) {
    // The request ended by its bound, but the reward was earned: it is granted while the player is
    // still in the level it was asked for.
    if (dmg->CurrentLevel() == late.level) grantReward(late.request);
    else Log::W("激励视频奖励到达时关卡已结束，不再发放 level " + std::to_string(late.level + 1));
  }
  loadNextVideo();
}

void ADManager::RewardedVideoAdLoadedEnd() {
  dmg->AddLog("Rewarded Video Ad LoadedEnd ");
  if (!isRePlayVideo) return;
  // While a late video may be up, a video that loads waits for a request: it would show over it.
  const bool lateUp = lateVideo_ && lateVideo_->mayBeUp;
  if (rewardedState_ == RewardedState::Loading || (rewardedState_ == RewardedState::Idle && !lateUp)) {
    isRePlayVideo = false;
    showVideo();
  }
}

void ADManager::RewardedVideoAdLoadFail() {
  dmg->AddLog("加载失败" + std::to_string(currentLevelNumber()));
  // The request has its answer; isRePlayVideo stays, so the next video that loads shows at once. A
  // failed preload answers no request.
  MessageEventType request = MessageEventType::MessageTypeCount;
  if (rewardedState_ == RewardedState::Loading) {
    request = currentMessageEventType;
    setRewardedState(RewardedState::Idle);
  }
  failRequest(request, RewardedFailure::NoVideo);
}

void ADManager::RewardedVideoAdPlayStart(const std::string& adPlatform, const std::string& adId) {
  if (rewardedState_ == RewardedState::Starting) {
    setRewardedState(RewardedState::Playing, fullScreenTimeoutSeconds);
    reportVideoPlay(currentMessageEventType, adPlatform, adId);
    return;
  }
  // A video that starts after its request's wait ran out is on screen all the same: reported, and the
  // game's sound paused until it closes.
  if (!lateVideo_ || lateVideo_->started) return;
  lateVideo_->started = true;
  lateVideo_->mayBeUp = true;
  VELMORA_CANCEL_INVOKE(lateVideoBound);
  VELMORA_INVOKE(lateVideoBound, fullScreenTimeoutSeconds);
  updateGameAudio();
  reportVideoPlay(lateVideo_->request, adPlatform, adId);
}

void ADManager::RewardedVideoAdPlayFail() {
  if (rewardedState_ != RewardedState::Starting && rewardedState_ != RewardedState::Playing) {
    if (!lateVideo_) return;
    // Its request heard its failure when the wait ran out; the report still goes out.
    const MessageEventType request = lateVideo_->request;
    lateVideo_.reset();
    VELMORA_CANCEL_INVOKE(lateVideoBound);
    updateGameAudio();
    dmg->AddLog("播放失败 level " + std::to_string(currentLevelNumber()));
    if (request == MessageEventType::GameMainClickLightTipBtn) talkingDataOnEvent("AD", {{"tips", "fail"}});
    return;
  }
  const MessageEventType request = currentMessageEventType;
  setRewardedState(RewardedState::Idle);
  dmg->AddLog("播放失败 level " + std::to_string(currentLevelNumber()));
  failRequest(request, RewardedFailure::NoVideo);
  if (request == MessageEventType::GameMainClickLightTipBtn) talkingDataOnEvent("AD", {{"tips", "fail"}});
  currentMessageEventType = MessageEventType::MessageTypeCount;
}

void ADManager::showADS_30s_end() {
  if (rewardedState_ == RewardedState::Starting || rewardedState_ == RewardedState::Playing) {
    const MessageEventType request = currentMessageEventType;
    setRewardedState(RewardedState::Idle);
    grantReward(request);
    currentMessageEventType = MessageEventType::MessageTypeCount;
    loadNextVideo();
    return;
  }
  // Else a doubled close grants nothing: the request it answered is over.
  if (lateVideo_) endLateVideo(true);
}

void ADManager::RewardedVideoAdClosedWithoutReward() {
  if (rewardedState_ == RewardedState::Starting || rewardedState_ == RewardedState::Playing) {
    setRewardedState(RewardedState::Idle);
    failRequest(currentMessageEventType, RewardedFailure::NotWatchedToEnd);
    // The player may try again straight away: a video is on its way.
    loadNextVideo();
    return;
  }
  if (lateVideo_) endLateVideo(false);
}

void ADManager::clickVideoAd(const std::string& placementId, const std::string& adPlatform, const std::string& adId) {
  talkingDataOnEvent("AD", {{"click", placementId}});
  trackingIoSetTrackAdClick(adPlatform, adId);
}


void ADManager::loadedBannerSuccess() {
  dmg->AddLog("loaded Banner Success ");
  if (reporting()) bannerTopOn->showBannerAD();
}

void ADManager::loadedBannerFailed(const std::string& msg) { dmg->AddLog("loaded Banner Failed " + msg); }


void ADManager::talkingDataOnEvent(const std::string& actionID, const platform::AnalyticsMap& dic) {
  if (reporting()) {
    sendAnalyticsEvent(actionID, dic, std::nullopt);
    return;
  }
  // "GameStart" and the first level's "enter" come before anybody can answer the panel of a first start.
  if (!servicesReady_ || !dmg || dmg->IsPrivacyConsentAsked()) {
    heldEvents_.clear();
    return;
  }
  if (heldEvents_.size() >= kHeldEventsBound) return;
  const auto now = engine::Clock::Now().time_since_epoch();
  heldEvents_.push_back({actionID, dic, std::chrono::duration_cast<std::chrono::milliseconds>(now).count()});
}

void ADManager::sendAnalyticsEvent(const std::string& actionID, const platform::AnalyticsMap& dic,
                                   std::optional<int64_t> unixMillis) {
  dmg->AddLog(actionID);
  if (dmg->isDebug) {
    Log::D("Once TalkingData Event info out : ", Log::Black);
    for (const auto& [key, value] : dic) Log::D(actionID + "=> " + key + ":" + valueText(value));
  }
  if (unixMillis) platform::AnalyticsService().OnEventAt(actionID, dic, *unixMillis);
  else platform::AnalyticsService().OnEvent(actionID, dic);
}

void ADManager::trackingIOOnEvent(const std::string& eventName) {
  if (!reporting()) return;
  platform::AttributionService().SetEvent(eventName);
  dmg->AddLog("热云自定义事件");
}

void ADManager::trackingIoSetTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess) {
  if (!reporting()) return;
  platform::AttributionService().SetTrackAdShow(adPlatform, adId, playSuccess);
  dmg->AddLog("视频播放统计：" + adPlatform + " " + adId + " " + (playSuccess ? "True" : "False"));
}

void ADManager::trackingIoSetTrackAdClick(const std::string& adPlatform, const std::string& adId) {
  if (!reporting()) return;
  platform::AttributionService().SetTrackAdClick(adPlatform, adId);
  dmg->AddLog("热云视频点击：" + adPlatform + " " + adId);
}

void ADManager::lineBackRegisterByTackingIO() {
  if (!reporting() || dmg->playerData.registerTackingIO) return;
  platform::Attribution& attribution = platform::AttributionService();
  attribution.Register(attribution.DeviceId());
  // Saved as soon as the call returns: the registration goes out once per install.
  dmg->SetRegisterTackingIO();
  lineBackLoginByTackingIO();
  dmg->AddLog("热云注册");
}

void ADManager::lineBackLoginByTackingIO() {
  if (!reporting()) return;
  platform::Attribution& attribution = platform::AttributionService();
  attribution.Login(attribution.DeviceId());
  dmg->AddLog("热云登录");
}

void ADManager::SetTimeLine(int64_t timeLine) {
  if (!reporting()) return;
  dmg->AddLog("time: " + std::to_string(timeLine));
  talkingDataOnEvent("level", {{"linetime", timeLine}});
  setTrackAppDuration(timeLine);
}

void ADManager::setTrackAppDuration(int64_t druation) {
  if (reporting()) platform::AttributionService().SetTrackAppDuration(druation);
}

std::string ADManager::levelToString0000(int level) {
  if (level < 10) return "000" + std::to_string(level);
  if (level < 100) return "00" + std::to_string(level);
  if (level < 1000) return "0" + std::to_string(level);
  return std::to_string(level);
}


bool ADManager::isNetWork() const { return Tools::IsNetWork(); }

int ADManager::currentLevelNumber() const { return dmg->LevelNumber(); }

void ADManager::logBoth(const std::string& text) {
  Log::D(text);
  dmg->AddLog(text);
}

void ADManager::updateGameAudio() {
  const bool pause = isFullScreenShowing();
  if (pause == audioPaused_) return;
  audioPaused_ = pause;
  if (pause) engine::AudioBackend::Current().PauseAll();
  else engine::AudioBackend::Current().ResumeAll();
}

}  // namespace Velmora
