// The help button: asks for the full answer by rewarded video; re-armed by the answer or a failed video.
#pragma once
#include "framework/MessageEventType.h"
#include "framework/RewardedFailure.h"
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class TestTips;

/// Needs a raycast-target graphic on its object. Scene-settable: "testTips" (the main screen's
/// TestTips, told when no video came; looked up when not wired).
class BtnHelp : public engine::Component, public engine::IPointerClickHandler {
 public:
  /// Armed: the next press is taken.
  bool isClick = true;
  engine::Ref<TestTips> testTips;

  void Start() override;
  /// Armed: disarms and broadcasts GameMainClickHelpBtn (no sound). Disarmed: ignored.
  void OnPointerClick(engine::PointerEventData& eventData) override;
  /// GameMainClickHelpReturn: armed again.
  void OnMsgClickHelpReturn();
  /// ADVideoPlayFail for a help request: a press that was waiting for its video is armed again and
  /// the player is told why.
  void OnMsgVideoPlayFail(Messages::MessageEventType request, Messages::RewardedFailure why);

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
