// The light-tip button: a video for the first tip of a level, free tips after, the panel on the grant.
#include "screen/BtnTips.h"

#include "data/DataManager.h"
#include "framework/MsgCenter.h"
#include "screen/ConsentView.h"
#include "screen/SoundManager.h"
#include "screen/TestTips.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

VELMORA_REGISTER(BtnTips) { registry.Add<BtnTips>("BtnTips").Base<ViewShow>().Field("testTips", &BtnTips::testTips); }

void BtnTips::Start() {
  if (!testTips) testTips.reset(engine::GameObject::FindObjectOfType<TestTips>(true));
  listeners_.Add(MessageEventType::GameMainClickLightTipBtnReturn, this, &BtnTips::OnMsgLightTipReturn);
  listeners_.Add(MessageEventType::GameMainShowPassView, this, &BtnTips::OnMsgShowPassView);
  listeners_.Add(MessageEventType::ViewTipsClickCloseBtn, this, &BtnTips::OnMsgViewTipsClose);
  listeners_.Add(MessageEventType::ADVideoPlayFail, this, &BtnTips::OnMsgVideoPlayFail);
}

void BtnTips::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (!isClick) return;
  SoundManager::PlayEffect("Sounds/next button", false);
  // A locked tip costs a video, and videos need the player's consent: the panel instead, the button
  // stays armed and the tip locked.
  if (isClicked && ConsentView::OfferForVideo()) return;
  isClick = false;
  if (isClicked) {
    // Set before the request: without network its failure comes back inside the broadcast.
    isClicked = false;
    isWaitVideo_ = true;
    MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
    return;
  }
  DataManager* dmg = Singleton<DataManager>::Instance();
  dmg->AddLog("直接提示 level " + std::to_string(dmg->LevelNumber()));
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtnReturn);
}

void BtnTips::OnMsgLightTipReturn() {
  // A granted tip stays unlocked for the level, and presses wait for the panel's close controls, even
  // when the grant comes late, after a failure had armed the button again.
  isWaitVideo_ = false;
  isClicked = false;
  isClick = false;
  SoundManager::PlayEffect("Sounds/Genel - Konusma baloncuklari belirme", false);
  showView();
}

void BtnTips::OnMsgShowPassView() { isClicked = true; }

void BtnTips::OnMsgViewTipsClose() { isClick = true; }

void BtnTips::OnMsgVideoPlayFail(MessageEventType request, Messages::RewardedFailure why) {
  // Only our own request is answered (the ad manager also reports failed preloads and the help
  // button's requests). The tip was unlocked by the press, watched or not: the next press shows it at
  // once instead of charging a second video.
  if (request != MessageEventType::GameMainClickLightTipBtn || !isWaitVideo_) return;
  isWaitVideo_ = false;
  isClick = true;
  if (testTips) testTips->ShowNoVideo(why);
}

}  // namespace Velmora
