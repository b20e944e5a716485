// Something pressed to turn it a quarter turn; each finished turn reports a step.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class SpineBlinkPlayer1;

/// Every press, and the bought answer (GameMainClickHelpReturn), rotates the object to the absolute
/// angles (0, 0, -90) over rotateTime seconds, the shortest way; when that rotation ends the
/// character's second face shows and GameMainControlStepComplete is broadcast. No once-only guard:
/// a press after the angle is reached still reports a step when its rotation ends.
///
/// Scene-settable: "rotateTime" (seconds, 2.0), "role" (the character's SpineBlinkPlayer1, optional:
/// without it the step is still reported). Template-callable: "rotate".
class ClickPoint : public engine::Component, public engine::IPointerDownHandler {
 public:
  float rotateTime = 2.0f;
  engine::Ref<SpineBlinkPlayer1> role;

  void Start() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;

  void rotate();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
