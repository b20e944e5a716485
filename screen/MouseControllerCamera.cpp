// Mouse pan and zoom for developers.
#include "screen/MouseControllerCamera.h"

#include "screen/EulerRotation.h"

namespace Velmora {

// While mouse button 1 is held, turns wheel and mouse movement into steps along the camera's own
// axes, using the rotation read at the start of the frame.
void MouseControllerCamera::Update() {
  if (!engine::Input::GetMouseButton(1)) return;
  engine::Vector3 euler = transform()->eulerAngles();
  float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
  if (wheel != 0) transform()->Translate(RotateByEuler(euler, {0, 0, wheel * engine::Time::deltaTime() * view_value}));
  // Unlike the wheel step, this is not scaled by frame time: with move_speed 0.5, an axis value of
  // 2 gives x = -1.
  float x = -engine::Input::GetAxis("Mouse X") * move_speed;
  float y = -engine::Input::GetAxis("Mouse Y") * move_speed;
  transform()->Translate(RotateByEuler(euler, {x, 0, 0}));
  transform()->Translate(RotateByEuler(euler, {0, y, 0}));
}

VELMORA_REGISTER(MouseControllerCamera) { registry.Add<MouseControllerCamera>("MouseControllerCamera"); }

}  // namespace Velmora
