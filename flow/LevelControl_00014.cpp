// The level 14 step controller: the bought answer runs the answer picture's reveal.
#include "flow/LevelControl_00014.h"

#include "puzzles/ImgShow.h"

namespace Velmora {

VELMORA_REGISTER(LevelControl_00014) {
  registry.Add<LevelControl_00014>("LevelControl_00014")
      .Base<LevelControl>()
      .Field("showObject", &LevelControl_00014::showObject);
}

void LevelControl_00014::clickHelpButton() {
  if (showObject) showObject->RunAnimation();
}

}  // namespace Velmora
