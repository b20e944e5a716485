// Conversions between screen pixels and the plane of a UI rectangle, seen through a camera.
#pragma once
#include "engine/Math.h"

namespace engine {

class Camera;
class RectTransform;

/// Screen positions are pixels from the bottom-left, y up (as pointer events carry them).
class RectTransformUtility {
 public:
  /// The world point where the camera's ray through `screen` meets the rectangle's plane (z of the
  /// rectangle). False, with `world` left unchanged, for a null camera or rectangle or a rectangle
  /// whose transform is degenerate (scale 0); a 2D rectangle is never parallel to the ray otherwise.
  static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screen, Camera* camera, Vector3* world);
  /// Same point in the rectangle's local space (pivot at the origin, canvas pixels under a canvas).
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screen, Camera* camera, Vector2* local);
  /// True when the screen point falls inside the rectangle (edges included); false for a null camera.
  static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screen, Camera* camera);
  /// World -> screen pixels; with a null camera the world x, y are returned as they are.
  static Vector2 WorldToScreenPoint(Camera* camera, Vector3 world);
};

}  // namespace engine
