// Orthographic camera: what part of the world the screen shows, and screen <-> world conversion.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class World;

/// A ray in world space; `direction` has unit length.
struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Looks along +z from its transform's position; rotation is ignored (2D). Screen coordinates are
/// pixels of engine::Screen with the origin at the bottom-left and y up; the camera always covers the
/// whole screen.
class Camera : public Component {
 public:
  /// Half the visible height, in world units (the "UI Camera" has 4.8: 9.6 units top to bottom).
  float orthographicSize = 5.0f;
  /// Cameras draw in increasing depth; a canvas seen by a deeper camera is on top of the others.
  float depth = 0.0f;
  Color backgroundColor{0, 0, 0, 1};
  /// Distance from the camera to the start of a ray from ScreenPointToRay.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  /// Screen width / height.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  /// Screen pixels (z: distance in front of the camera) -> world point; z becomes camera z + screen z.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// World point -> screen pixels; z is the distance in front of the camera (world z - camera z).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// Viewport: (0,0) bottom-left to (1,1) top-right.
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  /// A ray along +z through the screen point, starting on the near plane.
  Ray ScreenPointToRay(Vector2 screen) const;

  /// The enabled camera on an active object tagged "MainCamera", else the first enabled camera in
  /// scene order; nullptr when there is none.
  static Camera* main();
  /// The first enabled camera whose object has this name ("UI Camera"); nullptr when absent.
  static Camera* Find(const std::string& name);
  /// Every enabled camera on an active object, in scene order.
  static std::vector<Camera*> allCameras();
  /// The same three lookups in a given world, current or not.
  static Camera* main(const World& world);
  static Camera* Find(const std::string& name, const World& world);
  static std::vector<Camera*> allCameras(const World& world);
};

}  // namespace engine
