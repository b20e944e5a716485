// The settings panel's privacy entry: the policy to read, and the consent to give or withdraw.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class ScrollText;

/// On an always-active object; "goView" is the panel, inactive in the scene. Scene-settable:
/// "goView", "txtPolicy", "policyScroll", "txtAction" (the text of the consent button: withdraw while
/// agreed, agree otherwise), "txtNotice" (what the last press did; empty when opened).
/// Template-callable: "Open", "Close", "ToggleConsent".
class PrivacyView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> goView;
  engine::Ref<engine::Text> txtPolicy;
  engine::Ref<ScrollText> policyScroll;
  engine::Ref<engine::Text> txtAction;
  engine::Ref<engine::Text> txtNotice;

  void Open();
  void Close();
  /// Withdraws the consent when it is given (ConsentView::WithdrawConsent), gives it otherwise.
  void ToggleConsent();

 private:
  void showState();
};

}  // namespace Velmora
