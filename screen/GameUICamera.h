// Fits the orthographic UI camera to the screen so the whole design width stays visible.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// On the "UI Camera". Fixed at construction (not scene-settable): devHeight 9.6 (not read) and
/// devWidth 6.4 world units. The fit is made when it starts and again whenever the screen's size
/// changes (a resized window, a turned phone, a split screen), always from the size the scene gave.
class GameUICamera : public engine::Component {
 public:
  float devHeight = 9.6f;
  float devWidth = 6.4f;

  /// When the visible width 2 × size × aspect is below devWidth, the size becomes devWidth / (2 × aspect);
  /// otherwise it is the scene's size.
  void Start() override;
  /// Refits before the canvases follow the camera in LateUpdate.
  void Update() override;

 private:
  void fit();
  float sceneSize_ = 0;
  int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace Velmora
