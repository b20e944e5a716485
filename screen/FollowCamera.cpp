// Trailing the car from behind and above.
#include "screen/FollowCamera.h"

#include "screen/EulerRotation.h"

namespace Velmora {

engine::Vector3 FollowCamera::offsetFromTarget() const {
  // Turns the offset from the target's frame into world axes: with the defaults and a target at
  // yaw 90, {0, 3.35, -7.33} becomes (-7.33, 3.35, 0).
  return RotateByEuler(target->eulerAngles(), {0, startPosY, startPosz});
}

void FollowCamera::Start() {
  engine::GameObject* car = engine::GameObject::FindWithTag("CarPlayer");
  target = car ? car->transform() : nullptr;
  if (!target) return;
  fixenDistance = offsetFromTarget();
  tempPos = target->position() + fixenDistance;
}

void FollowCamera::FixedUpdate() {
  if (!target) return;
  // With isDebug off the offset from Start stays fixed in world axes, so the camera no longer
  // swings round as the target turns.
  if (isDebug) fixenDistance = offsetFromTarget();
  tempPos = target->position() + fixenDistance;
  engine::Vector3 p = transform()->position();
  // A 0.02 s step with moveTime 3 covers 0.06 of the gap; the clamp stops a large moveTime from
  // overshooting the goal.
  float t = engine::Mathf::Clamp(engine::World::fixedDeltaTime * moveTime, 0.0f, 1.0f);
  transform()->SetPosition(p + (tempPos - p) * t);
  engine::Vector3 lookAt = target->position() + engine::Vector3{targetAddX, targetAddY, targetAddZ};
  // Aimed from the position just set, so the view matches this step's move.
  transform()->SetEulerAngles(LookRotationEuler(lookAt - transform()->position()));
}

VELMORA_REGISTER(FollowCamera) { registry.Add<FollowCamera>("FollowCamera"); }

}  // namespace Velmora
