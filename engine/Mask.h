// Mask: clips the drawing and the hits of its children to its own rectangle (or a rounded part of it).
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera;

/// Needs a RectTransform. Children outside the clipping area are neither drawn nor hit; the object's
/// own graphic (usually an Image) is drawn unless showMaskGraphic is false.
///
/// The clipping area is the rectangle itself, or, when areaSize is not zero, the part of it of that
/// size (canvas pixels) centred areaCenter from the rectangle's centre. cornerRadius rounds the
/// area's corners (a picture frame's). With clipAbove false nothing above the area's top edge is
/// clipped: the game's level container clips the level's picture to its frame, and the question the
/// level asks sits above the frame.
class Mask : public Component {
 public:
  bool showMaskGraphic = true;
  float cornerRadius = 0;
  Vector2 areaCenter;
  Vector2 areaSize;
  bool clipAbove = true;

  /// True when the screen point is inside the clipping area as `camera` sees it (or when the mask
  /// is disabled or inactive, as it then clips nothing).
  bool IsRaycastLocationValid(Vector2 screen, Camera* camera) const;
  /// The clipping area in the rectangle's local coordinates.
  Rect Area() const;
  /// True when `local` (the rectangle's local coordinates) lies inside the clipping area.
  bool Contains(Vector2 local) const;
  /// True when the area is more than the plain rectangle (the drawing clips it in bands then).
  bool Shaped() const { return cornerRadius > 0 || areaSize != Vector2() || !clipAbove; }
};

}  // namespace engine
