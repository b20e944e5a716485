// Mask: clips the drawing and the hits of its children to its own rectangle.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera;

/// Needs a RectTransform. Children outside the rectangle are neither drawn nor hit; the object's own
/// graphic (usually an Image) is drawn unless showMaskGraphic is false.
class Mask : public Component {
 public:
  bool showMaskGraphic = true;
  /// True when the screen point is inside the mask's rectangle as `camera` sees it (or when the mask
  /// is disabled or inactive, as it then clips nothing).
  bool IsRaycastLocationValid(Vector2 screen, Camera* camera) const;
};

}  // namespace engine
