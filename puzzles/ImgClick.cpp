// Registration of the tap-picture base: its fields are inherited by every level form.
#include "puzzles/ImgClick.h"

namespace Velmora {

VELMORA_REGISTER(ImgClick) {
  registry.Add<ImgClick>("ImgClick")
      .Field("showObject", &ImgClick::showObject)
      .Field("showObjectSound", &ImgClick::showObjectSound)
      .Field("color", &ImgClick::color)
      .Field("isSource", &ImgClick::isSource)
      .Method("ShowSource", &ImgClick::ShowSource);
}

}  // namespace Velmora
