// Step controller of level 8: every finished step plays the completion sound and, a second later,
// completes the level (once); nothing is counted.
#pragma once
#include <cstdint>
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Scene-settable: "completeCount" (carried, not read), "completeEffectSoundName" (sound under
/// "Sounds/", played on each step). Template-callable: "controlStepCompleteAfter".
class LevelControl_00008 : public engine::Component {
 public:
  int32_t completeCount = 1;
  /// Carried, not counted.
  int32_t completeCurrent = 0;
  std::string completeEffectSoundName;
  bool isSendComplete = false;

  void Start() override;

  /// GameMainControlStepComplete: the sound at once, controlStepCompleteAfter 1.0 s later.
  void OnMsgControlStepComplete();
  void OnMsgClickHelpReturn() { clickHelpButton(); }
  /// Broadcasts GameMainControlComplete once (no sound here).
  void controlStepCompleteAfter();

 protected:
  virtual void clickHelpButton() {}

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
