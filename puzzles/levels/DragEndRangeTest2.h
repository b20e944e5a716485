// Level 11's pouring zone: the dragged bottle moved over it is sent to pour on the zone's character.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// A child of a character, with a raycast-target graphic. It hears the pointer only when it is hit
/// first, so while the bottle is dragged over it the zone must be drawn above the bottle (later in
/// sibling order, or on a later canvas). On pointer enter it logs "拖入 "; while isEnter and during
/// a drag (the event names a dragged object) it flags its character (RoleControl_00011 on its parent:
/// SetIsEnter(true), isOver = the zone's isOver) and broadcasts GameMainDragEnterRange2 with Left
/// when its local x is at most the dragged object's local x (Right otherwise) and its own world
/// position. GameMainDragEnterRange3 with an id other than its ID makes it refuse the bottle from
/// then on. A 2D trigger contact logs "collision " and the other collider's name.
///
/// Scene-settable: "isOver" (the zone belongs to the right character), "ID".
class DragEndRangeTest2 : public engine::Component, public engine::IPointerEnterHandler {
 public:
  /// The camera named "UI Camera", found at start; kept, not read.
  engine::Ref<engine::Camera> uiCamera;
  bool isOver = false;
  int ID = 0;
  /// The zone accepts the bottle.
  bool isEnter = true;
  /// Kept; nothing reads it.
  bool isCollision = false;

  /// Finds the camera; subscribes to GameMainDragEnterRange3.
  void Start() override;

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  void OnMsgDragEnterRange3(int id);

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
