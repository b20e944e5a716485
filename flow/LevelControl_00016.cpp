// Registration of the level 16 step controller.
#include "flow/LevelControl_00016.h"

namespace Velmora {

VELMORA_REGISTER(LevelControl_00016) { registry.Add<LevelControl_00016>("LevelControl_00016").Base<LevelControl>(); }

}  // namespace Velmora
