// The game manager: start-up wiring, music, pass view, foreground time, save on destroy, double-back exit.
#include "flow/GameManager.h"

#include <cmath>

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "flow/LevelManger.h"
#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "framework/SingletonMonoBehaviour.h"
#include "screen/Notice.h"
#include "screen/PassView.h"
#include "screen/SoundManager.h"
#include "screen/UIGameMain.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

VELMORA_REGISTER(GameManager) {
  registry.Add<GameManager>("GameManager")
      .Field("uiGameMain", &GameManager::uiGameMain)
      .Field("passLevelView", &GameManager::passLevelView)
      .Field("backCloses", &GameManager::backCloses)
      .Method("sdkSetOnceJoinGame", &GameManager::sdkSetOnceJoinGame)
      .Method("ChangeIsClickExitButton", &GameManager::ChangeIsClickExitButton);
}

int64_t GameManager::RoundSeconds(engine::Clock::time_point from, engine::Clock::time_point to) {
  double seconds = std::chrono::duration<double>(to - from).count();
  double whole = std::floor(seconds);
  double rest = seconds - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<int64_t>(whole);
}

void GameManager::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  dmg = Singleton<DataManager>::Instance();
  // The progress store sits below the screens; the game manager tells the player for it.
  dmg->SetCannotSaveHook([] { Notice::Show("notice.cannotSave"); });
  smg.reset(SingletonMonoBehaviour<SoundManager>::Instance());
  engine::Input::SetMultiTouchEnabled(false);
}

void GameManager::Start() {
  addAllLisenter();
  if (!Log::IsEnableLogOut()) SoundManager::PlayMusic("Sounds/bg", true);
  VELMORA_INVOKE(sdkSetOnceJoinGame, 0.5f);
  // After every Start (the ad manager listens by then), before the first level loads at 0.2 s.
  VELMORA_INVOKE(resumeAfterPass, 0.0f);
}

void GameManager::resumeAfterPass() {
  const int32_t level = dmg->CurrentLevel();
  if (dmg->SolvedLevel() == level && dmg->PassedWithoutNext() != level) {
    Log::D("上次解开关卡后未结算，补记过关 level " + std::to_string(level + 1));
    dmg->PassLevel();
    MsgCenter::Broadcast(MessageEventType::GameMainPassLevel);
  } else if (dmg->PassedWithoutNext() != level) {
    return;
  }
  Log::D("上次过关后未点下一关，直接进入下一关 level " + std::to_string(level + 2));
  dmg->SetPassedWithoutNext(-1);
  dmg->SetSolvedLevel(-1);
  // On as a press goes on, without the press's report: nothing was pressed.
  if (auto* levels = engine::GameObject::FindObjectOfType<LevelManger>()) levels->MoveOn();
}

void GameManager::Update() { testExitGame(); }

void GameManager::OnDestroy() {
  if (dmg) {
    dmg->SaveDatas();
    dmg->Close();
  }
  removeAllLisenter();
}

void GameManager::addAllLisenter() {
  if (!listeners_.empty()) return;
  Log::D(gameObject()->name() + " 消息监听注册");
  listeners_.Add(MessageEventType::GameMainShowPassView, this, &GameManager::onMsgShowPassView);
  listeners_.Add(MessageEventType::GameMainClickNextLevelBtn, this, &GameManager::OnMsgClickNextLevelButton);
}

void GameManager::removeAllLisenter() { listeners_.RemoveAll(); }

void GameManager::onMsgShowPassView() { showPassLevelEffects(); }

void GameManager::showPassLevelEffects() {
  passLevelView->SetActive(true);
  SoundManager::PlayEffect("Sounds/right", false);
  uiGameMain->passLevel();
}

void GameManager::OnMsgClickNextLevelButton(int /*level*/) { clickNextLevelButton(); }

void GameManager::clickNextLevelButton() {
  passLevelView->GetComponent<PassView>()->resetDatas();
  passLevelView->SetActive(false);
}

void GameManager::sdkSetOnceJoinGame() {
  if (dmg->isNewPlayer && dmg->playerData.currentLevel == 0) MsgCenter::Broadcast(MessageEventType::GameStartSendToAD);
}

void GameManager::testExitGame() {
  bool back = engine::Input::GetKeyDown(engine::KeyCode::Escape);
  bool pressed = back || engine::Input::GetKeyDown(engine::KeyCode::Home);
  if (!pressed) return;
  if (back && closeOpenPanel()) return;
  if (!isClickExitButton) {
    ConfirmFirstClickExitGame();
    return;
  }
  ExitGame();
}

bool GameManager::closeOpenPanel() {
  for (auto& closer : backCloses) {
    if (!closer || !closer->activeInHierarchy()) continue;
    // The close control's own click: its sound, the panel's hiding and the button's re-arming.
    engine::PointerEventData click;
    for (auto* handler : closer->GetComponents<engine::IPointerClickHandler>()) handler->OnPointerClick(click);
    return true;
  }
  return false;
}

void GameManager::ConfirmFirstClickExitGame() {
  Log::D("再次点击，退出游戏！");
  // The log line alone left the player guessing what the press did.
  Notice::Show(kBackTwiceToQuitKey);
  isClickExitButton = true;
  VELMORA_INVOKE(ChangeIsClickExitButton, 0.3f);
}

void GameManager::ChangeIsClickExitButton() { isClickExitButton = false; }

void GameManager::ExitGame() {
  dmg->timeDestroy = engine::Clock::Now();
  reportTimeLine(foregroundSeconds(dmg->timeDestroy));
  Log::D("退出游戏！");
  engine::Application::Quit();
}

void GameManager::OnApplicationPause(bool paused) { Log::D(paused ? "暂停" : "运行"); }

void GameManager::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) {
    dmg->timeEnable = engine::Clock::Now();
    dmg->AddLog("记录新的时间：");
    return;
  }
  dmg->timeDisable = engine::Clock::Now();
  reportTimeLine(foregroundSeconds(dmg->timeDisable));
}

int64_t GameManager::foregroundSeconds(engine::Clock::time_point until) const {
  // The platform reports focus gained at launch; without it there is no stretch to measure.
  if (dmg->timeEnable == engine::Clock::time_point{}) return 0;
  return RoundSeconds(dmg->timeEnable, until);
}

void GameManager::reportTimeLine(int64_t seconds) {
  // The scene's ad manager, never a new one: one made here would not have started (it reads the store
  // when it starts) and would bring up the outside services from inside a focus notice.
  if (ADManager* admg = ADManager::Current()) admg->SetTimeLine(seconds);
}

}  // namespace Velmora
