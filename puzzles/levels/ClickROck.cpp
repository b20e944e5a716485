// Level 10's tap rock: slide aside, then the frog hops.
#include "puzzles/levels/ClickROck.h"

#include "platform/tween.h"
#include "puzzles/levels/FrogControl.h"

// Turns a tap into a sideways tween whose completion callback starts the frog; the help message
// takes the same tween through move2, which has no callback.
VELMORA_REGISTER(ClickROck) {
  using Velmora::ClickROck;
  registry.Add<ClickROck>("ClickROck")
      .Field("frog", &ClickROck::frog)
      .Field("moveEndPos", &ClickROck::moveEndPos)
      .Method("move", &ClickROck::move)
      .Method("move2", &ClickROck::move2);
}

namespace Velmora {

using Messages::MessageEventType;

void ClickROck::Start() { listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &ClickROck::move2); }

void ClickROck::OnPointerClick(engine::PointerEventData& /*eventData*/) { move(); }

void ClickROck::move() {
  if (!moveEndPos) return;
  // Only x is tweened, so the rock keeps its height; frog is tested inside the callback, when the
  // slide has ended.
  engine::tween::DOMoveX(transform(), moveEndPos->position().x, 0.5f).SetLink(this).OnComplete([this] {
    if (frog) frog->Move();
  });
}

void ClickROck::move2() {
  if (moveEndPos) engine::tween::DOMoveX(transform(), moveEndPos->position().x, 0.5f).SetLink(this);
}

}  // namespace Velmora
