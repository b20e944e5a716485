// Level 15's clue picture: the fill dial, then the clue is counted.
#include "puzzles/levels/ImgShow_00015.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"

VELMORA_REGISTER(ImgShow_00015) { registry.Add<Velmora::ImgShow_00015>("ImgShow_00015").Base<Velmora::ImgShow>(); }

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void ImgShow_00015::Start() { img = GetComponent<engine::Image>(); }

engine::Image* ImgShow_00015::image() {
  // The bought answer may reveal a clue whose object never started (it was still hidden).
  if (!img) img = GetComponent<engine::Image>();
  return img;
}

void ImgShow_00015::showByCDEffect() {
  if (isClicked) return;
  isClicked = true;
  engine::Image* fill = image();
  if (!fill) return;
  engine::tween::DOFillAmount(fill, 1.0f, cdTime).SetLink(this).OnComplete([] {
    MsgCenter::Broadcast(MessageEventType::GameMainControlStepSelect);
  });
}

}  // namespace Velmora
