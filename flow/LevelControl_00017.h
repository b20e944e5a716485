// Step controller of level 17: selection steps without logging; the bought answer reveals the evidence
// pictures and then shows imgClock0 as the right answer.
#pragma once
#include "flow/LevelControl.h"

namespace Velmora {

/// Scene-settable: those of LevelControl. Template-callable: "clickHelpButtonAfter".
class LevelControl_00017 : public LevelControl {
 public:
  /// 1.5 s after the bought answer: imgClock0's ShowSource (absent picture: nothing).
  void clickHelpButtonAfter();

 protected:
  void selectStepByComplete() override { ++countStepCurrent; }
  /// RunAnimation on each of arrImgShow, then clickHelpButtonAfter 1.5 s later.
  void clickHelpButton() override;
};

}  // namespace Velmora
