// The head turn of a slide level's character.
#include "puzzles/RoleControl.h"

#include <stdexcept>

#include "screen/SpineBlinkPlayer1.h"

VELMORA_REGISTER(RoleControl) {
  registry.Add<Velmora::RoleControl>("RoleControl").Field("player", &Velmora::RoleControl::player);
}

namespace Velmora {

void RoleControl::trunHead(bool bVelue) {
  if (!player) throw std::runtime_error(typeName() + " on " + transform()->Path() + ": player is not set");
  if (!bVelue) player->isAutoReset = true;
  player->changeFace2();
}

}  // namespace Velmora
