// A decoy's answer: the thing a player taps by mistake wobbles and may say a short line.
#pragma once
#include <functional>
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// The decoy's wobble on any picture: about its centre, 0.4 s, back to `restAngle` (degrees), linked to
/// `owner`; `whenDone` runs at its end.
void Wobble(engine::Transform* transform, float restAngle, engine::Component* owner, engine::Action whenDone);

/// On a picture that is not the answer (level 1's moon, level 8's dad). A click wobbles the picture
/// about its centre (0.4 s, back to its own angle) and, when "line" is set, shows that object (a
/// speech bubble) for "lineTime" seconds; "soundName" plays under "Sounds/" ("lloo": none). It sends
/// no message: when a level completes or fails stays with the level's scripts.
///
/// Scene-settable: "wobble" (bool, true), "line" (object, optional, inactive at start), "lineTime"
/// (s, 1.5), "soundName" (string, "lloo"). Template-callable: "hideLine".
class Decoy : public engine::Component, public engine::IPointerClickHandler {
 public:
  bool wobble = true;
  engine::Ref<engine::GameObject> line;
  float lineTime = 1.5f;
  std::string soundName = "lloo";

  void Start() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void hideLine();

  /// How many answers it gave (taps taken); for tests and the curious.
  int answers() const { return answers_; }

 private:
  float restAngle_ = 0;
  bool wobbling_ = false;
  int answers_ = 0;
};

}  // namespace Velmora
