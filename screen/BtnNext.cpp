// The next-level press: report, advance, refresh, load.
#include "screen/BtnNext.h"

#include "data/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManger.h"
#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "screen/SoundManager.h"
#include "screen/UIGameMain.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

// Turns one press into the move to the next level and then hides the button's parent. Start looks
// up references the scene left unset and subscribes to the level reset; clickNext works through
// them in a fixed order. isClick gates the press: it drops at the start and stays down until a
// reset message or a setter raises it.
void BtnNext::Start() {
  dmg = DataManager::Instance();
  if (!uiGameMain) {
    engine::GameObject* go = engine::GameObject::Find("UIGameMain");
    uiGameMain = go ? go->GetComponent<UIGameMain>() : nullptr;
    if (!uiGameMain) Log::W(gameObject()->name() + ", not find UIGameMain.");
  }
  if (!levelManager) {
    engine::GameObject* go = engine::GameObject::Find("LevelManager");
    levelManager = go ? go->GetComponent<LevelManger>() : nullptr;
    if (!levelManager) Log::W(gameObject()->name() + ", not find LevelManager.");
  }
  listeners_.Add(MessageEventType::GameMainResetCurrentLevel, this, &BtnNext::OnMsgResetCurrentLevel);
}

void BtnNext::OnPointerClick(engine::PointerEventData&) { clickNext(); }

void BtnNext::clickNext() {
  if (!isClick) return;
  // Cleared before the calls below, so a reset message arriving during them leaves the button
  // armed.
  isClick = false;
  if (!dmg) dmg = DataManager::Instance();
  SoundManager::PlayEffect("Sounds/next button", false);
  // The game manager's listener resets and hides the pass view before the level moves on.
  MsgCenter::Broadcast(MessageEventType::GameMainClickNextLevelBtn, int(dmg->LevelNumber()));
  // Must come after the broadcast, which reads LevelNumber(): with level 7 just passed, it has to
  // carry 7.
  if (levelManager) levelManager->GoToNextLevel();
  // Hiding the parent also deactivates this button, so it comes last.
  if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
}

void BtnNext::OnMsgResetCurrentLevel() { isClick = true; }

VELMORA_REGISTER(BtnNext) {
  registry.Add<BtnNext>("BtnNext")
      .Field("uiGameMain", &BtnNext::uiGameMain)
      .Field("levelManager", &BtnNext::levelManager)
      .Field("gameManager", &BtnNext::gameManager)
      .Field("isClick", &BtnNext::isClick)
      .Method("clickNext", &BtnNext::clickNext)
      .Method("resetDatas", &BtnNext::resetDatas);
}

}  // namespace Velmora
