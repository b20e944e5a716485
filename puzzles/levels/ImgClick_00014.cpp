// Level 14's tap picture: one tap, one reveal.
#include "puzzles/levels/ImgClick_00014.h"

#include "puzzles/ImgShow.h"
#include "screen/SoundManager.h"

// The first tap closes isClick, then activates the answer object and starts its reveal.
VELMORA_REGISTER(ImgClick_00014) { registry.Add<Velmora::ImgClick_00014>("ImgClick_00014").Base<Velmora::ImgClick>(); }

namespace Velmora {

void ImgClick_00014::pointClick(engine::PointerEventData& /*eventData*/) {
  if (!isClick) return;
  isClick = false;
  if (showObject) {
    showObject->gameObject()->SetActive(true);
    if (auto* show = showObject->GetComponent<ImgShow>()) show->RunAnimation();
  }
  // The sound does not depend on showObject, so the first tap is heard even with nothing to show.
  SoundManager::PlayEffect("Sounds/" + showObjectSound, false);
}

}  // namespace Velmora
