// Level 19's grandpa: he guards the cookie jar, looks out at the bird for a while when it is touched,
// and catches a hand in the jar while he watches.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class SpineBlinkPlayer1;

/// While he watches the jar (the first face) his line "No sneaking!" (`bubble`) shows. LookAway turns
/// him to the window (the second face) and hides the line for `lookTime` seconds, counted again from
/// each call; then he turns back. Scold brings the line back at once (a hand caught in the jar). When
/// the level completes he turns back for good, to find a cookie missing.
///
/// Scene-settable: "player" (his SpineBlinkPlayer1, required), "bubble" (his line, optional),
/// "lookTime" (s, 4), "caughtSoundName" (under "Sounds/", "lloo": none). Template-callable: "lookBack".
class Grandpa_00019 : public engine::Component {
 public:
  engine::Ref<SpineBlinkPlayer1> player;
  engine::Ref<engine::GameObject> bubble;
  float lookTime = 4.0f;
  std::string caughtSoundName = "lloo";

  /// Subscribes to GameMainControlComplete. Throws naming the object when `player` is missing.
  void Start() override;
  void LookAway();
  bool IsLookingAway() const { return away_; }
  void Scold();
  void lookBack();

 private:
  void OnMsgControlComplete();
  bool away_ = false;
  bool done_ = false;
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
