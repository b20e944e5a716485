// Impact effects: a spark or a dirt puff placed at a hit point, under the scene's "EffectsParent".
#pragma once
#include <string>
#include <vector>

#include "platform/engine.h"
#include "screen/HitEffect.h"
#include "screen/HitType.h"

namespace Velmora {

/// The last one created is the class-level instance; it takes the transform of the object named
/// "EffectsParent" when created. Effects come from "Prefabs/Effects/HitEffects/Effect_Spark03" (tags
/// "enemy" and "player") and "Prefabs/Effects/HitEffects/DirtBulletHit" (every other tag).
class HitEffects : public engine::Component {
 public:
  static constexpr const char* kSparkPath = "Prefabs/Effects/HitEffects/Effect_Spark03";
  static constexpr const char* kDirtPath = "Prefabs/Effects/HitEffects/DirtBulletHit";

  engine::Ref<engine::Transform> HitEffectsParent;
  /// Kept, not read.
  std::vector<HitEffect> effects;

  /// The live instance, or nullptr.
  static HitEffects* Instance() { return _instance.get(); }

  void Awake() override;
  void OnDestroy() override;

  /// An effect at world point `hitPoint`, turned to look along `hitNormal`, under HitEffectsParent.
  /// `hitType` does not change the choice. A template that cannot be loaded or made is logged
  /// ("打击效果未创建成功", yellow) and nothing is placed.
  void PlayEffect(HitType hitType, const std::string& colliderTag, engine::Vector3 hitPoint, engine::Vector3 hitNormal);
  /// The template path PlayEffect uses for a collider tag.
  static const char* TemplateFor(const std::string& colliderTag);

 private:
  static inline engine::Ref<HitEffects> _instance;
};

}  // namespace Velmora
