// Step controller of level 29: the bought answer uncovers the hidden picture, turns the character for
// good and then shows imgClock0 as the right answer.
#pragma once
#include "flow/LevelControl.h"

namespace Velmora {

class SpineBlinkPlayer1;

/// Scene-settable: those of LevelControl, "showObject" (object made visible and tappable by the
/// answer) and "player" (the character's SpineBlinkPlayer1). Template-callable: "clickHelpButtonAfter".
class LevelControl_00029 : public LevelControl {
 public:
  engine::Ref<engine::GameObject> showObject;
  engine::Ref<SpineBlinkPlayer1> player;

  /// 1.5 s after the bought answer: imgClock0's ShowSource (absent picture: nothing).
  void clickHelpButtonAfter();
  /// Second face, kept (isAutoReset cleared first).
  void playerTrunBody();

 protected:
  void selectStepByComplete() override { ++countStepCurrent; }
  void clickHelpButton() override;
};

}  // namespace Velmora
