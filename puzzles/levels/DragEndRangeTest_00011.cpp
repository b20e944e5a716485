// Level 11's contact logger: trigger contacts to the debug log.
#include "puzzles/levels/DragEndRangeTest_00011.h"

#include "framework/Log.h"

// Trigger contacts go straight to the debug log, while a subscription made in Start keeps isEnter
// up to date.
VELMORA_REGISTER(DragEndRangeTest_00011) {
  using Velmora::DragEndRangeTest_00011;
  registry.Add<DragEndRangeTest_00011>("DragEndRangeTest_00011")
      .Field("bottle", &DragEndRangeTest_00011::bottle)
      .Field("isOver", &DragEndRangeTest_00011::isOver)
      .Field("ID", &DragEndRangeTest_00011::ID)
      .Field("endPos", &DragEndRangeTest_00011::endPos);
}

namespace Velmora {

using Messages::MessageEventType;

void DragEndRangeTest_00011::Start() {
  uiCamera = engine::Camera::Find("UI Camera");
  listeners_.Add(MessageEventType::GameMainDragEnterRange3, this, &DragEndRangeTest_00011::OnMsgDragEnterRange3);
}

void DragEndRangeTest_00011::OnPointerEnter(engine::PointerEventData& /*eventData*/) {}
void DragEndRangeTest_00011::OnPointerExit(engine::PointerEventData& /*eventData*/) {}

void DragEndRangeTest_00011::OnTriggerEnter2D(engine::Collider2D* other) {
  // The name is read only from a collider that is present; a null one is passed over without a log
  // line.
  if (other) Log::D("collision " + other->name());
}

void DragEndRangeTest_00011::OnMsgDragEnterRange3(int id) {
  // A message with this ID leaves the flag as it is, so once cleared it stays cleared.
  if (id != ID) isEnter = false;
}

}  // namespace Velmora
