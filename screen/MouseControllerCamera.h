// Developer camera: pan and zoom with the mouse while the right button is held.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Not scene-set: view_value (zoom speed) and move_speed (pan speed) start at 0, so the camera does
/// not move until code writes them through View_value / Move_speed.
class MouseControllerCamera : public engine::Component {
 public:
  float view_value = 0;
  float move_speed = 0;
  bool isMouseRightDown = false;
  engine::Vector3 viewVector3;
  engine::Vector3 transPosVector3;

  float View_value() const { return view_value; }
  void SetView_value(float v) { view_value = v; }
  float Move_speed() const { return move_speed; }
  void SetMove_speed(float v) { move_speed = v; }

  /// With the right button held: the wheel moves along the camera's forward axis (× frame time ×
  /// view_value); mouse motion pans against the hand on the camera's own x and y axes (× move_speed).
  void Update() override;
};

}  // namespace Velmora
