// Level 4's target: a 2D trigger that completes the level when one of the level's drag pieces enters it.
#pragma once
#include <string>
#include <vector>

#include "platform/engine.h"

namespace Velmora {

/// Sits on an object with a trigger collider (BoxCollider2D or CircleCollider2D, "isTrigger": true).
/// A listed piece needs a collider of its own and a Rigidbody2D (Kinematic) on it or above it, so the
/// pair reports. When a collider of a listed piece (on the piece's object or below it) enters the
/// trigger, controlComplete runs: GameMainControlComplete once, then the sound "Sounds/" +
/// effectName. A piece that is not listed, or a listed one leaving and coming back, changes nothing
/// more. controlComplete0 (GameMainControlComplete0 with 1: the character tagged 1 reacts) is left to
/// the template to call.
///
/// Scene-settable: "arrDrag" (object paths of the level's drag pieces; each must carry a BoolDrag or
/// a BoolDrag_00004, checked at start), "id" (kept, not read), "effectName" (name under "Sounds/").
/// Template-callable: "controlComplete", "controlComplete0".
class ColliderTest_0004 : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> arrDrag;
  int id = 0;
  std::string effectName;
  /// Set by the first completion; guards the single broadcast.
  bool isSendComplete = false;

  /// Throws naming the first listed object that is missing or carries no drag piece.
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  /// Once only: GameMainControlComplete, then the sound.
  void controlComplete();
  /// GameMainControlComplete0 with 1, every time.
  void controlComplete0();

 private:
  /// True when `go` is a listed piece or lies below one.
  bool isListedPiece(engine::GameObject* go) const;
};

}  // namespace Velmora
