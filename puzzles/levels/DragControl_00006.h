// Level 6's piece: pushed out to the left or right edge, where it slides into its end place.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Grab and follow through the event's enter camera (the conversion's result is not checked). The
/// piece is tested on every release and on every zone entry (GameMainDragEnterRange) during its own
/// drag, until it has arrived: on the left half (world x ≤ 0) it has arrived when its x is less
/// than 1.0 right of `dragEnd0`'s x, on the right half when it is less than 1.0 left of
/// `dragEnd1`'s x. An arrived piece stops following, slides its x to the end place of its side
/// (`moveEndPos` left, `moveEndPos1` right) in 0.5 s and reports GameMainControlStepComplete at
/// once; one that has not arrived stays where it was let go and can be dragged again. The bought
/// answer (GameMainClickHelpReturn) slides every active piece (isGetHelp) to its side's end and
/// reports a step for each, also for a piece that had already arrived (the step controller absorbs
/// the extra report). Writes "开始拖拽" and "结束拖拽" to the debug console.
///
/// With `keepClear` set, a piece let go where its rectangle no longer overlaps that one's has
/// arrived too, wherever it is (a cloud pulled down below the sun uncovers it as well as one pushed
/// out by an edge): it drifts out by the edge of its side in the same way.
///
/// Scene-settable: "dragEnd0", "dragEnd1" (thresholds; x used), "moveEndPos", "moveEndPos1" (end
/// places; x used), "newParent" (the piece moves under it, keeping its world position, when a drag
/// begins; absent: it keeps its parent), "isGetHelp" (default true), "keepClear" (rectangle,
/// optional).
class DragControl_00006 : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  /// Piece position minus the grabbed world point, for the current drag.
  engine::Vector3 offset;
  engine::Ref<engine::Transform> dragEnd0;
  engine::Ref<engine::Transform> dragEnd1;
  engine::Ref<engine::Transform> moveEndPos;
  engine::Ref<engine::Transform> moveEndPos1;
  engine::Ref<engine::Transform> newParent;
  bool isGetHelp = true;
  /// What the piece uncovers; optional.
  engine::Ref<engine::RectTransform> keepClear;
  /// The piece follows the finger; cleared for good when it arrives.
  bool isDrag = true;
  /// A drag of this piece is in progress (begun and not yet tested).
  bool isBegin = false;
  /// This object's own rectangle, cached at start.
  engine::Ref<engine::RectTransform> rectTransform;

  /// Caches the rectangle; subscribes to GameMainClickHelpReturn, then GameMainDragEnterRange.
  void Start() override;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  /// Follows while isDrag, whether or not this drag began here.
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  /// The end test above; a missing threshold or end place of the piece's side counts as not arrived,
  /// and a piece that has arrived is not tested again.
  void dragEnterRange();

  void OnMsgClickHelpReturn();
  void OnMsgDragEnterRange();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
