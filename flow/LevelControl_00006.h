// Step controller of level 6: the plain controller; its bought answer is done by the level's drag scripts.
#pragma once
#include "flow/LevelControl.h"

namespace Velmora {

/// Scene-settable: those of LevelControl.
class LevelControl_00006 : public LevelControl {
 protected:
  void clickHelpButton() override {}
};

}  // namespace Velmora
