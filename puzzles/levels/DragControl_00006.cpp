// Level 6's piece: arrival tests against the edge thresholds, a slide to the end place and a step.
#include "puzzles/levels/DragControl_00006.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "puzzles/GrabFollow.h"

VELMORA_REGISTER(DragControl_00006) {
  using Velmora::DragControl_00006;
  registry.Add<DragControl_00006>("DragControl_00006")
      .Field("dragEnd0", &DragControl_00006::dragEnd0)
      .Field("dragEnd1", &DragControl_00006::dragEnd1)
      .Field("moveEndPos", &DragControl_00006::moveEndPos)
      .Field("moveEndPos1", &DragControl_00006::moveEndPos1)
      .Field("newParent", &DragControl_00006::newParent)
      .Field("isGetHelp", &DragControl_00006::isGetHelp);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

constexpr float kArriveDistance = 1.0f;

}  // namespace

void DragControl_00006::Start() {
  rectTransform = Component::rectTransform();
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &DragControl_00006::OnMsgClickHelpReturn);
  listeners_.Add(MessageEventType::GameMainDragEnterRange, this, &DragControl_00006::OnMsgDragEnterRange);
}

void DragControl_00006::OnBeginDrag(engine::PointerEventData& eventData) {
  engine::Debug::Log("开始拖拽");
  isBegin = true;
  // An absent parent would make the piece a scene root, outside its canvas: it stays where it is.
  if (newParent) transform()->SetParent(newParent, true);
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void DragControl_00006::OnDrag(engine::PointerEventData& eventData) {
  if (!isDrag || !rectTransform) return;
  FollowPointer(rectTransform, eventData, offset);
}

void DragControl_00006::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  engine::Debug::Log("结束拖拽");
  isBegin = false;
  dragEnterRange();
}

void DragControl_00006::OnMsgDragEnterRange() {
  if (!isBegin || !isGetHelp) return;
  isBegin = false;
  dragEnterRange();
}

void DragControl_00006::dragEnterRange() {
  isBegin = false;
  // A placed piece is not placed again: the release that ends the drag in which the zone placed it,
  // or any later gesture on it, would otherwise report one more step each time.
  if (!isDrag) return;
  float x = transform()->position().x;
  bool arrived = false;
  engine::Transform* end = nullptr;
  if (x <= 0) {
    arrived = dragEnd0 && x - dragEnd0->position().x < kArriveDistance;
    end = moveEndPos;
  } else {
    arrived = dragEnd1 && dragEnd1->position().x - x < kArriveDistance;
    end = moveEndPos1;
  }
  if (!arrived || !end) return;
  isDrag = false;
  engine::tween::DOMoveX(transform(), end->position().x, 0.5f).SetLink(this);
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
}

void DragControl_00006::OnMsgClickHelpReturn() {
  if (!isGetHelp) return;
  engine::Transform* end = transform()->position().x < 0 ? moveEndPos.get() : moveEndPos1.get();
  if (end) engine::tween::DOMoveX(transform(), end->position().x, 0.5f).SetLink(this);
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
}

}  // namespace Velmora
