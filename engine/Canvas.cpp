// Canvas: follows its camera and orders the graphics below it for drawing and hit tests.
#include "engine/Canvas.h"

#include <algorithm>
#include <limits>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {

// A set worldCamera is returned even while it is disabled; the lookups by name or main tag
// consider enabled cameras only.
Camera* Canvas::camera() const {
  if (Camera* c = worldCamera.get()) return c;
  if (!cameraName.empty()) return Camera::Find(cameraName);
  return Camera::main();
}

Camera* Canvas::camera(const World& world) const {
  if (Camera* c = worldCamera.get()) return c;
  if (!cameraName.empty()) return Camera::Find(cameraName, world);
  return Camera::main(world);
}

// Walks to the top of the hierarchy instead of stopping at the first canvas found, so the last
// match is the outermost. This canvas's own enabled state is not tested, so callers that care must
// check it themselves.
Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

void Canvas::UpdateLayout() {
  if (renderMode != RenderMode::ScreenSpaceCamera || !isRootCanvas()) return;
  if (Camera* cam = camera()) UpdateLayout(cam, cam->aspect());
}

void Canvas::UpdateLayout(const Camera* cam, float aspect) {
  if (renderMode != RenderMode::ScreenSpaceCamera || !isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  // Without a camera or a rectangle transform, or with a scale that cannot be inverted, the
  // previous layout is left as it was.
  if (!cam || !rt || pixelsPerUnit <= 0) return;
  Vector3 c = cam->transform()->position();
  float s = 1.0f / pixelsPerUnit;
  rt->SetLocalScale({s, s, s});
  // With the pivot in the middle, the position set below is the rectangle's centre, so the canvas
  // is centred on the camera.
  rt->SetPivot({0.5f, 0.5f});
  // Size is in canvas pixels: orthographicSize 4.8 at 100 pixels per unit gives h = 960, and
  // aspect 2/3 gives width 640. The 0.01 scale turns that back into 6.4 × 9.6 world units.
  float h = 2 * cam->orthographicSize * pixelsPerUnit;
  rt->SetSizeDelta({h * aspect, h});
  rt->SetPosition({c.x, c.y, rt->position().z});
}

void Canvas::Awake() { UpdateLayout(); }
void Canvas::OnEnable() { UpdateLayout(); }
void Canvas::LateUpdate() { UpdateLayout(); }

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  World* w = World::CurrentOrNull();
  return w ? RootCanvasesInDrawOrder(*w) : std::vector<Canvas*>{};
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(const World& world) {
  std::vector<Canvas*> roots;
  for (Canvas* c : GameObject::FindObjectsOfType<Canvas>(world))
    if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
  auto depthOf = [&](Canvas* c) {
    Camera* cam = c->camera(world);
    // A canvas without a camera sorts before all finite depths. Two such canvases compare equal
    // here, so sortingOrder decides between them.
    return cam ? cam->depth : -std::numeric_limits<float>::infinity();
  };
  // The sort must be stable, since ties keep the scene order in which the canvases were found.
  // Depth outranks sortingOrder: depth 0 with order 5 still draws before depth 1 with order 0.
  std::stable_sort(roots.begin(), roots.end(), [&](Canvas* a, Canvas* b) {
    float da = depthOf(a), db = depthOf(b);
    if (da != db) return da < db;
    return a->sortingOrder < b->sortingOrder;
  });
  return roots;
}

// Adds an object's own graphics before its children's, so children draw over their parent. Testing
// activeSelf is enough because an inactive object cuts off its whole subtree, and the caller has
// checked the ancestors.
static void collectGraphics(GameObject* go, std::vector<Graphic*>& out) {
  if (!go->activeSelf()) return;
  for (auto& c : go->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
  for (auto& child : go->children()) collectGraphics(child.get(), out);
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  if (gameObject()->activeInHierarchy()) collectGraphics(gameObject(), out);
  return out;
}

VELMORA_REGISTER(Canvas) {
  registry.Add<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("cameraName", &Canvas::cameraName)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("pixelsPerUnit", &Canvas::pixelsPerUnit);
}

}  // namespace engine
