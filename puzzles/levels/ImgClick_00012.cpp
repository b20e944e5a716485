// Level 12's tap pictures: open the bag, then bring out the photo.
#include "puzzles/levels/ImgClick_00012.h"

#include "puzzles/levels/ImgShow_00012.h"
#include "screen/SoundManager.h"

// A tap is handled according to step, and each kind of picture hands over to the object in
// nextStep. The bag replaces itself with that object, while the photo stays visible and starts a
// reveal.
VELMORA_REGISTER(ImgClick_00012) {
  using Velmora::ImgClick_00012;
  registry.Add<ImgClick_00012>("ImgClick_00012")
      .Base<Velmora::ImgClick>()
      .Field("step", &ImgClick_00012::step)
      .Field("nextStep", &ImgClick_00012::nextStep);
}

namespace Velmora {

void ImgClick_00012::pointClick(engine::PointerEventData& /*eventData*/) {
  switch (step) {
    case StepL12::OpenBag:
      // Checking first keeps the bag on screen when there is nothing to put in its place.
      if (!nextStep) return;
      nextStep->SetActive(true);
      gameObject()->SetActive(false);
      SoundManager::PlayEffect("Sounds/Bolum 11- canta dusme sesi", false);
      return;
    case StepL12::SelectPhoto:
      if (!nextStep) return;
      // The object is activated before its animation is started on it.
      nextStep->SetActive(true);
      if (auto* show = nextStep->GetComponent<ImgShow_00012>()) show->RunAnimation();
      return;
    case StepL12::Count: return;
  }
}

}  // namespace Velmora
