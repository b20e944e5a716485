// A bar at the top or bottom edge of the screen kept clear of the notch and the home indicator.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// On a bar anchored to the top or bottom edge of a screen-wide canvas. Every frame it moves the bar in
/// from its edge by that edge's inset (the part of the screen outside Screen::safeArea, in canvas
/// pixels), so what it holds stays where a finger and an eye reach it; without insets it stays where
/// the scene put it. Scene-settable: "edge" ("top" or "bottom").
class SafeAreaBar : public engine::Component {
 public:
  std::string edge = "top";

  void Awake() override;
  void Update() override;
  /// The inset of the bar's edge now, in its canvas's pixels (0 on a screen without one).
  float Inset() const;

 private:
  engine::Vector2 scenePosition_{};
};

}  // namespace Velmora
