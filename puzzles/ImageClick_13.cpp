// The diagnostic tap picture: tap positions to the log.
#include "puzzles/ImageClick_13.h"

#include "framework/Log.h"

// Logs the position of each tap, first in screen and then in world coordinates, using a camera
// looked up by name at start.
VELMORA_REGISTER(ImageClick_13) {
  registry.Add<Velmora::ImageClick_13>("ImageClick_13")
      .Base<Velmora::ImgClick>()
      .Field("uiCamera", &Velmora::ImageClick_13::uiCamera);
}

namespace Velmora {

void ImageClick_13::Start() {
  // The loop does not stop at a match, so a later camera of the same name replaces an earlier one.
  for (engine::Camera* camera : engine::Camera::allCameras())
    if (camera->gameObject()->name() == "UI Camera") uiCamera = camera;
}

void ImageClick_13::pointClick(engine::PointerEventData& eventData) {
  Log::D("point: " + ToText(eventData.position));
  if (!uiCamera) return;
  engine::Vector3 world = uiCamera->ScreenToWorldPoint(engine::Vector3(eventData.position.x, eventData.position.y, 0));
  Log::D("posScreen: " + ToText(world));
}

}  // namespace Velmora
