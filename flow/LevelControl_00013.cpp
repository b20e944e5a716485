// Registration of the level 13 step controller.
#include "flow/LevelControl_00013.h"

namespace Velmora {

VELMORA_REGISTER(LevelControl_00013) { registry.Add<LevelControl_00013>("LevelControl_00013").Base<LevelControl>(); }

}  // namespace Velmora
