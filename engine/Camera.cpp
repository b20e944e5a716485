// Orthographic camera conversions and camera lookups.
#include "engine/Camera.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

namespace engine {

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? float(pixelWidth()) / float(h) : 1.0f;
}

// A screen side of zero gives 0 for that axis instead of a division by zero; z passes through
// unchanged. On a 640 × 960 screen, (160, 720) becomes (0.25, 0.75).
Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  float w = float(pixelWidth()), h = float(pixelHeight());
  return {w > 0 ? s.x / w : 0, h > 0 ? s.y / h : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

// Stretches 0..1 to -1..1 around the camera, so 0.5 lands on the camera's own x or y. With
// orthographicSize 4.8 and aspect 2/3, halfW is 3.2 and viewport x 0.25 gives camera x - 1.6.
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Vector3 c = transform()->position();
  float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {c.x + (v.x * 2 - 1) * halfW, c.y + (v.y * 2 - 1) * halfH, c.z + v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
  Vector3 c = transform()->position();
  float halfH = orthographicSize, halfW = orthographicSize * aspect();
  // A zero orthographicSize, or a zero aspect from a screen of no width, would divide by zero
  // below. x and y then read 0, while the depth stays correct.
  if (halfH == 0 || halfW == 0) return {0, 0, w.z - c.z};
  return {((w.x - c.x) / halfW + 1) / 2, ((w.y - c.y) / halfH + 1) / 2, w.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  // The near distance goes in as screen z and comes out as camera z + nearClipPlane, which puts
  // the origin on the near plane.
  return Ray{ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane)), {0, 0, 1}};
}

namespace {
std::vector<Camera*> enabledCameras(const std::vector<Camera*>& found) {
  std::vector<Camera*> out;
  for (Camera* c : found)
    if (c->enabled()) out.push_back(c);
  return out;
}
// Expects a list already filtered to enabled cameras, as it checks only the tag. Among several
// tagged cameras the first in the list wins.
Camera* mainAmong(const std::vector<Camera*>& all) {
  for (Camera* c : all)
    if (c->CompareTag("MainCamera")) return c;
  return all.empty() ? nullptr : all.front();
}
Camera* namedAmong(const std::vector<Camera*>& all, const std::string& name) {
  for (Camera* c : all)
    if (c->name() == name) return c;
  return nullptr;
}
}  // namespace

std::vector<Camera*> Camera::allCameras() { return enabledCameras(GameObject::FindObjectsOfType<Camera>()); }
std::vector<Camera*> Camera::allCameras(const World& world) {
  return enabledCameras(GameObject::FindObjectsOfType<Camera>(world));
}
Camera* Camera::main() { return mainAmong(allCameras()); }
Camera* Camera::main(const World& world) { return mainAmong(allCameras(world)); }
Camera* Camera::Find(const std::string& name) { return namedAmong(allCameras(), name); }
Camera* Camera::Find(const std::string& name, const World& world) { return namedAmong(allCameras(world), name); }

VELMORA_REGISTER(Camera) {
  registry.Add<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
}

}  // namespace engine
