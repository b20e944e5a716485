// The quarter-turn press: rotation, the character's reaction and one step per finished turn.
#include "puzzles/ClickPoint.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "screen/SpineBlinkPlayer1.h"

// Turns the object by a tween and reports when the tween ends. A press and the help message both
// run rotate, so they have the same effect and the same report.
VELMORA_REGISTER(ClickPoint) {
  using Velmora::ClickPoint;
  registry.Add<ClickPoint>("ClickPoint")
      .Field("rotateTime", &ClickPoint::rotateTime)
      .Field("role", &ClickPoint::role)
      .Method("rotate", &ClickPoint::rotate);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void ClickPoint::Start() { listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &ClickPoint::rotate); }

void ClickPoint::OnPointerDown(engine::PointerEventData& /*eventData*/) { rotate(); }

void ClickPoint::rotate() {
  // The callback uses this, so the tween is linked to the component. The face changes before the
  // broadcast, so listeners run with the new face already requested.
  engine::tween::DORotate(transform(), engine::Vector3(0, 0, -90), rotateTime).SetLink(this).OnComplete([this] {
    if (role) role->Change2Skin2();
    MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
  });
}

}  // namespace Velmora
