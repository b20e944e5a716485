// TapGuard: a panel that opens under a finger takes no press until the player could have seen it.
#pragma once
#include "engine/Component.h"

namespace engine {

class GameObject;

/// On the object that is activated to open a panel. A press on it or anything under it counts only
/// when it began `seconds` or more after the object last became active; a refused press reaches
/// nothing (neither the panel nor what lies below), so its release clicks nothing and it drags nothing.
/// The case it is for: a double tap on a button that opens a panel, whose second tap would land on
/// the panel's button at the same place before the player saw the panel. A press that began before
/// the panel opened and ends on it clicks nothing there either (Button's click needs its own press).
///
///   { "type": "TapGuard", "seconds": 0.6 }
class TapGuard : public Component {
 public:
  /// Seconds of game time after opening in which presses are refused.
  float seconds = 0.5f;

  void OnEnable() override;
  /// Whether a press that began at game time `pressTime` on `hit` is refused by a guard on it or on
  /// one of its parents.
  static bool Refuses(const GameObject* hit, double pressTime);
  /// Game time at which the object last became active.
  double openedAt() const { return openedAt_; }

 private:
  double openedAt_ = 0;
};

}  // namespace engine
