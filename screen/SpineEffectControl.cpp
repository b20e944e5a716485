// The celebration skeleton: rebuilt and played once at every enable, its length measured.
#include "screen/SpineEffectControl.h"

namespace Velmora {

void SpineEffectControl::OnEnable() {
  if (!skeletonGraphic) skeletonGraphic = GetComponent<engine::SkeletonGraphic>();
  engine::SkeletonGraphic* graphic = skeletonGraphic.get();
  if (!graphic) return;
  // Set before Initialize, which builds the skeleton with this skin; the true argument forces a
  // rebuild even when one already exists.
  graphic->initialSkinName = "default";
  graphic->Initialize(true);
  // Fetched only after the rebuild, since a state taken earlier would belong to the old skeleton.
  // The false means no looping.
  if (engine::SkeletonAnimationState* state = graphic->animationState())
    state->SetAnimation(BlinkTrack, blinkAnimation, false);
  if (const engine::SkeletonData* data = graphic->skeletonData()) duration = data->AnimationDuration("animation");
}

VELMORA_REGISTER(SpineEffectControl) {
  registry.Add<SpineEffectControl>("SpineEffectControl").Field("blinkAnimation", &SpineEffectControl::blinkAnimation);
}

}  // namespace Velmora
