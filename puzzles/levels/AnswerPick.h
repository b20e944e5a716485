// The answer pick of the clue levels 15 and 17: the tap cool-down, the pick rule and the reveal of the right answer.
#pragma once
#include "flow/LevelControl.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "puzzles/levels/ImgEvidenceControl_00015.h"

namespace Velmora {

/// `Picture` is an ImgClick with the public fields isClick, canClickTime, isSendComplete and
/// imgEvidence and the registered method showSourceAfter (ImgClick_00015, ImgClick_00017). Each keeps
/// its own controller field (`l15`, `lc`) and its own checks, and hands the controller in.
template <class Picture>
class AnswerPick {
 public:
  /// Seconds after an accepted tap before the picture accepts the next one.
  static constexpr float kTapCoolDown = 1.5f;

  /// Every frame: while a tap is not accepted, counts the frame time; past the cool-down the next tap
  /// is accepted again and the count restarts.
  static void CoolDown(Picture& p) {
    if (p.isClick) return;
    p.canClickTime += engine::Time::deltaTime();
    if (p.canClickTime > kTapCoolDown) {
      p.isClick = true;
      p.canClickTime = 0;
    }
  }

  /// An accepted pick (isClick already cleared by the caller): before enough clues (countStep -1, or
  /// fewer than countStep collected) the evidence picture answers and nothing is reported; then the
  /// right picture runs ShowSource and a wrong one broadcasts GameMainControlFail.
  static void Pick(Picture& p, const LevelControl& controller) {
    if (controller.countStep == -1 || controller.countStepCurrent < controller.countStep) {
      if (p.imgEvidence) p.imgEvidence->Move();
      return;
    }
    if (p.isSource) {
      p.ShowSource();
    } else {
      Messages::MsgCenter::Broadcast(Messages::MessageEventType::GameMainControlFail);
    }
  }

  /// Colours the picture with `color` and schedules showSourceAfter 1 s later.
  static void ShowSource(Picture& p) {
    if (auto* image = p.template GetComponent<engine::Image>()) image->color = p.color;
    p.Invoke("showSourceAfter", 1.0f, [&p] { p.showSourceAfter(); });
  }

  /// GameMainControlComplete, once.
  static void SendComplete(Picture& p) {
    if (p.isSendComplete) return;
    p.isSendComplete = true;
    Messages::MsgCenter::Broadcast(Messages::MessageEventType::GameMainControlComplete);
  }
};

}  // namespace Velmora
