// A camera that trails the object tagged "CarPlayer" from behind and above and looks at it.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// The settings are not scene-set; other code writes them through the accessors. Without a target
/// tagged "CarPlayer" the camera stays where it is.
class FollowCamera : public engine::Component {
 public:
  /// Recompute the offset from the target's orientation every physics step.
  bool isDebug = true;
  /// Height above the target, in the target's frame (units).
  float startPosY = 3.35f;
  /// Distance along the target's forward axis (negative: behind), in units.
  float startPosz = -7.33f;
  engine::Ref<engine::Transform> target;
  /// Look-at point offset from the target, in world axes.
  float targetAddX = 0, targetAddY = 4, targetAddZ = 0;
  engine::Vector3 fixenDistance;
  engine::Vector3 tempPos;
  /// Fraction of the remaining distance covered per second of physics steps (capped at 1 per step).
  float moveTime = 3;
  float view_value = 0, move_speed = 0;

  bool IsDebug() const { return isDebug; }
  void SetIsDebug(bool v) { isDebug = v; }
  float StartPosY() const { return startPosY; }
  void SetStartPosY(float v) { startPosY = v; }
  float StartPosz() const { return startPosz; }
  void SetStartPosz(float v) { startPosz = v; }
  float TargetAddX() const { return targetAddX; }
  void SetTargetAddX(float v) { targetAddX = v; }
  float TargetAddY() const { return targetAddY; }
  void SetTargetAddY(float v) { targetAddY = v; }
  float TargetAddZ() const { return targetAddZ; }
  void SetTargetAddZ(float v) { targetAddZ = v; }
  float MoveTime() const { return moveTime; }
  void SetMoveTime(float v) { moveTime = v; }
  float View_value() const { return view_value; }
  void SetView_value(float v) { view_value = v; }
  float Move_speed() const { return move_speed; }
  void SetMove_speed(float v) { move_speed = v; }

  /// Finds the target and computes the starting offset and goal.
  void Start() override;
  /// Moves towards the goal by clamp(0.02 × moveTime, 0, 1) of the way, then looks at the target.
  void FixedUpdate() override;

 private:
  engine::Vector3 offsetFromTarget() const;
};

}  // namespace Velmora
