// Step controller of level 15: selection steps without logging; the bought answer reveals the evidence
// pictures and then shows the right answer picture.
#pragma once
#include "flow/LevelControl.h"

namespace Velmora {

/// Scene-settable: those of LevelControl, and "imgClick0" (the level's right answer picture, an
/// ImgClick form). Template-callable: "clickHelpButtonAfter".
class LevelControl_00015 : public LevelControl {
 public:
  engine::Ref<ImgClick> imgClick0;

  /// 1.5 s after the bought answer: imgClick0's ShowSource (absent picture: nothing).
  void clickHelpButtonAfter();

 protected:
  void selectStepByComplete() override { ++countStepCurrent; }
  /// RunAnimation on each of arrImgShow, then clickHelpButtonAfter 1.5 s later.
  void clickHelpButton() override;
};

}  // namespace Velmora
