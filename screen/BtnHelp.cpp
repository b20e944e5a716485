// The help button: one video request per press, armed again by the answer or a failed video.
#include "screen/BtnHelp.h"

#include "framework/MsgCenter.h"
#include "screen/ConsentView.h"
#include "screen/TestTips.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

VELMORA_REGISTER(BtnHelp) { registry.Add<BtnHelp>("BtnHelp").Field("testTips", &BtnHelp::testTips); }

void BtnHelp::Start() {
  if (!testTips) testTips.reset(engine::GameObject::FindObjectOfType<TestTips>(true));
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &BtnHelp::OnMsgClickHelpReturn);
  listeners_.Add(MessageEventType::ADVideoPlayFail, this, &BtnHelp::OnMsgVideoPlayFail);
}

void BtnHelp::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (!isClick) return;
  // The answer costs a video, and videos need the player's consent: the panel instead.
  if (ConsentView::OfferForVideo()) return;
  isClick = false;
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
}

void BtnHelp::OnMsgClickHelpReturn() { isClick = true; }

void BtnHelp::OnMsgVideoPlayFail(MessageEventType request, Messages::RewardedFailure why) {
  // Only a press still waiting for its video is answered; failed preloads and the light tip's
  // requests are none of ours.
  if (request != MessageEventType::GameMainClickHelpBtn || isClick) return;
  isClick = true;
  if (testTips) testTips->ShowNoVideo(why);
}

}  // namespace Velmora
