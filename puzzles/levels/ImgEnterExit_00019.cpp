// Level 19's slide picture: the head turn that unlocks a tap picture.
#include "puzzles/levels/ImgEnterExit_00019.h"

#include "puzzles/RoleControl.h"

VELMORA_REGISTER(ImgEnterExit_00019) {
  registry.Add<Velmora::ImgEnterExit_00019>("ImgEnterExit_00019").Base<Velmora::ImgEnterExit>();
}

namespace Velmora {

void ImgEnterExit_00019::trunHead(bool isValue) {
  if (showObject) {
    showObject->SetActive(true);
    if (auto* image = showObject->GetComponent<engine::Image>()) image->raycastTarget = true;
  }
  if (rc) rc->trunHead(isValue);
}

}  // namespace Velmora
