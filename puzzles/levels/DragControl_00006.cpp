// Level 6's piece: arrival tests against the edge thresholds, a slide to the end place and a step.
#include "puzzles/levels/DragControl_00006.h"

#include <algorithm>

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
      .Field("isGetHelp", &DragControl_00006::isGetHelp)
      .Field("keepClear", &DragControl_00006::keepClear);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

constexpr float kArriveDistance = 1.0f;

/// The world box around a rectangle (the game's pieces are upright).
engine::Rect worldBox(engine::RectTransform* rt) {
  engine::Vector3 c[4];
  rt->GetWorldCorners(c);
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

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
  if (!arrived && keepClear && rectTransform) arrived = !overlap(worldBox(rectTransform), worldBox(keepClear));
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
