// Level 15's answer picture: the pick, its cool-down and the reveal of the right answer.
#include "puzzles/levels/ImgClick_00015.h"

#include <stdexcept>

#include "flow/LevelControl_00015.h"
#include "puzzles/levels/AnswerPick.h"

// Taps and timing are handed to the shared AnswerPick helper, which works on this picture's own
// fields. pointClick closes isClick and passes the level on for the pick, while Update drives the
// cool-down each frame. ShowSource begins the reveal, and showSourceAfter is its separate, later
// step that reports completion.
VELMORA_REGISTER(ImgClick_00015) {
  using Velmora::ImgClick_00015;
  registry.Add<ImgClick_00015>("ImgClick_00015")
      .Base<Velmora::ImgClick>()
      .Field("l15", &ImgClick_00015::l15)
      .Field("imgEvidence", &ImgClick_00015::imgEvidence)
      .Method("ShowSource", &ImgClick_00015::ShowSource)
      .Method("showSourceAfter", &ImgClick_00015::showSourceAfter);
}

namespace Velmora {

using Answer00015 = AnswerPick<ImgClick_00015>;

void ImgClick_00015::Update() { Answer00015::CoolDown(*this); }

void ImgClick_00015::pointClick(engine::PointerEventData& /*eventData*/) {
  if (!isClick) return;
  // The tap is used up before l15 is checked, so repeated taps don't throw again until the
  // cool-down ends.
  isClick = false;
  if (!l15) throw std::runtime_error("l15 is not set");
  Answer00015::Pick(*this, *l15);
}

void ImgClick_00015::ShowSource() { Answer00015::ShowSource(*this); }

void ImgClick_00015::showSourceAfter() { Answer00015::SendComplete(*this); }

}  // namespace Velmora
