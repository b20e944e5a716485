// Level 10's frog piece: dragged onto the zone, it glides to its place and turns into the prince.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Grab and follow through the event's enter camera (the conversion's result is not checked); the
/// frog follows while isDrag and stays where it is dropped. Any GameMainDragEnterRange (the zone
/// sensor saw the pointer come in, with or without a drag) logs "拖入了，指定区域", stops the drag
/// and runs moveEnd: a 1.0 s glide to `moveEndPos`, then the sound effectSoundName; 0.5 s later the
/// frog is hidden and `wangzi` shown, and 1.0 s after that GameMainControlStepComplete is reported.
/// It does not react to the bought answer (the frog's FrogControl solves that). Writes "开始拖拽" and
/// "结束拖拽" to the debug console.
///
/// Scene-settable: "newParent" (the frog moves under it, keeping its world position, when a drag
/// begins; absent: it keeps its parent), "moveEndPos", "wangzi" (the prince), "effectSoundName" (name
/// under "Sounds/"). Template-callable: "moveEnd", "moveEndAfter", "moveEndAfter2".
class DragControl_00010 : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  /// Frog position minus the grabbed world point, for the current drag.
  engine::Vector3 offset;
  engine::Ref<engine::Transform> newParent;
  engine::Ref<engine::Transform> moveEndPos;
  bool isDrag = true;
  bool isBegin = false;
  /// The success motion has run (kept; nothing reads it).
  bool isMoveEnd = false;
  /// This object's own rectangle, cached at start.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::GameObject> wangzi;
  std::string effectSoundName;

  /// Caches the rectangle; subscribes to GameMainDragEnterRange.
  void Start() override;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  /// Allows following again; the frog stays where it was dropped.
  void OnEndDrag(engine::PointerEventData& eventData) override;

  /// The glide, the sound and the scheduled change into the prince. Nothing moves without
  /// `moveEndPos`.
  void moveEnd();
  /// Hides the frog, shows the prince; schedules moveEndAfter2 1.0 s later.
  void moveEndAfter();
  /// GameMainControlStepComplete.
  void moveEndAfter2();

  void OnMsgDragEnterRange();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
