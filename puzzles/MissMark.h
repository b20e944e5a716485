// A missed tap's mark: a tap on a picture that hides nothing shows a small cross where it landed.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// On a picture the player searches (level 9's two scenes). A click puts `mark` (an object, inactive
/// at start) where the finger touched, shows it for "markTime" seconds and plays "soundName" under
/// "Sounds/" ("lloo": none). It sends no message: a miss costs nothing and solves nothing.
///
/// Scene-settable: "mark", "markTime" (s, 0.6), "soundName" (string, "lloo"). Template-callable:
/// "hideMark".
class MissMark : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::GameObject> mark;
  float markTime = 0.6f;
  std::string soundName = "lloo";

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void hideMark();
};

}  // namespace Velmora
