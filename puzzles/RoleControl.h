// The character whose head a slide turns: the second face, kept for the right picture, 2 s for a wrong one.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class SpineBlinkPlayer1;

/// Scene-settable: "player" (the character's SpineBlinkPlayer1, required).
class RoleControl : public engine::Component {
 public:
  engine::Ref<SpineBlinkPlayer1> player;

  /// A wrong picture (false) first sets the player's isAutoReset, so the first face returns 2 s
  /// later; then the second face. isAutoReset, once set, stays set. Throws naming the object when
  /// `player` is missing.
  void trunHead(bool bVelue);
};

}  // namespace Velmora
