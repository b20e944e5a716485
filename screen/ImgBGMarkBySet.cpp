// A tap on the dimmed background closes the settings panel.
#include "screen/ImgBGMarkBySet.h"

#include "screen/BtnColseBySet.h"
#include "screen/BtnSetControl.h"

namespace Velmora {

void ImgBGMarkBySet::OnPointerClick(engine::PointerEventData&) {
  BtnColseBySet::ClosePanel(goHideView.get(), btnSet.get());
}

VELMORA_REGISTER(ImgBGMarkBySet) {
  registry.Add<ImgBGMarkBySet>("ImgBGMarkBySet")
      .Field("goHideView", &ImgBGMarkBySet::goHideView)
      .Field("btnSet", &ImgBGMarkBySet::btnSet);
}

}  // namespace Velmora
