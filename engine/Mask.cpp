// Mask: the rectangle test that clips its children's hits.
#include "engine/Mask.h"

#include "engine/Registry.h"
#include "engine/RectTransformUtility.h"
#include "engine/Transform.h"

namespace engine {

bool Mask::IsRaycastLocationValid(Vector2 screen, Camera* camera) const {
  if (!isActiveAndEnabled()) return true;
  RectTransform* rt = rectTransform();
  if (!rt) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rt, screen, camera);
}

VELMORA_REGISTER(Mask) { registry.Add<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace engine
