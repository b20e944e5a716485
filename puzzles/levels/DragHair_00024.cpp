// Level 24's hair: the pull that finishes the level mid-drag, and the bought answer's pull.
#include "puzzles/levels/DragHair_00024.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"

// The level can be finished by two routes, the player's pull and the bought answer, and both end
// in finish. The pull is measured on each drag step rather than on release, and the bought answer
// waits for its tween. The shared isSendComplete flag lets whichever route arrives first report
// completion and silences the other.
VELMORA_REGISTER(DragHair_00024) {
  using Velmora::DragHair_00024;
  registry.Add<DragHair_00024>("DragHair_00024")
      .Base<Velmora::DragControl>()
      .Field("moveEndPos", &DragHair_00024::moveEndPos);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

constexpr float kPullDistance = 0.2f;

}  // namespace

void DragHair_00024::Start() {
  DragControl::Start();
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &DragHair_00024::OnMsgClickHelpReturn);
}

void DragHair_00024::drag(engine::PointerEventData& eventData) {
  DragControl::drag(eventData);
  // The base step moves the hair first, so the distance is that of the new position. Exactly 0.2
  // is not enough.
  if (engine::Vector3::Distance(transform()->position(), oldPos) > kPullDistance) {
    isMoveEnd = true;
    finish();
  }
}

void DragHair_00024::OnMsgClickHelpReturn() {
  // With no target to move to, the bought answer still completes the level, at once.
  if (!moveEndPos) {
    finish();
    return;
  }
  // The link ties the tween to this component's life, so the callback does not use a destroyed
  // object.
  engine::tween::DOMoveY(transform(), moveEndPos->position().y, 1.0f).SetLink(this).OnComplete([this] { finish(); });
}

void DragHair_00024::finish() {
  if (isSendComplete) return;
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
}

}  // namespace Velmora
