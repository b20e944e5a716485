// The UI camera's screen fit.
#include "screen/GameUICamera.h"

namespace Velmora {

void GameUICamera::Start() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera || engine::Screen::height() <= 0) return;
  float aspect = float(engine::Screen::width()) / float(engine::Screen::height());
  if (2.0f * camera->orthographicSize * aspect < devWidth) camera->orthographicSize = devWidth / (2.0f * aspect);
}

VELMORA_REGISTER(GameUICamera) { registry.Add<GameUICamera>("GameUICamera"); }

}  // namespace Velmora
