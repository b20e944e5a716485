// The glide-back drag: grab and follow through the enter camera, return tween on a useless drop.
#include "puzzles/DragControl.h"

#include "platform/tween.h"
#include "puzzles/GrabFollow.h"

// Moves a picture with the pointer and tweens it back after a drop unless it has been marked as
// placed. The event handlers go through virtual steps that a derived class can replace, and
// isBegin links them: beginDrag sets it, drag requires it and the end of the glide clears it.
VELMORA_REGISTER(DragControl) {
  using Velmora::DragControl;
  registry.Add<DragControl>("DragControl")
      .Field("newParent", &DragControl::newParent)
      .Field("isDrag", &DragControl::isDrag);
}

namespace Velmora {

void DragControl::OnBeginDrag(engine::PointerEventData& eventData) { beginDrag(eventData); }
void DragControl::OnDrag(engine::PointerEventData& eventData) { drag(eventData); }
void DragControl::OnEndDrag(engine::PointerEventData& eventData) { endDrag(eventData); }

void DragControl::Start() {
  oldPos = transform()->position();
  rectTransform = Component::rectTransform();
}

void DragControl::beginDrag(engine::PointerEventData& eventData) {
  if (!isDrag || isBegin) return;
  isBegin = true;
  if (newParent) transform()->SetParent(newParent, true);
  // Measured once per accepted drag; drag reuses it, so the picture does not jump to centre on the
  // pointer.
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void DragControl::drag(engine::PointerEventData& eventData) {
  if (!isDrag || !isBegin || !rectTransform) return;
  FollowPointer(rectTransform, eventData, offset);
}

void DragControl::endDrag(engine::PointerEventData& /*eventData*/) {
  if (isMoveEnd) return;
  // isBegin is cleared only in the callback, so a grab during the 0.5 s glide is refused and
  // cannot compete with the tween.
  engine::tween::DOMove(transform(), oldPos, 0.5f).SetLink(this).SetReplaceable().OnComplete([this] {
    isDrag = true;
    isBegin = false;
  });
}

}  // namespace Velmora
