// The tip panel's close button: hides the panel and arms the light-tip button again.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class BtnTips;

/// Needs a raycast-target graphic on its object. Scene-settable: "goHideView" (the tip panel),
/// "btnTips" (the light-tip button). Missing ones are warned about ("goHideView is null",
/// "btnTips is null") and the other steps still run.
class BtnColseByTips : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::GameObject> goHideView;
  engine::Ref<BtnTips> btnTips;

  /// "Sounds/next button"; the panel inactive at scale 0.01 (where the next pop-in grows from);
  /// the light-tip button armed.
  void OnPointerClick(engine::PointerEventData& eventData) override;

  /// The close step shared with the dimmed background behind the panel.
  static void ClosePanel(engine::GameObject* goHideView, BtnTips* btnTips);
};

}  // namespace Velmora
