// Level 14's answer picture: the move-and-grow reveal that completes the level.
#include "puzzles/levels/ImgShow_00014.h"

#include "puzzles/levels/MoveAndGrow.h"

VELMORA_REGISTER(ImgShow_00014) { registry.Add<Velmora::ImgShow_00014>("ImgShow_00014").Base<Velmora::ImgShow>(); }

namespace Velmora {

void ImgShow_00014::moveAndScale() { MoveAndGrow(*this, isSendComplete, "Sounds/Bolum 13- Yuvarlak icine alma sesi"); }

}  // namespace Velmora
