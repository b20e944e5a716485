// Base of the answer pictures that react to a tap; level scripts fill in what a tap and the reveal do.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// Scene-settable: "showObject" (transform revealed by a tap), "showObjectSound" (effect name under
/// "Sounds/"), "color" (tint of the picture shown as the right answer), "isSource" (this picture is
/// the right answer). Abstract: templates name a level's own form, which registers `.Base<ImgClick>()`.
class ImgClick : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::Transform> showObject;
  std::string showObjectSound;
  engine::Color color;
  bool isSource = false;

  /// Sealed: a tap only hands the event to pointClick.
  void OnPointerClick(engine::PointerEventData& eventData) final { pointClick(eventData); }
  /// Shows the picture as the right answer. Empty here; the level forms colour the picture and
  /// report completion. The help answer of the level step controllers calls it.
  virtual void ShowSource() {}

 protected:
  virtual void pointClick(engine::PointerEventData& eventData) = 0;
};

}  // namespace Velmora
