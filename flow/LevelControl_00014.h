// Step controller of level 14: the bought answer runs the reveal of the answer picture.
#pragma once
#include "flow/LevelControl.h"

namespace Velmora {

/// Scene-settable: those of LevelControl, and "showObject" (the ImgShow whose reveal is the answer).
class LevelControl_00014 : public LevelControl {
 public:
  engine::Ref<ImgShow> showObject;

 protected:
  void clickHelpButton() override;
};

}  // namespace Velmora
