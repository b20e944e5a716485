// Registration of the level 5 step controller.
#include "flow/LevelControl_00005.h"

namespace Velmora {

VELMORA_REGISTER(LevelControl_00005) { registry.Add<LevelControl_00005>("LevelControl_00005").Base<LevelControl>(); }

}  // namespace Velmora
