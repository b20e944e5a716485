// The settings panel's close button: hides the panel and arms the settings button again.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class BtnSetControl;

/// Needs a raycast-target graphic on its object. Scene-settable: "goHideView" (the settings panel),
/// "btnSet" (the settings button). Missing ones are warned about ("goHideView is null", "btnSet is
/// null") and the other steps still run.
class BtnColseBySet : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::GameObject> goHideView;
  engine::Ref<BtnSetControl> btnSet;

  /// "Sounds/next button"; the panel inactive at scale 0.01 (where the next pop-in grows from); the
  /// settings button armed.
  void OnPointerClick(engine::PointerEventData& eventData) override;

  /// The close step shared with the dimmed background behind the panel.
  static void ClosePanel(engine::GameObject* goHideView, BtnSetControl* btnSet);
};

}  // namespace Velmora
