// Level 4's free piece: centre under the finger, a glide to `end` for the bought answer.
#include "puzzles/levels/BoolDrag_00004.h"

#include "platform/tween.h"
#include "puzzles/GrabFollow.h"

VELMORA_REGISTER(BoolDrag_00004) {
  using Velmora::BoolDrag_00004;
  registry.Add<BoolDrag_00004>("BoolDrag_00004").Field("end", &BoolDrag_00004::end);
}

namespace Velmora {

using Messages::MessageEventType;

void BoolDrag_00004::Start() {
  rectTransform = Component::rectTransform();
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &BoolDrag_00004::OnMsgClickHelpReturn);
}

void BoolDrag_00004::OnBeginDrag(engine::PointerEventData& /*eventData*/) { engine::Debug::Log("开始拖拽"); }

void BoolDrag_00004::OnDrag(engine::PointerEventData& eventData) {
  if (!isDrag || !rectTransform) return;
  // No grab offset: the picture's centre goes under the finger.
  rectTransform->SetPosition(PointerInPlane(rectTransform, eventData));
}

void BoolDrag_00004::OnEndDrag(engine::PointerEventData& /*eventData*/) { engine::Debug::Log("结束拖拽"); }

void BoolDrag_00004::OnMsgClickHelpReturn() {
  if (!end) return;
  engine::tween::DOMove(transform(), end->position(), 1.0f).SetLink(this);
}

}  // namespace Velmora
