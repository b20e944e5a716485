// Level 11's contact logger: writes the 2D trigger contacts it sees to the debug log; no effect on play.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// A diagnostic for laying out the level: a 2D trigger contact logs "collision " and the other
/// collider's name. Its pointer enter and exit handlers do nothing. GameMainDragEnterRange3 with an
/// id other than its ID clears isEnter, which nothing reads.
///
/// Scene-settable: "bottle", "isOver", "ID", "endPos" (all kept, none read).
class DragEndRangeTest_00011 : public engine::Component,
                               public engine::IPointerEnterHandler,
                               public engine::IPointerExitHandler {
 public:
  engine::Ref<engine::Transform> bottle;
  /// The camera named "UI Camera", found at start; kept, not read.
  engine::Ref<engine::Camera> uiCamera;
  bool isOver = false;
  int ID = 0;
  engine::Ref<engine::Transform> endPos;
  bool isEnter = true;
  bool isCollision = false;

  /// Finds the camera; subscribes to GameMainDragEnterRange3.
  void Start() override;

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  void OnMsgDragEnterRange3(int id);

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
