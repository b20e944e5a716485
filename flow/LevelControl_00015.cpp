// The level 15 step controller: the bought answer reveals the evidence, then the right picture.
#include "flow/LevelControl_00015.h"

#include "puzzles/ImgClick.h"

namespace Velmora {

VELMORA_REGISTER(LevelControl_00015) {
  registry.Add<LevelControl_00015>("LevelControl_00015")
      .Base<LevelControl>()
      .Field("imgClick0", &LevelControl_00015::imgClick0)
      .Method("clickHelpButtonAfter", &LevelControl_00015::clickHelpButtonAfter);
}

void LevelControl_00015::clickHelpButton() {
  runArrImgShow();
  VELMORA_INVOKE(clickHelpButtonAfter, 1.5f);
}

void LevelControl_00015::clickHelpButtonAfter() {
  if (imgClick0) imgClick0->ShowSource();
}

}  // namespace Velmora
