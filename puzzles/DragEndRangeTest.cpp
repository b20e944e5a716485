// The drop-zone sensor: one broadcast per pointer entry.
#include "puzzles/DragEndRangeTest.h"

#include "framework/MsgCenter.h"

VELMORA_REGISTER(DragEndRangeTest) { registry.Add<Velmora::DragEndRangeTest>("DragEndRangeTest"); }

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void DragEndRangeTest::OnPointerEnter(engine::PointerEventData& /*eventData*/) {
  MsgCenter::Broadcast(MessageEventType::GameMainDragEnterRange);
}

void DragEndRangeTest::OnPointerExit(engine::PointerEventData& /*eventData*/) {}

}  // namespace Velmora
