// Screen <-> rectangle-plane conversions for pointer handling.
#include "engine/RectTransformUtility.h"

#include "engine/Camera.h"
#include "engine/Transform.h"

namespace engine {

static bool degenerate(const RectTransform* rect) {
  Matrix2D m = rect->localToWorldMatrix();
  return m.a * m.d - m.b * m.c == 0;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screen, Camera* camera,
                                                              Vector3* world) {
  if (!rect || !camera || degenerate(rect)) return false;
  // The camera looks along +z and rectangles are flat in z, so the ray meets the plane at the
  // rectangle's z right above the screen point's world x, y.
  Ray ray = camera->ScreenPointToRay(screen);
  float planeZ = rect->position().z;
  if (world) *world = ray.GetPoint(planeZ - ray.origin.z);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screen, Camera* camera,
                                                              Vector2* local) {
  Vector3 w;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, &w)) return false;
  if (local) *local = rect->worldToLocalMatrix().Apply(w.xy());
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screen, Camera* camera) {
  Vector3 w;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, &w)) return false;
  return rect->ContainsWorldPoint(w.xy());
}

Vector2 RectTransformUtility::WorldToScreenPoint(Camera* camera, Vector3 world) {
  if (!camera) return world.xy();
  return camera->WorldToScreenPoint(world).xy();
}

}  // namespace engine
