// The main screen's answer marks, the once-per-level pass decision and the "no video" notice.
#include "screen/TestTips.h"

#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "framework/StringTable.h"
#include "screen/SoundManager.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

VELMORA_REGISTER(TestTips) {
  registry.Add<TestTips>("TestTips")
      .Field("txtAnswer", &TestTips::txtAnswer)
      .Field("tipCorrect", &TestTips::tipCorrect)
      .Field("tipWrong", &TestTips::tipWrong)
      .Field("showPassViewTime", &TestTips::showPassViewTime)
      .Field("tipNoVideo", &TestTips::tipNoVideo)
      .Field("txtNoVideo", &TestTips::txtNoVideo)
      .Field("noVideoShowTime", &TestTips::noVideoShowTime)
      .Method("showPassView", &TestTips::showPassView)
      .Method("wrongAutoHide", &TestTips::wrongAutoHide)
      .Method("noVideoAutoHide", &TestTips::noVideoAutoHide);
}

void TestTips::Start() {
  dmg = Singleton<DataManager>::Instance();
  listeners_.Add(MessageEventType::GameMainControlComplete, this, &TestTips::OnMsgControlComplete);
  listeners_.Add(MessageEventType::GameMainControlFail, this, &TestTips::OnMsgControlFail);
  listeners_.Add(MessageEventType::GameMainResetCurrentLevel, this, &TestTips::OnMsgResetCurrentLevel);
  listeners_.Add(MessageEventType::GameMainClickNextLevelBtn, this, &TestTips::OnMsgClickNextLevelBtn);
}

void TestTips::OnMsgControlComplete() {
  const int32_t level = dmg->CurrentLevel();
  // One solved level is one pass: a second completion of the same level (the tip panel's copy, or a
  // help answer finishing through several scripts) would count a second pass, shift the interstitial
  // cadence and could show the pass view before the interstitial.
  if (level == passedLevel_) {
    Log::D("关卡已完成，忽略重复的完成消息 level " + std::to_string(level + 1));
    return;
  }
  passedLevel_ = level;
  // Stored now, not at the pass decision 1.5 s on: a player who closes the game in between has solved
  // the level all the same (the next start decides its pass).
  dmg->SetSolvedLevel(level);
  SoundManager::PlayEffect("Sounds/correctAnswer", false);
  if (tipCorrect) tipCorrect->SetActive(true);
  VELMORA_INVOKE(showPassView, showPassViewTime);
}

void TestTips::OnMsgClickNextLevelBtn(int) {
  // The next level may have the same index: at the highest one the player stays there, and its
  // completion is a new pass all the same.
  passedLevel_ = -1;
}

void TestTips::OnMsgControlFail() {
  SoundManager::PlayEffect("Sounds/wrongAnswer", false);
  if (tipWrong) tipWrong->SetActive(true);
  VELMORA_INVOKE(wrongAutoHide, 1.0f);
}

void TestTips::wrongAutoHide() {
  if (tipWrong) tipWrong->SetActive(false);
}

void TestTips::OnMsgResetCurrentLevel() {
  if (tipWrong) tipWrong->SetActive(false);
  if (tipCorrect) tipCorrect->SetActive(false);
}

void TestTips::showPassView() {
  dmg->PassLevel();
  // Counted now: a player who leaves before pressing next goes on to the next level on return.
  dmg->SetPassedWithoutNext(dmg->CurrentLevel());
  MsgCenter::Broadcast(MessageEventType::GameMainPassLevel);
  if (dmg->isShowAD) {
    dmg->isShowAD = false;
    dmg->AddLog("显示插屏广告");
    MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  } else {
    dmg->AddLog("直接跳关");
    MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
  }
  if (txtAnswer) txtAnswer->text.clear();
  if (tipCorrect) tipCorrect->SetActive(false);
  if (tipWrong) tipWrong->SetActive(false);
}

std::string TestTips::NoticeText(Messages::RewardedFailure why) {
  switch (why) {
    case Messages::RewardedFailure::TurnedAway: return StringTable::Get(kTurnedAwayKey);
    case Messages::RewardedFailure::NotWatchedToEnd: return StringTable::Get(kNotWatchedKey);
    case Messages::RewardedFailure::NoVideo: break;
  }
  return StringTable::Get(kNoVideoKey);
}

void TestTips::ShowNoVideo(Messages::RewardedFailure why) {
  if (!tipNoVideo) {
    Log::W("tipNoVideo is null");
    return;
  }
  if (txtNoVideo) txtNoVideo->text = NoticeText(why);
  tipNoVideo->SetActive(true);
  // A second failure while the notice shows keeps it up for the full time again.
  VELMORA_CANCEL_INVOKE(noVideoAutoHide);
  VELMORA_INVOKE(noVideoAutoHide, noVideoShowTime);
}

void TestTips::noVideoAutoHide() {
  if (tipNoVideo) tipNoVideo->SetActive(false);
}

}  // namespace Velmora
