// The dimmed background behind the tip panel: a tap on it closes the panel like the close button.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class BtnTips;

/// Needs a raycast-target graphic on its object. Scene-settable: "goHideView" (the tip panel),
/// "btnTips" (the light-tip button), "txtTips" (the tip text's transform; wired, not read).
class ImgBGMarkByTips : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::GameObject> goHideView;
  engine::Ref<BtnTips> btnTips;
  engine::Ref<engine::Transform> txtTips;

  /// The same as the close button's press.
  void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
