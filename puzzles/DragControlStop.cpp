// The stay-where-dropped drag: grab and follow through the enter camera, no return.
#include "puzzles/DragControlStop.h"

#include "puzzles/GrabFollow.h"

// Moves a piece with the pointer and leaves it where it is released. beginDrag opens the drag and
// records the grab offset, drag needs both the open flag and the rectangle cached by Start, and
// endDrag closes it at once, so the next grab can follow immediately.
VELMORA_REGISTER(DragControlStop) {
  using Velmora::DragControlStop;
  registry.Add<DragControlStop>("DragControlStop")
      .Field("newParent", &DragControlStop::newParent)
      .Field("isDrag", &DragControlStop::isDrag);
}

namespace Velmora {

void DragControlStop::OnBeginDrag(engine::PointerEventData& eventData) { beginDrag(eventData); }
void DragControlStop::OnDrag(engine::PointerEventData& eventData) { drag(eventData); }
void DragControlStop::OnEndDrag(engine::PointerEventData& eventData) { endDrag(eventData); }

void DragControlStop::Start() {
  oldPos = transform()->position();
  rectTransform = Component::rectTransform();
}

void DragControlStop::beginDrag(engine::PointerEventData& eventData) {
  engine::Debug::Log("开始拖拽");
  // A second begin during an open drag is refused, which keeps the parent and the offset of the
  // first.
  if (!isDrag || isBegin) return;
  isBegin = true;
  if (newParent) transform()->SetParent(newParent, true);
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void DragControlStop::drag(engine::PointerEventData& eventData) {
  if (!isDrag || !isBegin || !rectTransform) return;
  FollowPointer(rectTransform, eventData, offset);
}

void DragControlStop::endDrag(engine::PointerEventData& /*eventData*/) {
  engine::Debug::Log("结束拖拽");
  // Dragging is switched back on by every drop, so a script that wants the piece locked must clear
  // isDrag after this runs.
  isDrag = true;
  isBegin = false;
}

}  // namespace Velmora
