// A hit kind and the effect object kept for it.
#pragma once
#include "platform/engine.h"
#include "screen/HitType.h"

namespace Velmora {

struct HitEffect {
  HitType hitType = HitType::Bullet;
  engine::Ref<engine::GameObject> effect;
};

}  // namespace Velmora
