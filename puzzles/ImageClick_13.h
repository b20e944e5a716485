// A diagnostic tap picture: writes where it was tapped, on screen and in the UI camera's world.
#pragma once
#include "platform/engine.h"
#include "puzzles/ImgClick.h"

namespace Velmora {

/// Logs "point: " + the screen position and "posScreen: " + that position (z 0) in the world of the
/// last camera named "UI Camera" (found at start). Reports nothing. Scene-settable: the ImgClick
/// fields (unused here).
class ImageClick_13 : public ImgClick {
 public:
  engine::Ref<engine::Camera> uiCamera;

  void Start() override;

 protected:
  void pointClick(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
