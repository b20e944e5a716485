// Registration of the empty marker component.
#include "screen/PassLevel.h"

namespace Velmora {

VELMORA_REGISTER(PassLevel) { registry.Add<PassLevel>("PassLevel"); }

}  // namespace Velmora
