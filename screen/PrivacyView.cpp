// The privacy entry of the settings panel.
#include "screen/PrivacyView.h"

#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/StringTable.h"
#include "screen/ConsentView.h"
#include "screen/ScrollText.h"
#include "screen/SoundManager.h"

namespace Velmora {

// Opens and closes the privacy panel and switches the player's consent. Open fills in the policy,
// clears the old notice and labels the consent button before showing the panel. ToggleConsent acts
// on the stored consent through ConsentView, then refreshes the label from the store, so the
// button follows what was recorded.
VELMORA_REGISTER(PrivacyView) {
  registry.Add<PrivacyView>("PrivacyView")
      .Field("goView", &PrivacyView::goView)
      .Field("txtPolicy", &PrivacyView::txtPolicy)
      .Field("policyScroll", &PrivacyView::policyScroll)
      .Field("txtAction", &PrivacyView::txtAction)
      .Field("txtNotice", &PrivacyView::txtNotice)
      .Method("Open", &PrivacyView::Open)
      .Method("Close", &PrivacyView::Close)
      .Method("ToggleConsent", &PrivacyView::ToggleConsent);
}

void PrivacyView::Open() {
  SoundManager::PlayEffect("Sounds/next button", false);
  if (!goView) {
    Log::W("goView is null");
    return;
  }
  if (txtPolicy) txtPolicy->text = StringTable::Document("privacy");
  // Otherwise the result of a press from an earlier visit would still be showing.
  if (txtNotice) txtNotice->text.clear();
  showState();
  goView->SetActive(true);
  // Called after the policy text is set, because scrolling to the top also measures the text to
  // size the content.
  if (policyScroll) policyScroll->ScrollToTop();
}

void PrivacyView::Close() {
  SoundManager::PlayEffect("Sounds/next button", false);
  if (goView) goView->SetActive(false);
}

void PrivacyView::ToggleConsent() {
  SoundManager::PlayEffect("Sounds/next button", false);
  // Read before the change: this answer picks both the action and its notice.
  if (Singleton<DataManager>::Instance()->HasPrivacyConsent()) {
    ConsentView::WithdrawConsent();
    if (txtNotice) txtNotice->text = StringTable::Get("privacy.withdrawn");
  } else {
    ConsentView::GiveConsent();
    if (txtNotice) txtNotice->text = StringTable::Get("privacy.agreed");
  }
  showState();
}

void PrivacyView::showState() {
  const bool agreed = Singleton<DataManager>::Instance()->HasPrivacyConsent();
  // The label names what the next press will do, not the present state.
  if (txtAction) txtAction->text = StringTable::Get(agreed ? "privacy.withdraw" : "privacy.agree");
}

}  // namespace Velmora
