// Kinds of hit an impact effect can stand for.
#pragma once

namespace Velmora {

enum class HitType { Bullet = 1, Cannonball = 2, Axe = 4 };

}  // namespace Velmora
