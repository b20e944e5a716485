// Level 10's tap rock: a tap slides it aside and sets the frog hopping.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class FrogControl;

/// Needs a raycast-target graphic on its object (or below it) to be tapped. Every tap slides the
/// rock's world x to `moveEndPos`'s world x in 0.5 s and, when the slide ends, starts the frog's hops
/// (FrogControl::Move); there is no once-only guard. The bought answer (GameMainClickHelpReturn) makes
/// the same slide with nothing after it (the frog solves the bought answer itself).
///
/// Scene-settable: "frog" (the frog's FrogControl), "moveEndPos". Template-callable: "move", "move2".
class ClickROck : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<FrogControl> frog;
  engine::Ref<engine::Transform> moveEndPos;

  /// Subscribes to GameMainClickHelpReturn.
  void Start() override;

  void OnPointerClick(engine::PointerEventData& eventData) override;

  /// The slide, then the hops.
  void move();
  /// The slide alone.
  void move2();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
