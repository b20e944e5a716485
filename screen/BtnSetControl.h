// The settings button of the main screen: pops the settings panel in while armed.
#pragma once
#include "screen/ViewShow.h"

namespace Velmora {

/// Needs a raycast-target graphic on its object. Scene-settable: those of ViewShow ("goShowView" is
/// the settings panel) and "isClick". Template-callable: "onClickMe" (shows the panel without sound or
/// arming checks).
class BtnSetControl : public ViewShow, public engine::IPointerClickHandler {
 public:
  /// Armed: the next press opens the panel. The close controls arm it again.
  bool isClick = true;

  bool IsClick() const { return isClick; }
  void SetIsClick(bool value) { isClick = value; }

  /// "Sounds/next button" on every press; armed: disarms and pops the panel in.
  void OnPointerClick(engine::PointerEventData& eventData) override;
  /// Shows the panel directly; nothing in the game calls it (kept for binding to a control).
  void onClickMe(engine::PointerEventData& eventData);
  void onClickMe();
};

}  // namespace Velmora
