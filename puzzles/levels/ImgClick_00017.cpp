// Level 17's pictures: the clue taps, the answer pick with its cool-down, the reveal of the right answer.
#include "puzzles/levels/ImgClick_00017.h"

#include <stdexcept>

#include "flow/LevelControl.h"
#include "framework/MsgCenter.h"
#include "puzzles/ImgShow.h"
#include "puzzles/levels/ImgEvidenceControl_00015.h"
#include "screen/SoundManager.h"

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

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

constexpr float kTapCoolDown = 1.5f;

}  // namespace

void ImgClick_00017::Update() {
  if (!isAnswer || isClick) return;
  canClickTime += engine::Time::deltaTime();
  if (canClickTime > kTapCoolDown) {
    isClick = true;
    canClickTime = 0;
  }
}

void ImgClick_00017::pointClick(engine::PointerEventData& /*eventData*/) {
  if (!isClick) return;
  isClick = false;
  if (!isAnswer) {
    if (showObject) {
      showObject->gameObject()->SetActive(true);
      if (auto* show = showObject->GetComponent<ImgShow>()) show->RunAnimation();
    }
    SoundManager::PlayEffect("Sounds/" + showObjectSound, false);
    return;
  }
  if (!lc) throw std::runtime_error("lc is not set");
  if (lc->countStep == -1 || lc->countStepCurrent < lc->countStep) {
    if (imgEvidence) imgEvidence->Move();
    return;
  }
  if (isSource) {
    ShowSource();
  } else {
    MsgCenter::Broadcast(MessageEventType::GameMainControlFail);
  }
}

void ImgClick_00017::ShowSource() {
  if (auto* image = GetComponent<engine::Image>()) image->color = color;
  VELMORA_INVOKE(showSourceAfter, 1.0f);
}

void ImgClick_00017::showSourceAfter() {
  if (isSendComplete) return;
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
}

}  // namespace Velmora
