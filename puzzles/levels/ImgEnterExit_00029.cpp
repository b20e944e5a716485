// Level 29's slide picture: exits to either side turn the head.
#include "puzzles/levels/ImgEnterExit_00029.h"

#include "framework/Log.h"
#include "puzzles/RoleControl.h"

// Lets a slide off either side of the picture turn the character's head. pointerExit decides
// whether the exit counts and passes isSource on to trunHead, which brings out the tap picture
// before the head turns.
VELMORA_REGISTER(ImgEnterExit_00029) {
  registry.Add<Velmora::ImgEnterExit_00029>("ImgEnterExit_00029").Base<Velmora::ImgEnterExit>();
}

namespace Velmora {

void ImgEnterExit_00029::pointerExit(engine::PointerEventData& eventData) {
  Log::D("滑出");
  // The comparison is exact, with no tolerance: entered at x 300, an exit at 299.5 or 420 turns
  // the head.
  if (eventData.position.x != startPos.x) {
    Log::D("转头");
    trunHead(isSource);
  }
}

void ImgEnterExit_00029::trunHead(bool isValue) {
  if (showObject) {
    Log::D("。。。。00029");
    showObject->SetActive(true);
    if (auto* image = showObject->GetComponent<engine::Image>()) image->raycastTarget = true;
  }
  if (rc) rc->trunHead(isValue);
}

}  // namespace Velmora
