// The dimmed background behind the settings panel: a tap on it closes the panel like the close button.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class BtnSetControl;

/// Needs a raycast-target graphic on its object. Scene-settable: "goHideView", "btnSet".
class ImgBGMarkBySet : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::GameObject> goHideView;
  engine::Ref<BtnSetControl> btnSet;

  void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
