// The UI camera's screen fit.
#include "screen/GameUICamera.h"

namespace Velmora {

void GameUICamera::Start() {
  if (auto* camera = GetComponent<engine::Camera>()) sceneSize_ = camera->orthographicSize;
  fit();
}

void GameUICamera::Update() {
  if (engine::Screen::width() != fittedWidth_ || engine::Screen::height() != fittedHeight_) fit();
}

void GameUICamera::fit() {
  auto* camera = GetComponent<engine::Camera>();
  fittedWidth_ = engine::Screen::width();
  fittedHeight_ = engine::Screen::height();
  // A screen with no width or height (a minimised window, a page not laid out yet) has no shape to
  // fit: the size stays finite.
  if (!camera || fittedWidth_ <= 0 || fittedHeight_ <= 0) return;
  float aspect = float(fittedWidth_) / float(fittedHeight_);
  camera->orthographicSize = sceneSize_;
  if (2.0f * sceneSize_ * aspect < devWidth) camera->orthographicSize = devWidth / (2.0f * aspect);
}

VELMORA_REGISTER(GameUICamera) { registry.Add<GameUICamera>("GameUICamera"); }

}  // namespace Velmora
