// Level 10's rock: dragging it away sets the frog hopping, once per level.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class FrogControl;

/// Grab and follow through the event's enter camera (the conversion's result is not checked). A drag
/// begins only while isDrag and no other drag of the rock is in progress; the rock stays where it is
/// dropped. The first release that leaves the rock more than 0.1 world units (x-y) from where that
/// drag began sets isJump and starts the frog's hops (FrogControl::Move); later drags never start
/// them again. The bought answer (GameMainClickHelpReturn) slides the rock's x to `moveEndPos` in
/// 0.5 s and nothing more (the frog solves the bought answer itself). Writes "开始拖拽" (for every
/// begin, ignored ones too) and "结束拖拽" to the debug console.
///
/// Scene-settable: "frog" (the frog's FrogControl), "moveEndPos", "newParent" (optional: the rock
/// moves under it, keeping its world position, when a drag begins), "isDrag" (default true).
class DragRockControl_00010 : public engine::Component,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
 public:
  engine::Ref<FrogControl> frog;
  engine::Ref<engine::Transform> moveEndPos;
  /// The hops have been started.
  bool isJump = false;
  /// World position where the current drag began.
  engine::Vector3 oldPos;
  /// Rock position minus the grabbed world point, for the current drag.
  engine::Vector3 offset;
  engine::Ref<engine::Transform> newParent;
  bool isDrag = true;
  bool isBegin = false;
  /// Kept for the template's and other scripts' use; the rock never reads it.
  bool isMoveEnd = false;
  /// This object's own rectangle, cached at start.
  engine::Ref<engine::RectTransform> rectTransform;

  bool IsBegin() const { return isBegin; }
  void SetIsBegin(bool value) { isBegin = value; }
  bool IsDrag() const { return isDrag; }
  void SetIsDrag(bool value) { isDrag = value; }
  bool IsMoveEnd() const { return isMoveEnd; }
  void SetIsMoveEnd(bool value) { isMoveEnd = value; }

  /// Records the start place, caches the rectangle; subscribes to GameMainClickHelpReturn.
  void Start() override;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  void OnMsgClickHelpReturn();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
