// The level's referee: counts finished steps and selection steps, announces completion once, and hands
// a bought answer to the level's own auto-solve.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class ImgClick;
class ImgShow;

/// Scene-settable: "completeCount" (steps that finish the level, default 1), "completeEffectSoundName"
/// (completion sound under "Sounds/"), "countStep" (selection steps needed before the answer may be
/// chosen; -1 = no such precondition), "arrImgShow" (reveal pictures run by some help answers),
/// "imgClock0" (the right answer picture some help answers reveal).
/// Template-callable: "controlStepCompleteAfter", and "OnMsgControlStepComplete" /
/// "OnMsgControlStepSelect" so that a button click list can count a step on this controller alone.
///
/// Step messages are global: every controller alive (the tip panel's copy of the level included)
/// counts every GameMainControlStepComplete and completes on its own.
class LevelControl : public engine::Component {
 public:
  int32_t completeCount = 1;
  /// Never below 0.
  int32_t countCompleteCurrent = 0;
  std::string completeEffectSoundName;
  int32_t countStep = -1;
  int32_t countStepCurrent = 0;
  std::vector<engine::Ref<ImgShow>> arrImgShow;
  engine::Ref<ImgClick> imgClock0;
  /// Set once completion has been broadcast; guards the single broadcast.
  bool isSendComplete = false;

  int32_t CountCompleteCurrent() const { return countCompleteCurrent; }
  int32_t CountStepCurrent() const { return countStepCurrent; }
  int32_t CompleteCount() const { return completeCount; }

  /// True only when countStep is not -1 and at least countStep selection steps have come.
  bool isSelectOver() const;

  /// Subscribes through the overridable addAllListener, so a level form's override takes effect.
  void Start() override;
  void OnDestroy() override;

  /// GameMainControlStepComplete: one more finished step; at or above completeCount each step
  /// schedules controlStepCompleteAfter 1.0 s later (only the first of those broadcasts).
  void OnMsgControlStepComplete();
  /// GameMainControlStepCompleteD: one step undone (not below 0); a scheduled completion stays.
  void OnMsgControlStepCompleteD();
  /// GameMainClickHelpReturn: the level's bought answer (clickHelpButton).
  void OnMsgClickHelpReturn();
  /// GameMainControlStepSelect: selectStepByComplete.
  void OnMsgControlStepSelect();
  /// Broadcasts GameMainControlComplete once, then plays the completion sound.
  void controlStepCompleteAfter();

 protected:
  /// Registers the four handlers: 40004, 40005, 50003, 40006, in that order.
  virtual void addAllListener();
  /// Removes the same four, in the same order.
  virtual void removeAllListener();
  /// One selection step, logged "Count： N".
  virtual void selectStepByComplete();
  /// The bought answer; nothing here, the level forms fill it.
  virtual void clickHelpButton() {}

  /// For the help reveal of the level forms: RunAnimation on every entry of arrImgShow, in order
  /// (absent or empty entries skipped).
  void runArrImgShow();

 private:
  void countUp();
  void countDown();
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
