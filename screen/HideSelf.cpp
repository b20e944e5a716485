// Hiding an object at start.
#include "screen/HideSelf.h"

namespace Velmora {

void HideSelf::Start() { gameObject()->SetActive(false); }

VELMORA_REGISTER(HideSelf) { registry.Add<HideSelf>("HideSelf"); }

}  // namespace Velmora
