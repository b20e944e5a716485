// A picture dragged onto one of two places: near `end` the character reacts, near `endComplete` the level is solved.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Grab and follow through the event's enter camera; the picture stays wherever it is dropped. On a
/// drop within 1.0 world unit (x-y) of `end` it broadcasts GameMainControlComplete0 with 1 (the
/// character tagged 1 reacts); independently, within 1.0 of `endComplete` it completes the level:
/// GameMainControlComplete once, then the sound "Sounds/" + effectName. The bought answer
/// (GameMainClickHelpReturn) glides a picture with isGetHelp to `endComplete` in 1.0 s and completes.
///
/// Scene-settable: "endComplete", "end" (both required), "effectName", "newParent" (the picture moves
/// under it, keeping its world position, when a drag begins or the answer is shown; absent: it keeps
/// its parent), "isGetHelp" (default true). Template-callable: "moveEnd".
class BoolDrag : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  engine::Ref<engine::Transform> endComplete;
  engine::Ref<engine::Transform> end;
  std::string effectName;
  engine::Ref<engine::Transform> newParent;
  bool isGetHelp = true;
  /// Dragging allowed. Only the follow reads it: a drag still begins (and takes a new grab offset)
  /// while it is false.
  bool isDrag = true;
  bool isSendComplete = false;
  /// Picture position minus the grabbed world point, for the current drag.
  engine::Vector3 offset;
  /// This object's own rectangle, cached at start. The field hides Component::rectTransform(); call
  /// that by its full name for the live one.
  engine::Ref<engine::RectTransform> rectTransform;

  bool IsDrag() const { return isDrag; }
  void SetIsDrag(bool value) { isDrag = value; }

  /// Caches the rectangle and subscribes to GameMainClickHelpReturn. Throws naming the object when
  /// `end` or `endComplete` is missing.
  void Start() override;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  /// Tests both places; dragging stays possible after completion.
  void OnEndDrag(engine::PointerEventData& eventData) override;

  /// The completion: once only, GameMainControlComplete then the sound.
  void moveEnd();

 private:
  void OnMsgClickHelpReturn();
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
