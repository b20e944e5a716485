// The wolf's entrance on the level's completion.
#include "puzzles/levels/WolfShow.h"

#include "platform/tween.h"

// Swaps one picture for another when the level's completion is broadcast. Start has to run before
// that message, or the swap is missed.
VELMORA_REGISTER(WolfShow) {
  registry.Add<Velmora::WolfShow>("WolfShow").Field("hideObject", &Velmora::WolfShow::hideObject);
}

namespace Velmora {

using Messages::MessageEventType;

void WolfShow::Start() {
  listeners_.Add(MessageEventType::GameMainControlComplete, this, &WolfShow::OnMsgControlComplete);
}

void WolfShow::OnMsgControlComplete() {
  if (hideObject) hideObject->SetActive(false);
  // Independent of hideObject: either half of the swap works without the other.
  if (auto* image = GetComponent<engine::Image>()) engine::tween::DOFade(image, 1.0f, 0.1f);
}

}  // namespace Velmora
