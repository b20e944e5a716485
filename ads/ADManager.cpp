// The ad manager: the game's advertising events, the placements' answers and the start-up, handed to
// the part that owns each.
#include "ads/ADManager.h"

#include "data/DataManager.h"
#include "framework/Log.h"

namespace Velmora {

using Messages::MessageEventType;

// Turns the game's level and button messages into reports and advert requests, and starts the
// outside services once settings and consent allow. Start finds the placements and subscribes,
// then StartServices runs the service steps; the SDK's answer comes back through InitListener,
// posted to the main thread, and sets off the preloads. The advert states live in interstitial_
// and rewarded_, which borrow the services, the reports and the sound update through links().
VELMORA_REGISTER(ADManager) {
  // The waits are inherited, so &ADManager::interstitialWaitSeconds is a float AdvertWaits::*;
  // their field type is spelled out.
  registry.Add<ADManager>("ADManager")
      .Field("bannerTopOn", &ADManager::bannerTopOn)
      .Field("interstitialTopOn", &ADManager::interstitialTopOn)
      .Field("videoTopOn", &ADManager::videoTopOn)
      .Field<float>("interstitialWaitSeconds", &ADManager::interstitialWaitSeconds)
      .Field<float>("videoWaitSeconds", &ADManager::videoWaitSeconds)
      .Field<float>("showStartSeconds", &ADManager::showStartSeconds)
      .Field<float>("fullScreenTimeoutSeconds", &ADManager::fullScreenTimeoutSeconds)
      .Field<float>("interstitialFastFailureSeconds", &ADManager::interstitialFastFailureSeconds)
      .Field<float>("interstitialRetrySeconds", &ADManager::interstitialRetrySeconds)
      .Field<float>("interstitialRetryMaxSeconds", &ADManager::interstitialRetryMaxSeconds);
}

ADManager::ADManager() : interstitial_(links(), interstitialTopOn), rewarded_(links(), videoTopOn) {}

ManagerLinks ADManager::links() {
  // InterstitialTurn::setState calls the lambda after each state change, so the sound follows the
  // advert without the turn knowing about audio.
  return ManagerLinks{*this, *this, services_, reports_, dmg, [this] { updateGameAudio(); }};
}

void ADManager::Start() {
  Instance();  // a manager placed in the scene becomes the singleton before any listener looks for it
  dmg = Singleton<DataManager>::Instance();
  // Must come before addAllListener: InterstitialTurn::Begin uses its placement without a null
  // check.
  findPlacements();
  interstitial_.Start();
  Log::D(gameObject()->name() + " 消息监听注册");
  // Subscribed before the settings and consent checks, so a turn asked for while no service runs
  // still gets its GameMainShowPassView from Begin.
  addAllListener();
  if (!services_.LoadSettings()) return;
  if (dmg->HasPrivacyConsent()) StartServices();
  else Log::D("未同意隐私政策，外部服务未启动");
}

void ADManager::StartServices() {
  if (!services_.MayStart()) return;
  // A repeated call, as after a withdrawal and a new agreement, only loads adverts again; the
  // start steps below are not repeated.
  if (services_.Started()) {
    resumeAdverts();
    return;
  }
  services_.MarkStarted();
  initTalkingData();
  initTrackingIO();
  initTopOn();
  // Held events go out last, when analytics and attribution have both been started.
  reports_.SendHeldEvents();
}

void ADManager::ConsentWithdrawn() {
  if (bannerTopOn) bannerTopOn->hideBannerAD();
  // Ends a turn only while it is Loading; an interstitial already starting or on screen runs on to
  // its close or its time bound.
  interstitial_.Withdraw();
  rewarded_.Withdraw();
}

void ADManager::resumeAdverts() {
  // Before the SDK's start has answered, its answer preloads.
  if (!services_.AdMediationStarted()) return;
  if (bannerTopOn) bannerTopOn->LoadBannerAD();
  // Goes through the turn, not the placement: Load notes the time of the request, which LoadFailed
  // needs to tell a fast failure from a slow one.
  if (interstitialTopOn) interstitial_.Load();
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
  // Unsubscribing comes first, so no game message can open a new turn or request while the parts
  // are being reset.
  listeners_.RemoveAll();
  CancelInvoke();
  interstitial_.Reset();
  rewarded_.Reset();
  // Runs after both resets so that it judges the state they leave; sound paused for an advert
  // would otherwise stay paused after the manager is gone.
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

void ADManager::initTalkingData() { services_.StartAnalytics(); }

void ADManager::initTrackingIO() {
  services_.StartAttribution();
  // Needs attribution started on the line before, since registration and login are reported
  // through it.
  reports_.RegisterOrLogin();
}

// The listener must be owned by a shared_ptr, because Post calls shared_from_this.
void ADManager::initTopOn() { services_.StartAdMediation(std::make_shared<InitListener>()); }

void ADManager::InitListener::InitSuccess() {
  Post("Developer Develop callback 【TopOn SDK】 initSuccess", [](ADManager& m) { m.adMediationStarted(); });
}

void ADManager::InitListener::InitFail(const std::string& message) {
  // Nothing is retried or preloaded; later requests still load through the placements.
  Post("Developer callback 【TopOn SDK】 initFail:" + message,
       [](ADManager& m) { m.dmg->AddLog("Developer callback 【TopOn SDK】 initFail:"); });
}

void ADManager::adMediationStarted() {
  dmg->AddLog("Developer Develop callback 【TopOn SDK】 initSuccess");
  // Asked before the Running check, so an answer arriving during a withdrawal is still noted and
  // resumeAdverts can load later.
  if (!services_.AdMediationAnswered()) return;
  // Withdrawn before the answer came: agreeing again preloads.
  if (!services_.Running()) return;
  if (bannerTopOn) bannerTopOn->LoadBannerAD();
  Log::D("TopOn Banner init completed.");
  if (interstitialTopOn) interstitial_.Load();
  Log::D("TopOn Interstitial init completed.");
  if (videoTopOn) videoTopOn->loadVideo();
  Log::D("TopOn Rewarde Video init completed.");
  services_.LogBoth("initTopOnADs : Banner,Interstitial,Video ");
}

void ADManager::OnMsgGameStartSendToAD() {
  talkingDataOnEvent("GameStart", {{"level", levelToString0000(dmg->LevelNumber())}});
}

// Level events share the action id "level": the level's text is the key and the step the value,
// such as "enter", "complete" or "next".
void ADManager::OnMsgJoinNewLevel(int level) { talkingDataOnEvent("level", {{levelToString0000(level), "enter"}}); }

void ADManager::OnMsgPassLevel() {
  // This message carries no level, so the number is the one the data manager holds when the
  // handler runs.
  talkingDataOnEvent("level", {{levelToString0000(dmg->LevelNumber()), "complete"}});
  trackingIOOnEvent("event_1");
}

void ADManager::OnMsgClickNextLevelBtn(int level) {
  talkingDataOnEvent("level", {{levelToString0000(level), "next"}});
  trackingIOOnEvent("event_2");
}

void ADManager::OnMsgPassLevelSetCount() { showADS_15s(); }

void ADManager::OnMsgClickLightTipBtn() {
  talkingDataOnEvent("level", {{levelToString0000(dmg->LevelNumber()), "TIPS"}});
  trackingIOOnEvent("event_3");
  // The message type goes along as the request's identity, telling a tip request from a help
  // request.
  showADS_30s(MessageEventType::GameMainClickLightTipBtn);
}

void ADManager::OnMsgClickHelpBtn() {
  talkingDataOnEvent("level", {{levelToString0000(dmg->LevelNumber()), "PASS"}});
  showADS_30s(MessageEventType::GameMainClickHelpBtn);
}

void ADManager::loadedBannerSuccess() {
  dmg->AddLog("loaded Banner Success ");
  // A load can complete after consent was withdrawn; without this check it would bring back the
  // banner that ConsentWithdrawn has hidden.
  if (services_.Running()) bannerTopOn->showBannerAD();
}

// Only logged: unlike a failed interstitial load, this asks for no reload.
void ADManager::loadedBannerFailed(const std::string& msg) { dmg->AddLog("loaded Banner Failed " + msg); }

void ADManager::InterstitialAdLoadedEnd(const std::string&) { interstitial_.LoadedEnd(); }

void ADManager::InterstitialAdShow(const std::string&, const std::string& adPlatform, const std::string& adId) {
  interstitial_.Shown(adPlatform, adId);
}

void ADManager::InterstitialAdClick(const std::string&, const std::string& adPlatform, const std::string& adId) {
  interstitial_.Clicked(adPlatform, adId);
}

void ADManager::updateGameAudio() {
  const bool pause = isFullScreenShowing();
  // Pauses and resumes only on a change. From Loading to Starting calls PauseAll once, Starting to
  // Showing calls nothing, and Showing to Idle calls ResumeAll once.
  if (pause == audioPaused_) return;
  audioPaused_ = pause;
  if (pause) engine::AudioBackend::Current().PauseAll();
  else engine::AudioBackend::Current().ResumeAll();
}

}  // namespace Velmora
