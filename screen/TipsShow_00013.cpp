// Answer mode of level 13: pieces on their markers in the copy; the bought answer glides them there.
#include "screen/TipsShow_00013.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

VELMORA_REGISTER(TipsShow_00013) { registry.Add<TipsShow_00013>("TipsShow_00013").Base<TipsShow>(); }

void TipsShow_00013::Show() {
  // The scale comes first because it moves pieces and markers alike; the world positions copied
  // below are then those of the shrunken copy.
  transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  if (!controls) return;
  for (int i = controls->childCount() - 1; i >= 0; --i) {
    engine::Transform* slot = controls->GetChild(i);
    // Child 0 is the piece and child 1 its marker, so a slot lacking either is passed over.
    if (slot->childCount() < 2) continue;
    slot->GetChild(0)->SetPosition(slot->GetChild(1)->position());
  }
}

void TipsShow_00013::Start() {
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &TipsShow_00013::OnMsgClickHelpReturn);
}

void TipsShow_00013::OnMsgClickHelpReturn() {
  if (!controls) return;
  for (int i = controls->childCount() - 1; i >= 0; --i) {
    engine::Transform* slot = controls->GetChild(i);
    if (slot->childCount() < 2) continue;
    // The link ties each glide to this component's lifetime, so its callback does not run on a
    // destroyed object.
    engine::tween::DOMove(slot->GetChild(0), slot->GetChild(1)->position(), 1.0f).SetLink(this).OnComplete([this] {
      onGlideEnd();
    });
  }
}

void TipsShow_00013::onGlideEnd() {
  // Each piece's glide ends here, so with three pieces this runs three times and only the first
  // broadcasts. The flag is set before the broadcast, so a listener cannot cause a second one.
  if (isSendComplete) return;
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
}

}  // namespace Velmora
