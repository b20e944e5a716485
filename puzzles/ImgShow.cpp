// The reveal picture base: picks the one reveal its switches ask for.
#include "puzzles/ImgShow.h"

namespace Velmora {

VELMORA_REGISTER(ImgShow) {
  registry.Add<ImgShow>("ImgShow")
      .Field("isMove", &ImgShow::isMove)
      .Field("moveEnd", &ImgShow::moveEnd)
      .Field("moveTime", &ImgShow::moveTime)
      .Field("isScale", &ImgShow::isScale)
      .Field("scaleTime", &ImgShow::scaleTime)
      .Field("isCDEffect", &ImgShow::isCDEffect)
      .Field("cdTime", &ImgShow::cdTime)
      .Method("RunAnimation", &ImgShow::RunAnimation);
}

void ImgShow::RunAnimation() {
  if (isMove && isScale) {
    moveAndScale();
  } else if (isMove) {
    move();
  } else if (isScale) {
    scale();
  } else if (isCDEffect) {
    showByCDEffect();
  }
}

}  // namespace Velmora
