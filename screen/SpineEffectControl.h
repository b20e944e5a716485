// A one-shot skeletal animation (the pass view's celebration) and the length of its "animation".
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/skeleton.h"

namespace Velmora {

/// On an object with a SkeletonGraphic. Scene-settable: "blinkAnimation" (the animation played on
/// track 1 at every enable). Each enable rebuilds the skeleton with the "default" skin, plays
/// blinkAnimation once and measures the data's animation named "animation". Without a SkeletonGraphic
/// it does nothing and duration stays as it was.
class SpineEffectControl : public engine::Component {
 public:
  static constexpr int BlinkTrack = 1;
  std::string blinkAnimation = "animation";
  engine::Ref<engine::SkeletonGraphic> skeletonGraphic;
  /// Seconds: length of the data's animation named "animation" (0 when it has none).
  float duration = 0;

  float Duration() const { return duration; }

  void OnEnable() override;
};

}  // namespace Velmora
