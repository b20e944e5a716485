// Euler rotation helpers for the cameras and hit effects.
#include "screen/EulerRotation.h"

#include <cmath>

namespace Velmora {

namespace {
constexpr float kRad = engine::Mathf::PI / 180.0f;
constexpr float kDeg = 180.0f / engine::Mathf::PI;
}  // namespace

// The order of the three turns matters, as each works on the previous result. Euler {0, 90, 0}
// takes (0, 0, 1) to (1, 0, 0); {90, 0, 0} takes it to (0, -1, 0), so a positive x angle tips
// forward down.
engine::Vector3 RotateByEuler(engine::Vector3 euler, engine::Vector3 v) {
  float cz = std::cos(euler.z * kRad), sz = std::sin(euler.z * kRad);
  engine::Vector3 a{v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
  float cx = std::cos(euler.x * kRad), sx = std::sin(euler.x * kRad);
  engine::Vector3 b{a.x, a.y * cx - a.z * sx, a.y * sx + a.z * cx};
  float cy = std::cos(euler.y * kRad), sy = std::sin(euler.y * kRad);
  return {b.x * cy + b.z * sy, b.y, -b.x * sy + b.z * cy};
}

engine::Vector3 LookRotationEuler(engine::Vector3 direction) {
  float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  if (flat == 0 && direction.y == 0) return {};
  // y is negated because a positive x angle looks down: (0, 1, 0) has flat 0 and gives an x angle
  // of -90 with y 0.
  return {std::atan2(-direction.y, flat) * kDeg, std::atan2(direction.x, direction.z) * kDeg, 0};
}

}  // namespace Velmora
