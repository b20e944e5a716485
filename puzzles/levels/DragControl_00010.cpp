// Level 10's frog piece: follow, zone entry, glide to its place and the prince.
#include "puzzles/levels/DragControl_00010.h"

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "puzzles/GrabFollow.h"
#include "screen/SoundManager.h"

// Lets the frog follow the pointer until the zone message starts a timed chain. moveEnd glides and
// plays the sound, moveEndAfter swaps frog for prince, and moveEndAfter2 reports the step, each
// scheduling the next. With moveEndPos set, the prince appears about 1.5 s after moveEnd begins
// and the report follows at about 2.5 s.
VELMORA_REGISTER(DragControl_00010) {
  using Velmora::DragControl_00010;
  registry.Add<DragControl_00010>("DragControl_00010")
      .Field("newParent", &DragControl_00010::newParent)
      .Field("moveEndPos", &DragControl_00010::moveEndPos)
      .Field("wangzi", &DragControl_00010::wangzi)
      .Field("effectSoundName", &DragControl_00010::effectSoundName)
      .Method("moveEnd", &DragControl_00010::moveEnd)
      .Method("moveEndAfter", &DragControl_00010::moveEndAfter)
      .Method("moveEndAfter2", &DragControl_00010::moveEndAfter2);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void DragControl_00010::Start() {
  rectTransform = Component::rectTransform();
  listeners_.Add(MessageEventType::GameMainDragEnterRange, this, &DragControl_00010::OnMsgDragEnterRange);
}

void DragControl_00010::OnBeginDrag(engine::PointerEventData& eventData) {
  engine::Debug::Log("开始拖拽");
  isBegin = true;
  // An absent parent would make the frog a scene root, outside its canvas: it stays where it is.
  if (newParent) transform()->SetParent(newParent, true);
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void DragControl_00010::OnDrag(engine::PointerEventData& eventData) {
  if (!isDrag || !rectTransform) return;
  FollowPointer(rectTransform, eventData, offset);
}

void DragControl_00010::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  engine::Debug::Log("结束拖拽");
  isDrag = true;
  isBegin = false;
}

void DragControl_00010::OnMsgDragEnterRange() {
  Log::D("拖入了，指定区域");
  // Stops OnDrag from following, so the pointer and the glide do not both set the position.
  isDrag = false;
  isBegin = false;
  moveEnd();
}

void DragControl_00010::moveEnd() {
  isMoveEnd = true;
  // Ends the whole chain when no place is set: no sound, no prince and no step report.
  if (!moveEndPos) return;
  // The target position is read once, as the glide starts.
  engine::tween::DOMove(transform(), moveEndPos->position(), 1.0f).SetLink(this).OnComplete([this] {
    SoundManager::PlayEffect("Sounds/" + effectSoundName, false);
    VELMORA_INVOKE(moveEndAfter, 0.5f);
  });
}

void DragControl_00010::moveEndAfter() {
  gameObject()->SetActive(false);
  if (wangzi) wangzi->SetActive(true);
  // Scheduled on an object that has just been hidden, so the step report depends on delayed calls
  // still running while it is inactive.
  VELMORA_INVOKE(moveEndAfter2, 1.0f);
}

void DragControl_00010::moveEndAfter2() { MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete); }

}  // namespace Velmora
