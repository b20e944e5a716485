// The pillow: flies to its place while it grows, and completes the level.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Acts when its object starts: the sound "Sounds/Bolum 1- appear", then one sequence that moves it
/// to `end`'s world position over 1 s and scales it to 1 over the same second; when it ends,
/// GameMainControlComplete and "Sounds/Bolum 2- woman oh!", once.
///
/// Scene-settable: "end" (without it the pillow only grows, and still completes).
class PillowMove : public engine::Component {
 public:
  engine::Ref<engine::Transform> end;
  bool isSendComplete = false;

  void Start() override;
};

}  // namespace Velmora
