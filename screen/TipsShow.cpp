// Registration of the answer-mode base: its fields are inherited by the level forms.
#include "screen/TipsShow.h"

namespace Velmora {

VELMORA_REGISTER(TipsShow) {
  registry.Add<TipsShow>("TipsShow")
      .Field("controls", &TipsShow::controls)
      .Field("scaleValue", &TipsShow::scaleValue)
      .Method("Show", &TipsShow::Show);
}

}  // namespace Velmora
