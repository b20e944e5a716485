// Fits the orthographic UI camera to the screen so the whole design width stays visible.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// On the "UI Camera". Fixed at construction (not scene-settable): devHeight 9.6 (not read) and
/// devWidth 6.4 world units. The fit is made once, when it starts; later screen changes are not followed.
class GameUICamera : public engine::Component {
 public:
  float devHeight = 9.6f;
  float devWidth = 6.4f;

  /// When the visible width 2 × size × aspect is below devWidth, the size becomes devWidth / (2 × aspect).
  void Start() override;
};

}  // namespace Velmora
