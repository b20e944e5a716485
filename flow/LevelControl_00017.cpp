// The level 17 step controller: the bought answer reveals the evidence, then imgClock0.
#include "flow/LevelControl_00017.h"

#include "puzzles/ImgClick.h"

namespace Velmora {

VELMORA_REGISTER(LevelControl_00017) {
  registry.Add<LevelControl_00017>("LevelControl_00017")
      .Base<LevelControl>()
      .Method("clickHelpButtonAfter", &LevelControl_00017::clickHelpButtonAfter);
}

void LevelControl_00017::clickHelpButton() {
  runArrImgShow();
  VELMORA_INVOKE(clickHelpButtonAfter, 1.5f);
}

void LevelControl_00017::clickHelpButtonAfter() {
  if (imgClock0) imgClock0->ShowSource();
}

}  // namespace Velmora
