// Level 4's free piece: follows the finger wherever it goes; the bought answer glides it to its place.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// The piece's centre goes straight under the finger (no grab offset), converted in the plane of its
/// rectangle through the event's enter camera; it stays wherever it is dropped. It reports nothing
/// itself: the level's trigger target (ColliderTest_0004) completes the level when the piece enters
/// it, and the bought answer (GameMainClickHelpReturn) glides the piece to `end` in 1.0 s, which in
/// the level's template lies inside that target. Writes "开始拖拽" and "结束拖拽" to the debug
/// console at the start and end of every drag.
///
/// Scene-settable: "end" (where the bought answer puts the piece; without it the answer moves
/// nothing).
class BoolDrag_00004 : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  engine::Ref<engine::Transform> end;
  /// The piece follows the finger; nothing in the level turns it off.
  bool isDrag = true;
  /// This object's own rectangle, cached at start.
  engine::Ref<engine::RectTransform> rectTransform;

  /// Caches the rectangle and subscribes to GameMainClickHelpReturn.
  void Start() override;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  /// The bought answer: a 1.0 s glide of the world position to `end`; nothing follows.
  void OnMsgClickHelpReturn();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
