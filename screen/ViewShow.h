// Pop-in panel base: grows a panel past its size, then settles it (the tip and settings buttons use it).
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Scene-settable: "goShowView" (the panel), "showTime" (s, 0.3), "scaleMax" (1.1), "scaleSmallTime"
/// (s, 0.1), "scaleLast" (1.0). Template-callable: "showView". Has no lifecycle hooks of its own, so a
/// derived button overrides Start and OnDestroy freely.
class ViewShow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> goShowView;
  /// Seconds of the grow stage.
  float showTime = 0.3f;
  /// Uniform scale reached by the grow stage.
  float scaleMax = 1.1f;
  /// Seconds of the settle stage.
  float scaleSmallTime = 0.1f;
  /// Uniform scale the panel settles at.
  float scaleLast = 1.0f;

  /// Activates goShowView and tweens it from the scale it has (0.01 after a close) to scaleMax, then
  /// to scaleLast. Without goShowView nothing happens and nothing is reported.
  void showView();
};

}  // namespace Velmora
