// Closing the settings panel.
#include "screen/BtnColseBySet.h"

#include "framework/Log.h"
#include "platform/tween.h"
#include "screen/BtnSetControl.h"
#include "screen/SoundManager.h"

namespace Velmora {

// Closes the settings panel on a click and tells the settings button about it. The click handler
// only passes its two references on; ClosePanel works on its parameters, which hide the fields of
// the same names.
void BtnColseBySet::OnPointerClick(engine::PointerEventData&) { ClosePanel(goHideView.get(), btnSet.get()); }

void BtnColseBySet::ClosePanel(engine::GameObject* goHideView, BtnSetControl* btnSet) {
  SoundManager::PlayEffect("Sounds/next button", false);
  if (goHideView) {
    // A pop-in still running would grow the closed panel back.
    engine::tween::Kill(goHideView->transform());
    goHideView->SetActive(false);
    // The panel stays at this size, so showing it again also means scaling it up.
    goHideView->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  } else {
    Log::W("goHideView is null");
  }
  // Outside the panel check, so the button gets its call even when goHideView is missing.
  if (btnSet) btnSet->SetIsClick(true);
  else Log::W("btnSet is null");
}

VELMORA_REGISTER(BtnColseBySet) {
  registry.Add<BtnColseBySet>("BtnColseBySet")
      .Field("goHideView", &BtnColseBySet::goHideView)
      .Field("btnSet", &BtnColseBySet::btnSet);
}

}  // namespace Velmora
