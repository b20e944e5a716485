// Graphic: canvas lookup, clipping masks and the hit test shared by drawing and pointer events.
#include "engine/Graphic.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Mask.h"
#include "engine/RectTransformUtility.h"
#include "engine/Transform.h"

namespace engine {

// Finds the canvas a graphic belongs to and decides whether a screen point hits it. The nearest
// enabled canvas at or above the object leads to the root canvas, which limits the search for
// masks; a hit must lie in the rectangle and pass each of those masks.
Canvas* Graphic::canvas() const {
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

std::vector<Mask*> Graphic::ClippingMasks() const {
  std::vector<Mask*> out;
  Canvas* c = canvas();
  GameObject* stop = c ? c->rootCanvas()->gameObject() : nullptr;
  // Starts at the parent, so a mask on the graphic's own object is not collected.
  for (GameObject* g = gameObject()->parent(); g; g = g->parent()) {
    for (Mask* m : g->GetComponents<Mask>())
      if (m->isActiveAndEnabled()) out.push_back(m);
    // Tested after collecting, so masks on the root canvas object still count.
    if (g == stop) break;
  }
  return out;
}

bool Graphic::Raycast(Vector2 screen, Camera* camera) const {
  RectTransform* rt = rectTransform();
  if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, screen, camera)) return false;
  for (Mask* m : ClippingMasks())
    if (!m->IsRaycastLocationValid(screen, camera)) return false;
  return true;
}

}  // namespace engine
