// Level 17's pictures: the clue taps, the answer pick with its cool-down, the reveal of the right answer.
#include "puzzles/levels/ImgClick_00017.h"

#include <stdexcept>

#include "flow/LevelControl.h"
#include "puzzles/ImgShow.h"
#include "puzzles/levels/AnswerPick.h"
#include "screen/SoundManager.h"

// One component serves two roles, chosen by isAnswer. A clue picture handles its single tap here,
// and an answer picture passes its taps to the shared AnswerPick helper along with the level
// controller. Both roles close isClick on an accepted tap, but only answer pictures run the
// cool-down.
VELMORA_REGISTER(ImgClick_00017) {
  using Velmora::ImgClick_00017;
  registry.Add<ImgClick_00017>("ImgClick_00017")
      .Base<Velmora::ImgClick>()
      .Field("lc", &ImgClick_00017::lc)
      .Field("imgEvidence", &ImgClick_00017::imgEvidence)
      .Field("isAnswer", &ImgClick_00017::isAnswer)
      .Method("ShowSource", &ImgClick_00017::ShowSource)
      .Method("showSourceAfter", &ImgClick_00017::showSourceAfter);
}

namespace Velmora {

using Answer00017 = AnswerPick<ImgClick_00017>;

void ImgClick_00017::Update() {
  // Running the cool-down for a clue picture too would let it be tapped again after 1.5 s.
  if (isAnswer) Answer00017::CoolDown(*this);
}

void ImgClick_00017::pointClick(engine::PointerEventData& /*eventData*/) {
  if (!isClick) return;
  isClick = false;
  // Clue pictures return before the lc check, so they work without a level controller assigned.
  if (!isAnswer) {
    if (showObject) {
      showObject->gameObject()->SetActive(true);
      if (auto* show = showObject->GetComponent<ImgShow>()) show->RunAnimation();
    }
    SoundManager::PlayEffect("Sounds/" + showObjectSound, false);
    return;
  }
  if (!lc) throw std::runtime_error("lc is not set");
  Answer00017::Pick(*this, *lc);
}

void ImgClick_00017::ShowSource() { Answer00017::ShowSource(*this); }

void ImgClick_00017::showSourceAfter() { Answer00017::SendComplete(*this); }

}  // namespace Velmora
