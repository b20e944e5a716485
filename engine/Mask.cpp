// Mask: the clipping area and the test that clips its children's hits.
#include "engine/Mask.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/RectTransformUtility.h"
#include "engine/Transform.h"

namespace engine {

Rect Mask::Area() const {
  RectTransform* rt = rectTransform();
  Rect own = rt ? rt->rect() : Rect{};
  // With a zero areaSize, areaCenter has no effect either.
  if (areaSize == Vector2()) return own;
  Vector2 c = own.center() + areaCenter;
  return {c.x - areaSize.x / 2, c.y - areaSize.y / 2, areaSize.x, areaSize.y};
}

bool Mask::Contains(Vector2 p) const {
  Rect a = Area();
  // Tested before the bounds, so a point above the top edge passes even when it is left or right
  // of the area.
  if (!clipAbove && p.y > a.yMax()) return true;
  if (!a.Contains(p)) return false;
  // Capped at half the shorter side, which keeps each clamp's lower limit from passing its upper
  // one below.
  float r = std::min({cornerRadius, a.width / 2, a.height / 2});
  if (r <= 0) return true;
  // Nearest point of the area shrunk by r. For a 100 by 100 area from (0, 0) with r 20, (5, 5) is
  // about 21.2 from (20, 20), so outside; (5, 50) is 15 from (20, 50), so inside.
  Vector2 nearest{std::clamp(p.x, a.xMin() + r, a.xMax() - r), std::clamp(p.y, a.yMin() + r, a.yMax() - r)};
  return Vector2::Distance(p, nearest) <= r;
}

bool Mask::IsRaycastLocationValid(Vector2 screen, Camera* camera) const {
  if (!isActiveAndEnabled()) return true;
  RectTransform* rt = rectTransform();
  if (!rt) return true;
  if (!Shaped()) return RectTransformUtility::RectangleContainsScreenPoint(rt, screen, camera);
  Vector2 local;
  // A point that can't be converted counts as clipped.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, camera, &local)) return false;
  return Contains(local);
}

VELMORA_REGISTER(Mask) {
  registry.Add<Mask>("Mask")
      .Field("showMaskGraphic", &Mask::showMaskGraphic)
      .Field("cornerRadius", &Mask::cornerRadius)
      .Field("areaCenter", &Mask::areaCenter)
      .Field("areaSize", &Mask::areaSize)
      .Field("clipAbove", &Mask::clipAbove);
}

}  // namespace engine
