// The level 29 step controller: the bought answer uncovers the picture, turns the character for good,
// then reveals the evidence and imgClock0.
#include "flow/LevelControl_00029.h"

#include "framework/Log.h"
#include "puzzles/ImgClick.h"
#include "screen/SpineBlinkPlayer1.h"

namespace Velmora {

VELMORA_REGISTER(LevelControl_00029) {
  registry.Add<LevelControl_00029>("LevelControl_00029")
      .Base<LevelControl>()
      .Field("showObject", &LevelControl_00029::showObject)
      .Field("player", &LevelControl_00029::player)
      .Method("clickHelpButtonAfter", &LevelControl_00029::clickHelpButtonAfter);
}

void LevelControl_00029::clickHelpButton() {
  Log::D("点击了帮助");
  if (showObject) {
    showObject->SetActive(true);
    // The hidden picture becomes the one to tap.
    if (auto* image = showObject->GetComponent<engine::Image>()) image->raycastTarget = true;
  }
  playerTrunBody();
  runArrImgShow();
  VELMORA_INVOKE(clickHelpButtonAfter, 1.5f);
}

void LevelControl_00029::playerTrunBody() {
  if (!player) return;
  player->isAutoReset = false;
  player->Change2Skin2();
}

void LevelControl_00029::clickHelpButtonAfter() {
  if (imgClock0) imgClock0->ShowSource();
}

}  // namespace Velmora
