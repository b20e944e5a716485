// Pointer event record, raycast hit and the handler interfaces a component implements to get events.
#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

/// One graphic under a screen point.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;
  /// The camera of the graphic's canvas.
  Ref<Camera> camera;
  /// Where the camera's ray meets the graphic's plane.
  Vector3 worldPosition;
  Vector2 screenPosition;
  /// Position in the draw order of all graphics (higher is drawn later, i.e. on top).
  int depth = -1;
  bool isValid() const { return gameObject.get() != nullptr; }
};

enum class PointerButton { Left, Right, Middle };

/// The state of one pointer, handed to every handler. Screen positions are pixels from the bottom-
/// left, y up. Handlers may read and `Use()` it; the event system owns it and rewrites it per event.
class PointerEventData {
 public:
  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  /// Movement since the previous event of this pointer.
  Vector2 delta;
  /// Where the current press began.
  Vector2 pressPosition;
  /// Camera of the canvas under the pointer (convert `position` through it). When the pointer is over
  /// nothing it keeps the last camera that saw it, so a fast drag that outruns its picture still
  /// converts through the UI camera instead of failing.
  Ref<Camera> enterEventCamera;
  /// Camera of the canvas of the object that was hit when the press began.
  Ref<Camera> pressEventCamera;
  /// The topmost hit object now (not necessarily the one with the handler).
  Ref<GameObject> pointerEnter;
  /// The object that got the down event (the nearest down handler, else the nearest click handler).
  Ref<GameObject> pointerPress;
  /// The object hit when the press began.
  Ref<GameObject> rawPointerPress;
  /// The object that gets the drag events (the nearest drag handler at the press).
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// Objects that got enter and not yet exit, in the order they were entered.
  std::vector<Ref<GameObject>> hovered;
  bool eligibleForClick = false;
  /// True from begin drag until end drag.
  bool dragging = false;
  /// Presses on the same object within 0.3 s count up (double tap = 2).
  int clickCount = 0;
  double clickTime = 0;
  bool used = false;

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

/// Marker base of the handler interfaces.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

// A component inherits the interfaces of the events it wants: class DragControl : public Component,
// public IBeginDragHandler, public IDragHandler, public IEndDragHandler { ... }. Handlers are called
// from the pointer stage of the frame, only while the component is enabled and its object active. A
// handler may destroy, deactivate, move or create objects; the dispatch re-checks every target.

class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
/// Released while dragging: sent to the nearest drop handler of the object under the pointer.
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};

}  // namespace engine
