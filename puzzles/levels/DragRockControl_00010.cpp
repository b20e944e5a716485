// Level 10's rock: a drag that moves it starts the frog's hops once.
#include "puzzles/levels/DragRockControl_00010.h"

#include "platform/tween.h"
#include "puzzles/GrabFollow.h"
#include "puzzles/levels/FrogControl.h"

// The rock follows the pointer between an accepted begin and its release, and the release decides
// whether the frog starts hopping. OnBeginDrag stores the start position and the grab offset that
// the later handlers use, with isBegin marking the drag as running. The bought answer slides the
// rock by tween and leaves these drag fields alone.
VELMORA_REGISTER(DragRockControl_00010) {
  using Velmora::DragRockControl_00010;
  registry.Add<DragRockControl_00010>("DragRockControl_00010")
      .Field("frog", &DragRockControl_00010::frog)
      .Field("moveEndPos", &DragRockControl_00010::moveEndPos)
      .Field("newParent", &DragRockControl_00010::newParent)
      .Field("isDrag", &DragRockControl_00010::isDrag);
}

namespace Velmora {

using Messages::MessageEventType;

namespace {

constexpr float kMovedDistance = 0.1f;

}  // namespace

void DragRockControl_00010::Start() {
  oldPos = transform()->position();
  rectTransform = Component::rectTransform();
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &DragRockControl_00010::OnMsgClickHelpReturn);
}

void DragRockControl_00010::OnBeginDrag(engine::PointerEventData& eventData) {
  engine::Debug::Log("开始拖拽");
  // Refusing a second begin keeps oldPos and offset from being replaced in the middle of a drag.
  if (!isDrag || isBegin) return;
  oldPos = transform()->position();
  isBegin = true;
  if (newParent) transform()->SetParent(newParent, true);
  // The offset keeps the grabbed point under the pointer; without it the rock would jump when
  // first moved.
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void DragRockControl_00010::OnDrag(engine::PointerEventData& eventData) {
  if (!isDrag || !isBegin || !rectTransform) return;
  FollowPointer(rectTransform, eventData, offset);
}

void DragRockControl_00010::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  engine::Debug::Log("结束拖拽");
  isDrag = true;
  isBegin = false;
  if (isJump) return;
  // Distance counts from this drag's start, so separate drags don't add up: two of 0.06 each start
  // nothing, one of 0.15 does. Depth is ignored.
  if (engine::Vector2::Distance(transform()->position().xy(), oldPos.xy()) > kMovedDistance) {
    // The flag is set even when no frog is assigned, so later releases return early.
    isJump = true;
    if (frog) frog->Move();
  }
}

void DragRockControl_00010::OnMsgClickHelpReturn() {
  if (moveEndPos) engine::tween::DOMoveX(transform(), moveEndPos->position().x, 0.5f).SetLink(this);
}

}  // namespace Velmora
