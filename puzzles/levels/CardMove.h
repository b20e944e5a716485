// The turned card: appears small, turns upright while it grows, and completes the level.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Acts when its object starts (CardMoveControl shows it): local scale 0.1, the sound "Sounds/Bolum
/// 1- appear", then one sequence that rotates it to (0, 0, 0) over 1 s and scales it to 0.6 over the
/// same second. When the sequence ends, or when the template's animation calls
/// frameEventAnimationEnd (which also logs "动画播放完了"), it broadcasts GameMainControlComplete and
/// plays "Sounds/Bolum 1- man oh!" — once, whichever comes first.
///
/// No scene-settable fields. Template-callable: "frameEventAnimationEnd".
class CardMove : public engine::Component {
 public:
  bool isSendComplete = false;

  void Start() override;
  void frameEventAnimationEnd();

 private:
  void complete();
};

}  // namespace Velmora
