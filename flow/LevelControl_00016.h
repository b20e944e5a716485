// Step controller of level 16: the plain controller; its bought answer is done by the level's own scripts.
#pragma once
#include "flow/LevelControl.h"

namespace Velmora {

/// Scene-settable: those of LevelControl.
class LevelControl_00016 : public LevelControl {
 protected:
  void clickHelpButton() override {}
};

}  // namespace Velmora
