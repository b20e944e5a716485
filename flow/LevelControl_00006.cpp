// Registration of the level 6 step controller.
#include "flow/LevelControl_00006.h"

namespace Velmora {

VELMORA_REGISTER(LevelControl_00006) { registry.Add<LevelControl_00006>("LevelControl_00006").Base<LevelControl>(); }

}  // namespace Velmora
