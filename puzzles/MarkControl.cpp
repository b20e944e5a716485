// The mark window: follows the finger, holds the hidden picture still, reveals near the target.
#include "puzzles/MarkControl.h"

#include "framework/MsgCenter.h"
#include "puzzles/MarkWindow.h"

// Binds the shared MarkWindow steps to this component's fields. A drag that ends close enough to
// the target and the bought answer's glide meet in controlComplete, and one second later
// controlCompleteAfter reveals the picture and reports the level. Start has to cache the
// rectangles first, because Drag and Glide do nothing to the window while _rt is unset.
VELMORA_REGISTER(MarkControl) {
  using Velmora::MarkControl;
  registry.Add<MarkControl>("MarkControl")
      .Field("mark", &MarkControl::mark)
      .Field("_markImage", &MarkControl::_markImage)
      .Field("_markBlack", &MarkControl::_markBlack)
      .Field("_end", &MarkControl::_end)
      .Field("_imgSource", &MarkControl::_imgSource)
      .Field("rangeFind", &MarkControl::rangeFind)
      .Field("rangeSource", &MarkControl::rangeSource)
      .Field("rangeFindEffectSound", &MarkControl::rangeFindEffectSound)
      .Field("rangeSourceEffectSound", &MarkControl::rangeSourceEffectSound)
      .Method("move", &MarkControl::move)
      .Method("controlCompleteAfter", &MarkControl::controlCompleteAfter);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;
using PlainWindow = MarkWindow<MarkControl>;

void MarkControl::Start() {
  PlainWindow::Cache(*this);
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &MarkControl::move);
}

void MarkControl::OnPointerDown(engine::PointerEventData& /*eventData*/) {}
void MarkControl::OnPointerUp(engine::PointerEventData& /*eventData*/) {}
void MarkControl::OnBeginDrag(engine::PointerEventData& /*eventData*/) {}
void MarkControl::OnEndDrag(engine::PointerEventData& /*eventData*/) {}

// The empty offset puts the window's own position on the pointer, wherever it was grabbed.
void MarkControl::OnDrag(engine::PointerEventData& eventData) { PlainWindow::Drag(*this, eventData, {}); }

void MarkControl::move() { PlainWindow::Glide(*this); }

void MarkControl::controlComplete() { PlainWindow::Complete(*this); }

void MarkControl::controlCompleteAfter() {
  PlainWindow::Reveal(*this);
  // Reveal may run again, for example when the answer is bought after a drag has already
  // completed, but the flag lets the broadcast through once.
  if (!isSendComplete) {
    isSendComplete = true;
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  }
}

}  // namespace Velmora
