// Level 3's mark window: grab offset on begin drag, follow through the press camera, reveal near the end.
#include "puzzles/levels/MarkControl_00003.h"

#include "framework/MsgCenter.h"
#include "puzzles/GrabFollow.h"
#include "puzzles/MarkWindow.h"

// Runs a draggable window that uncovers a hidden picture when it comes close enough to its target.
// The class holds the state and the engine callbacks, while the Window00003 helpers do the
// caching, dragging, gliding and revealing on that state. OnBeginDrag must come before OnDrag,
// because each drag event uses the offset stored there. A finished drag or glide leads through
// controlComplete to controlCompleteAfter, which reports the level.
VELMORA_REGISTER(MarkControl_00003) {
  using Velmora::MarkControl_00003;
  registry.Add<MarkControl_00003>("MarkControl_00003")
      .Field("mark", &MarkControl_00003::mark)
      .Field("_markImage", &MarkControl_00003::_markImage)
      .Field("_markBlack", &MarkControl_00003::_markBlack)
      .Field("_end", &MarkControl_00003::_end)
      .Field("_imgSource", &MarkControl_00003::_imgSource)
      .Field("rangeFind", &MarkControl_00003::rangeFind)
      .Field("rangeSource", &MarkControl_00003::rangeSource)
      .Field("rangeFindEffectSound", &MarkControl_00003::rangeFindEffectSound)
      .Field("rangeSourceEffectSound", &MarkControl_00003::rangeSourceEffectSound)
      .Field("_nearCue", &MarkControl_00003::_nearCue)
      .Method("move", &MarkControl_00003::move)
      .Method("controlCompleteAfter", &MarkControl_00003::controlCompleteAfter);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;
using Window00003 = MarkWindow<MarkControl_00003>;

namespace {

constexpr float kSettleTime = 0.3f;

}  // namespace

void MarkControl_00003::Start() {
  Window00003::Cache(*this);
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &MarkControl_00003::move);
}

void MarkControl_00003::OnPointerDown(engine::PointerEventData& /*eventData*/) {}
void MarkControl_00003::OnPointerUp(engine::PointerEventData& /*eventData*/) {}
void MarkControl_00003::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  if (!isDrage || !_rt || !_end) return;
  if (_nearCue) _nearCue->SetActive(false);
  float d = engine::Vector2::Distance(_rt->position().xy(), _end->position().xy());
  // Let go with the cat in the light (the glow on), the light settles on it instead of waiting there.
  if (d < rangeFind) Window00003::Glide(*this, kSettleTime);
}

// With the window at x 5.0 and the grab at 4.8 the offset is 0.2, so a finger at 6.0 puts the
// window at 6.2.
void MarkControl_00003::OnBeginDrag(engine::PointerEventData& eventData) {
  // The grabbed point is taken as the conversion leaves it, as the window has always done.
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void MarkControl_00003::OnDrag(engine::PointerEventData& eventData) {
  Window00003::Drag(*this, eventData, offset);
  // Measured after Drag has placed the window, so the cue matches the new position. The comparison
  // is strict: at rangeFind 0.5 a distance of 0.4 shows the cue and exactly 0.5 hides it.
  if (_nearCue && _rt && _end) {
    float d = engine::Vector2::Distance(_rt->position().xy(), _end->position().xy());
    _nearCue->SetActive(d < rangeFind);
  }
}

void MarkControl_00003::move() { Window00003::Glide(*this); }

void MarkControl_00003::controlComplete() { Window00003::Complete(*this); }

void MarkControl_00003::controlCompleteAfter() {
  Window00003::Reveal(*this);
  if (!isSendComplet) {
    // Set before the broadcast, so a listener that leads back here cannot send the message twice.
    isSendComplet = true;
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  }
}

}  // namespace Velmora
