// Rotations by Euler angles in degrees (z first, then x, then y, as the game's cameras expect).
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// `v` turned by the Euler angles `euler` (degrees): about z, then x, then y, in world axes.
engine::Vector3 RotateByEuler(engine::Vector3 euler, engine::Vector3 v);
/// Euler angles (degrees, no roll) of an object whose forward axis (+z) points along `direction`
/// with world y up; zero angles for a zero direction.
engine::Vector3 LookRotationEuler(engine::Vector3 direction);

}  // namespace Velmora
