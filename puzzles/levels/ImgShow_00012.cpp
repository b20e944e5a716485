// Level 12's photo: the move-and-grow reveal that completes the level.
#include "puzzles/levels/ImgShow_00012.h"

#include "puzzles/levels/MoveAndGrow.h"

VELMORA_REGISTER(ImgShow_00012) { registry.Add<Velmora::ImgShow_00012>("ImgShow_00012").Base<Velmora::ImgShow>(); }

namespace Velmora {

void ImgShow_00012::moveAndScale() { MoveAndGrow(*this, isSendComplete, "Sounds/Bolum 1- appear"); }

}  // namespace Velmora
