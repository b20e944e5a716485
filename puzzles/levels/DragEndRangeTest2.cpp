// Level 11's pouring zone: a bottle dragged over it pours on its character, from the side it came.
#include "puzzles/levels/DragEndRangeTest2.h"

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "puzzles/levels/RoleControl_00011.h"

// A drag entering this zone is turned into two results: flags on the parent character and a
// broadcast carrying the side and the zone's position. Both depend on isEnter, which starts true
// and is cleared by a range message for another ID. Start has to run first, since it makes the
// subscription that delivers those messages.
VELMORA_REGISTER(DragEndRangeTest2) {
  using Velmora::DragEndRangeTest2;
  registry.Add<DragEndRangeTest2>("DragEndRangeTest2")
      .Field("isOver", &DragEndRangeTest2::isOver)
      .Field("ID", &DragEndRangeTest2::ID);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MoveInDistance;
using Messages::MsgCenter;

void DragEndRangeTest2::Start() {
  uiCamera = engine::Camera::Find("UI Camera");
  listeners_.Add(MessageEventType::GameMainDragEnterRange3, this, &DragEndRangeTest2::OnMsgDragEnterRange3);
}

void DragEndRangeTest2::OnPointerEnter(engine::PointerEventData& eventData) {
  Log::D("拖入 ");
  engine::GameObject* dragged = eventData.pointerDrag.get();
  // Without a dragged object this is a plain hover and must not start pouring.
  if (!isEnter || !dragged) return;
  engine::Transform* character = transform()->parent();
  // The character is flagged before the broadcast, so a listener that looks at it finds isOver
  // already matching this zone.
  if (auto* role = character ? character->GetComponent<RoleControl_00011>() : nullptr) {
    role->SetIsEnter(true);
    role->isOver = isOver;
  }
  // A zone at local x 100 gives Left for an object at 140 and Right for one at 60; equal values
  // give Left.
  MoveInDistance side = transform()->localPosition().x <= dragged->transform()->localPosition().x
                            ? MoveInDistance::Left
                            : MoveInDistance::Right;
  MsgCenter::Broadcast(MessageEventType::GameMainDragEnterRange2, side, transform()->position());
}

void DragEndRangeTest2::OnTriggerEnter2D(engine::Collider2D* other) {
  if (other) Log::D("collision " + other->name());
}

void DragEndRangeTest2::OnMsgDragEnterRange3(int id) {
  // This only ever closes the zone. With ID 1, message 2 closes it and a later message 1 does not
  // reopen it.
  if (id != ID) isEnter = false;
}

}  // namespace Velmora
