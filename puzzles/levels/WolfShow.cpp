// The wolf's entrance on the level's completion.
#include "puzzles/levels/WolfShow.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"

VELMORA_REGISTER(WolfShow) {
  registry.Add<Velmora::WolfShow>("WolfShow").Field("hideObject", &Velmora::WolfShow::hideObject);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void WolfShow::Start() {
  MsgCenter::AddListener(MessageEventType::GameMainControlComplete, this, &WolfShow::OnMsgControlComplete);
  listening_ = true;
}

void WolfShow::OnDestroy() {
  if (!listening_) return;
  MsgCenter::RemoveListener(MessageEventType::GameMainControlComplete, this, &WolfShow::OnMsgControlComplete);
  listening_ = false;
}

void WolfShow::OnMsgControlComplete() {
  if (hideObject) hideObject->SetActive(false);
  if (auto* image = GetComponent<engine::Image>()) engine::tween::DOFade(image, 1.0f, 0.1f);
}

}  // namespace Velmora
