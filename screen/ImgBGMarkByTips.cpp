// The dimmed background behind the tip panel: closes it like the close button.
#include "screen/ImgBGMarkByTips.h"

#include "screen/BtnColseByTips.h"
#include "screen/BtnTips.h"

namespace Velmora {

VELMORA_REGISTER(ImgBGMarkByTips) {
  registry.Add<ImgBGMarkByTips>("ImgBGMarkByTips")
      .Field("goHideView", &ImgBGMarkByTips::goHideView)
      .Field("btnTips", &ImgBGMarkByTips::btnTips)
      .Field("txtTips", &ImgBGMarkByTips::txtTips);
}

void ImgBGMarkByTips::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  BtnColseByTips::ClosePanel(goHideView, btnTips);
}

}  // namespace Velmora
