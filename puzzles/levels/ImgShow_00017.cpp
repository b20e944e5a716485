// Level 17's clue picture: counted, then the fill dial.
#include "puzzles/levels/ImgShow_00017.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"

VELMORA_REGISTER(ImgShow_00017) {
  registry.Add<Velmora::ImgShow_00017>("ImgShow_00017").Base<Velmora::ImgShow>();
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void ImgShow_00017::Start() { img = GetComponent<engine::Image>(); }

void ImgShow_00017::showByCDEffect() {
  if (isclicked || !isCDEffect) return;
  isclicked = true;
  isCDEffect = false;
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepSelect);
  if (img) engine::tween::DOFillAmount(img, 1.0f, cdTime).SetLink(this);
}

}  // namespace Velmora
