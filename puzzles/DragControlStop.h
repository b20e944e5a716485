// Base of the draggable pictures that stay where they are dropped (the level 13 sorting pieces).
#pragma once
#include "platform/engine.h"

namespace Velmora {
class DragControlStop;
}
extern "C" void velmoraRegister_DragControlStop(engine::Registry& registry);

namespace Velmora {

/// The same grab and follow as DragControl (through the event's enter camera), but a dropped piece
/// stays where it was let go; a later drag starts from there with a fresh grab offset. Writes
/// "开始拖拽" on every begin drag (ignored ones too) and "结束拖拽" on every end drag to the debug
/// console. Not derived from DragControl.
///
/// Scene-settable: "newParent" (optional: the piece moves under it, keeping its world position, when a
/// drag begins), "isDrag" (default true). Derived scripts register `.Base<DragControlStop>()`; a
/// derived Start must call DragControlStop::Start().
class DragControlStop : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 protected:
  /// World position at start (kept for derived scripts; this base never returns there).
  engine::Vector3 oldPos;
  /// Piece position minus the grabbed world point, for the current drag.
  engine::Vector3 offset;
  engine::Ref<engine::Transform> newParent;

 public:
  bool isDrag = true;
  /// True from an accepted begin drag until the end drag.
  bool isBegin = false;
  /// Free for derived scripts: this base's drop never reads it.
  bool isMoveEnd = false;

 protected:
  /// This object's own rectangle, cached at start. The field hides Component::rectTransform(); call
  /// that by its full name for the live one.
  engine::Ref<engine::RectTransform> rectTransform;

 public:
  bool IsBegin() const { return isBegin; }
  void SetIsBegin(bool value) { isBegin = value; }
  bool IsDrag() const { return isDrag; }
  void SetIsDrag(bool value) { isDrag = value; }
  bool IsMoveEnd() const { return isMoveEnd; }
  void SetIsMoveEnd(bool value) { isMoveEnd = value; }

  /// Pointer entry points: each only hands the event to beginDrag, drag or endDrag.
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void Start() override;
  /// Logs, then ignored while dragging is off or a drag is in progress.
  virtual void beginDrag(engine::PointerEventData& eventData);
  /// Ignored unless dragging is on and a drag was accepted.
  virtual void drag(engine::PointerEventData& eventData);
  /// Logs; isDrag true and isBegin false; the piece stays.
  virtual void endDrag(engine::PointerEventData& eventData);

  friend void ::velmoraRegister_DragControlStop(engine::Registry& registry);
};

}  // namespace Velmora
