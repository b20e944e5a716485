// The tip panel's close button.
#include "screen/BtnColseByTips.h"

#include "framework/Log.h"
#include "platform/tween.h"
#include "screen/BtnTips.h"
#include "screen/SoundManager.h"

namespace Velmora {

VELMORA_REGISTER(BtnColseByTips) {
  registry.Add<BtnColseByTips>("BtnColseByTips")
      .Field("goHideView", &BtnColseByTips::goHideView)
      .Field("btnTips", &BtnColseByTips::btnTips);
}

void BtnColseByTips::ClosePanel(engine::GameObject* goHideView, BtnTips* btnTips) {
  SoundManager::PlayEffect("Sounds/next button", false);
  if (goHideView) {
    // A pop-in still running would grow the closed panel back.
    engine::tween::Kill(goHideView->transform());
    goHideView->SetActive(false);
    // The next pop-in grows from here.
    goHideView->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  } else {
    Log::W("goHideView is null");
  }
  if (btnTips) {
    btnTips->SetIsClick(true);
  } else {
    Log::W("btnTips is null");
  }
}

void BtnColseByTips::OnPointerClick(engine::PointerEventData& /*eventData*/) { ClosePanel(goHideView, btnTips); }

}  // namespace Velmora
