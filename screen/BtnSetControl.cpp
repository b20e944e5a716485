// The settings press: the click sound always, the panel only while armed.
#include "screen/BtnSetControl.h"

#include "screen/SoundManager.h"

namespace Velmora {

void BtnSetControl::OnPointerClick(engine::PointerEventData&) {
  SoundManager::PlayEffect("Sounds/next button", false);
  if (!isClick) return;
  isClick = false;
  showView();
}

void BtnSetControl::onClickMe(engine::PointerEventData&) { onClickMe(); }

void BtnSetControl::onClickMe() { showView(); }

VELMORA_REGISTER(BtnSetControl) {
  registry.Add<BtnSetControl>("BtnSetControl")
      .Base<ViewShow>()
      .Field("isClick", &BtnSetControl::isClick)
      .Method("onClickMe", static_cast<void (BtnSetControl::*)()>(&BtnSetControl::onClickMe));
}

}  // namespace Velmora
