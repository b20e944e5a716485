// Level 15's answer picture: the pick, its cool-down and the reveal of the right answer.
#include "puzzles/levels/ImgClick_00015.h"

#include <stdexcept>

#include "flow/LevelControl_00015.h"
#include "framework/MsgCenter.h"
#include "puzzles/levels/ImgEvidenceControl_00015.h"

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

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

constexpr float kTapCoolDown = 1.5f;

}  // namespace

void ImgClick_00015::Update() {
  if (isClick) return;
  canClickTime += engine::Time::deltaTime();
  if (canClickTime > kTapCoolDown) {
    isClick = true;
    canClickTime = 0;
  }
}

void ImgClick_00015::pointClick(engine::PointerEventData& /*eventData*/) {
  if (!isClick) return;
  isClick = false;
  if (!l15) throw std::runtime_error("l15 is not set");
  if (l15->countStep == -1 || l15->countStepCurrent < l15->countStep) {
    if (imgEvidence) imgEvidence->Move();
    return;
  }
  if (isSource) {
    ShowSource();
  } else {
    MsgCenter::Broadcast(MessageEventType::GameMainControlFail);
  }
}

void ImgClick_00015::ShowSource() {
  if (auto* image = GetComponent<engine::Image>()) image->color = color;
  VELMORA_INVOKE(showSourceAfter, 1.0f);
}

void ImgClick_00015::showSourceAfter() {
  if (isSendComplete) return;
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
}

}  // namespace Velmora
