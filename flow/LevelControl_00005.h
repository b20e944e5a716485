// Step controller of level 5: the plain controller under the level's own name.
#pragma once
#include "flow/LevelControl.h"

namespace Velmora {

/// Scene-settable: those of LevelControl.
class LevelControl_00005 : public LevelControl {};

}  // namespace Velmora
