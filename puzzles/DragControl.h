// Base of the draggable pictures that glide back to their starting place when dropped somewhere useless.
#pragma once
#include "platform/engine.h"

namespace Velmora {
class DragControl;
}
extern "C" void velmoraRegister_DragControl(engine::Registry& registry);

namespace Velmora {

/// The picture follows the finger keeping the grabbed point under it (converted through the event's
/// enter camera onto the plane of the picture's rectangle). Released without isMoveEnd, it glides back
/// to where it started in 0.5 s; no new drag begins until it is back.
///
/// Scene-settable: "newParent" (optional: the picture moves under it, keeping its world position, when
/// a drag begins, and stays there), "isDrag" (default true). Level scripts derive from it, register
/// `.Base<DragControl>()`, and set isMoveEnd once the picture is in its place. A derived Start must
/// call DragControl::Start() (it records the return place).
class DragControl : public engine::Component,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
 protected:
  /// World position at start: where a useless drop glides back to.
  engine::Vector3 oldPos;
  /// Picture position minus the grabbed world point, for the current drag.
  engine::Vector3 offset;
  engine::Ref<engine::Transform> newParent;

 public:
  bool isDrag = true;
  /// True from an accepted begin drag until the glide back ends (or the drop, once placed).
  bool isBegin = false;
  /// Set by a derived script when the picture has reached its place: drops no longer glide back.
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
  /// Ignored while dragging is off or a drag (or its glide back) is in progress.
  virtual void beginDrag(engine::PointerEventData& eventData);
  /// Ignored unless dragging is on and a drag was accepted.
  virtual void drag(engine::PointerEventData& eventData);
  /// Glides back to oldPos unless isMoveEnd; isDrag true and isBegin false when the glide ends.
  virtual void endDrag(engine::PointerEventData& eventData);

  friend void ::velmoraRegister_DragControl(engine::Registry& registry);
};

}  // namespace Velmora
