// Hiding the children of an object at creation.
#include "screen/ObjectHideChildren.h"

namespace Velmora {

void ObjectHideChildren::Awake() {
  for (int i = transform()->childCount() - 1; i >= 0; --i) transform()->GetChild(i)->gameObject()->SetActive(false);
}

VELMORA_REGISTER(ObjectHideChildren) { registry.Add<ObjectHideChildren>("ObjectHideChildren"); }

}  // namespace Velmora
