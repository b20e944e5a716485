// Placing impact effects.
#include "screen/HitEffects.h"

#include <exception>

#include "framework/Log.h"
#include "screen/EulerRotation.h"

namespace Velmora {

// Places a spark or dirt effect at a point of impact, chosen by the collider's tag alone. Awake
// publishes the instance and looks up the parent once; PlayEffect then loads, instantiates, places
// and turns the effect, and attaches it if that parent was found.
void HitEffects::Awake() {
  _instance = this;
  engine::GameObject* parent = engine::GameObject::Find("EffectsParent");
  HitEffectsParent = parent ? parent->transform() : nullptr;
}

void HitEffects::OnDestroy() {
  // When a newer component has already replaced this one, its registration must survive this
  // destruction.
  if (_instance.get() == this) _instance = nullptr;
}

const char* HitEffects::TemplateFor(const std::string& colliderTag) {
  return colliderTag == "enemy" || colliderTag == "player" ? kSparkPath : kDirtPath;
}

void HitEffects::PlayEffect(HitType, const std::string& colliderTag, engine::Vector3 hitPoint,
                            engine::Vector3 hitNormal) {
  engine::GameObject* effect = nullptr;
  try {
    if (auto t = engine::Resources::Load<engine::Template>(TemplateFor(colliderTag))) effect = engine::Instantiate(*t);
  } catch (const std::exception& e) {
    // A throw leaves effect null, so it ends in the same early return as a failed load.
    Log::W(std::string(TemplateFor(colliderTag)) + ": " + e.what());
  }
  if (!effect) {
    Log::DY("打击效果未创建成功");
    return;
  }
  effect->transform()->SetPosition(hitPoint);
  effect->transform()->SetLocalEulerAngles(LookRotationEuler(hitNormal));
  if (HitEffectsParent) effect->transform()->SetParent(HitEffectsParent.get(), true);
}

VELMORA_REGISTER(HitEffects) { registry.Add<HitEffects>("HitEffects"); }

}  // namespace Velmora
