// Level 17's clue picture: counted, then the fill dial.
#include "puzzles/levels/ImgShow_00017.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"

VELMORA_REGISTER(ImgShow_00017) { registry.Add<Velmora::ImgShow_00017>("ImgShow_00017").Base<Velmora::ImgShow>(); }

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void ImgShow_00017::Start() { img = GetComponent<engine::Image>(); }

engine::Image* ImgShow_00017::image() {
  // The bought answer may reveal a clue whose object never started (it was still hidden).
  if (!img) img = GetComponent<engine::Image>();
  return img;
}

void ImgShow_00017::showByCDEffect() {
  if (isclicked || !isCDEffect) return;
  isclicked = true;
  isCDEffect = false;
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepSelect);
  if (engine::Image* fill = image()) engine::tween::DOFillAmount(fill, 1.0f, cdTime).SetLink(this);
}

}  // namespace Velmora
