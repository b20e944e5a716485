// Step controller of level 13: the plain controller; the sorting scripts read its CompleteCount and CountCompleteCurrent.
#pragma once
#include "flow/LevelControl.h"

namespace Velmora {

/// Scene-settable: those of LevelControl.
class LevelControl_00013 : public LevelControl {};

}  // namespace Velmora
