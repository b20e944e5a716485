// Level 7's piece: dragged onto a zone; darkens a mark picture as it nears its target height.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Grab and follow through the event's enter camera (the conversion's result is not checked); a drag
/// always begins, but the piece follows only while isDrag. While it follows, an active piece
/// (isGetHelp) tints `imgMark`'s image black, with alpha blackValue × (1 − d / (2 × imgHeight)) where d
/// is its vertical distance to `moveEndPos`, whenever d < 2 × imgHeight (further away the tint is left
/// as it is). imgHeight is the height of the piece's own sprite in world units.
///
/// Success: the zone sensor's GameMainDragEnterRange during this piece's drag (isBegin and
/// isGetHelp) stops the drag and runs moveEnd; the bought answer (GameMainClickHelpReturn) runs moveEnd
/// on every active piece. A release before success glides the piece back to where it started in
/// 1.0 s; it follows the finger again only once it is back. Writes "开始拖拽" and "结束拖拽" to the
/// debug console.
///
/// Scene-settable: "moveEndPos" (left end place; its y is used), "moveEndPos1" (right end place; its
/// x is used), "newParent" (the piece moves under it, keeping its world position, when a drag begins;
/// absent: it keeps its parent), "isGetHelp" (default true), "isDrag" (default true), "imgMark" (an
/// object with an Image), "moon" (shown when the piece has arrived on the left), "blackValue" (darkest
/// alpha of the tint, 0.4). Template-callable: "moveEnd".
class DragControl_00007 : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  /// World position at start: where a release before success glides back to.
  engine::Vector3 oldPos;
  /// Piece position minus the grabbed world point, for the current drag.
  engine::Vector3 offset;
  engine::Ref<engine::Transform> moveEndPos;
  engine::Ref<engine::Transform> moveEndPos1;
  engine::Ref<engine::Transform> newParent;
  bool isGetHelp = true;
  bool isDrag = true;
  /// A drag of this piece is in progress.
  bool isBegin = false;
  /// The success motion has run: releases no longer glide back.
  bool isMoveEnd = false;
  /// This object's own rectangle, cached at start.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::GameObject> imgMark;
  engine::Ref<engine::GameObject> moon;
  /// World units; 0 when the piece has no sprite (then nothing is ever tinted).
  float imgHeight = 0;
  /// Last vertical distance to `moveEndPos` (world units).
  float fDistance = 0;
  float blackValue = 0.4f;

  /// Caches the rectangle and the start place; subscribes to GameMainClickHelpReturn, then
  /// GameMainDragEnterRange; an active piece measures its sprite and logs "height: " and the height.
  void Start() override;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  /// The success motion. Left half (x < 0): fades `imgMark` to alpha 0.4 and moves the piece's y to
  /// `moveEndPos` in 0.5 s, then shows `moon` and hides the piece. Right half: moves its x to
  /// `moveEndPos1` in 0.5 s. Either way GameMainControlStepComplete goes out at once.
  void moveEnd();

  void OnMsgClickHelpReturn();
  void OnMsgDragEnterRange();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
