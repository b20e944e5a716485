// Level 19's window: the slide or tap that turns grandpa's eyes to the bird.
#include "puzzles/levels/ImgEnterExit_00019.h"

#include "puzzles/RoleControl.h"
#include "puzzles/levels/Grandpa_00019.h"
#include "screen/SoundManager.h"

VELMORA_REGISTER(ImgEnterExit_00019) {
  registry.Add<Velmora::ImgEnterExit_00019>("ImgEnterExit_00019").Base<Velmora::ImgEnterExit>();
}

namespace Velmora {

void ImgEnterExit_00019::OnPointerClick(engine::PointerEventData& /*eventData*/) { trunHead(isSource); }

void ImgEnterExit_00019::trunHead(bool isValue) {
  SoundManager::PlayNamedEffect(effctSoundName);
  if (auto* grandpa = rc ? rc->GetComponent<Grandpa_00019>() : nullptr) {
    if (isValue) grandpa->LookAway();
    return;
  }
  if (showObject) {
    showObject->SetActive(true);
    if (auto* image = showObject->GetComponent<engine::Image>()) image->raycastTarget = true;
  }
  if (rc) rc->trunHead(isValue);
}

}  // namespace Velmora
