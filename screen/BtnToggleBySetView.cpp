// The toggles' shared press and their icon, read from the stored switch on every enable.
#include "screen/BtnToggleBySetView.h"

namespace Velmora {

void BtnToggleBySetView::OnEnable() {
  isOpen = storedOpen();
  showIcon();
}

void BtnToggleBySetView::OnPointerClick(engine::PointerEventData&) { Toggle(); }

void BtnToggleBySetView::Toggle() {
  if (auto* image = GetComponent<engine::Image>()) image->sprite = isOpen ? spriteClose : spriteOpen;
  isOpen = !isOpen;
  flipSwitch();
}

void BtnToggleBySetView::showIcon() {
  const std::shared_ptr<engine::Sprite>& icon = isOpen ? spriteOpen : spriteClose;
  // A toggle without icons keeps the picture the scene gave it.
  if (!icon) return;
  if (auto* image = GetComponent<engine::Image>()) image->sprite = icon;
}

VELMORA_REGISTER(BtnToggleBySetView) {
  registry.Add<BtnToggleBySetView>("BtnToggleBySetView")
      .Field("spriteOpen", &BtnToggleBySetView::spriteOpen)
      .Field("spriteClose", &BtnToggleBySetView::spriteClose)
      .Field("isOpen", &BtnToggleBySetView::isOpen)
      .Method("Toggle", &BtnToggleBySetView::Toggle);
}

}  // namespace Velmora
