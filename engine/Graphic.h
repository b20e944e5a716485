// Graphic: base of everything a canvas draws (Image, Text): tint, raycast target, its canvas.
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera;
class Canvas;
class Mask;
class RectTransform;

/// Needs a RectTransform on its object and a Canvas above it to be drawn or hit.
class Graphic : public Component {
 public:
  /// Tint; alpha 0 hides the graphic but it still takes hits while it is a raycast target.
  Color color = Color::white();
  /// Takes pointer hits (and hides what is below). Image: true by default; Text: false.
  bool raycastTarget = true;

  /// The nearest enabled canvas at or above this object; nullptr outside any canvas.
  Canvas* canvas() const;
  /// The enabled masks on active ancestors (not this object) up to the root canvas, nearest first:
  /// the graphic is drawn and hit only inside all of their rectangles.
  std::vector<Mask*> ClippingMasks() const;
  /// Hit test as the event system does it: own rectangle and every clipping mask, through `camera`.
  bool Raycast(Vector2 screen, Camera* camera) const;
};

}  // namespace engine
