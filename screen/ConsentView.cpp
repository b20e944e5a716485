// The privacy panel and the consent it stores.
#include "screen/ConsentView.h"

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/StringTable.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "screen/ScrollText.h"
#include "screen/SoundManager.h"

namespace Velmora {

// Asks for privacy consent when no answer is stored and carries the answer to the outside
// services. DataManager holds it as two facts: whether the player was asked, and whether they
// agreed. Agreement from the panel or the script command ends in GiveConsent, which stores it
// before the ad manager starts anything. Decline only records a first refusal, while
// WithdrawConsent is the path that overturns an agreement.
VELMORA_REGISTER(ConsentView) {
  registry.Add<ConsentView>("ConsentView")
      .Field("goView", &ConsentView::goView)
      .Field("txtReason", &ConsentView::txtReason)
      .Field("txtPolicy", &ConsentView::txtPolicy)
      .Field("policyScroll", &ConsentView::policyScroll)
      .Method("Agree", &ConsentView::Agree)
      .Method("Decline", &ConsentView::Decline);
}

void ConsentView::Start() {
  if (!Singleton<DataManager>::Instance()->IsPrivacyConsentAsked()) Show(false);
}

void ConsentView::Show(bool forVideo) {
  if (!goView) {
    Log::W("goView is null");
    return;
  }
  // Set on every call, so the line from an earlier video offer does not linger when the panel is
  // next shown without one.
  if (txtReason) txtReason->gameObject()->SetActive(forVideo);
  if (txtPolicy) txtPolicy->text = StringTable::Document("privacy");
  goView->SetActive(true);
  if (policyScroll) policyScroll->ScrollToTop();
}

bool ConsentView::IsShowing() const { return goView && goView->activeSelf(); }

void ConsentView::Agree() {
  SoundManager::PlayEffect("Sounds/next button", false);
  if (goView) goView->SetActive(false);
  GiveConsent();
}

void ConsentView::Decline() {
  SoundManager::PlayEffect("Sounds/next button", false);
  if (goView) goView->SetActive(false);
  DataManager* dmg = Singleton<DataManager>::Instance();
  // A second refusal from a video button keeps the first; an agreement is never undone here.
  if (!dmg->IsPrivacyConsentAsked()) {
    dmg->SetPrivacyConsent(false);
    Log::D("玩家不同意隐私政策，外部服务不启动");
  }
}

bool ConsentView::OfferForVideo() {
  // Tests the agreement, not whether the player was asked, so someone who declined earlier gets
  // the panel again on each video press.
  if (Singleton<DataManager>::Instance()->HasPrivacyConsent()) return false;
  ConsentView* view = Find();
  if (!view) return false;
  view->Show(true);
  return true;
}

void ConsentView::AddScriptCommands(engine::ScriptRunner& runner) {
  runner.AddCommand("consent", [](engine::ScriptRunner&, const engine::ScriptRunner::Args& args) {
    engine::ScriptRunner::ExpectArgs(args, 1, 1, "consent agree|decline");
    const bool agree = engine::ScriptRunner::Switch(args[0], "agree", "decline");
    ConsentView* view = Find();
    if (agree) {
      if (view) view->Agree();
      else GiveConsent();
    } else if (view) {
      // With or without a panel, "decline" after a stored agreement changes nothing: Decline and
      // the branch below make the same check.
      view->Decline();
    } else if (!Singleton<DataManager>::Instance()->IsPrivacyConsentAsked()) {
      Singleton<DataManager>::Instance()->SetPrivacyConsent(false);
    }
  });
}

ConsentView* ConsentView::Find() { return engine::GameObject::FindObjectOfType<ConsentView>(true); }

void ConsentView::GiveConsent() {
  DataManager* dmg = Singleton<DataManager>::Instance();
  // A repeated agreement stops here, so StartServices runs once per change to agreed; after a
  // withdrawal the next agreement passes again.
  if (dmg->HasPrivacyConsent()) return;
  dmg->SetPrivacyConsent(true);
  Log::D("玩家同意隐私政策，启动外部服务");
  if (ADManager* admg = ADManager::Current()) admg->StartServices();
}

void ConsentView::WithdrawConsent() {
  DataManager* dmg = Singleton<DataManager>::Instance();
  dmg->SetPrivacyConsent(false);
  // Without an ad manager the withdrawal is still stored and the local data still deleted.
  if (ADManager* admg = ADManager::Current()) admg->ConsentWithdrawn();
  Log::D("玩家撤回同意，删除本机的统计记录和设备标识");
  platform::AnalyticsService().DeleteLocalData();
  platform::AttributionService().DeleteLocalData();
}

}  // namespace Velmora
