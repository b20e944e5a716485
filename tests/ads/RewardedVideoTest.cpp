// Rewarded videos for the light tip and the help answer: every path from the request to the reward
// or its absence, and answers that come from the SDK's thread, twice, late or never.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

// Atomic because the listener would run on the SDK's thread if the return were broadcast from
// there. The second counter makes such a broadcast visible instead of merely missing.
std::atomic<int> returnsOnMain{0};
std::atomic<int> returnsElsewhere{0};
// Increments whichever counter the conditional selects. It has no captures or state of its own, so
// the same address serves to add and to remove it.
void countReturn() { (engine::MainThread::IsMainThread() ? returnsOnMain : returnsElsewhere)++; }

}  // namespace

// One press runs the whole route: type recorded and show asked for in the broadcast, callbacks
// while time runs, then one return, a cleared type and a fresh load.
TEST_F(AdsTest, ALightTipVideoWatchedToTheEndOpensTheTipOnce) {
  StartGame();
  ClearMessages();
  analytics->lines.clear();
  attribution->lines.clear();
  journal.clear();
  // Taken after StartGame, so that loads made at the start do not count towards the one expected
  // after the close.
  const int loads = SdkCount("ads.LoadRewardedVideo");
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::GameMainClickLightTipBtn);
  // No time has passed since the press, so a ready video must be shown directly from the
  // broadcast.
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd 46e465c5818712 scenario=f92c6da2be2f4a"), 1);
  EXPECT_TRUE(InAddLog("准备播放激励视频 level 1"));
  tw.Seconds(6);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "GameMainClickLightTipBtnReturn"}));
  // Order matters in this comparison: "over" may come only after "play" and the attribution's
  // show, once the reward is earned.
  EXPECT_EQ(
      journal,
      (Lines{"td level {\"0001\":\"TIPS\"}", "tio SetEvent event_3", "td AD {\"tips\":\"play\",\"total\":\"play\"}",
             "tio SetTrackAdShow 35 standin-src-001 true", "td AD {\"tips\":\"over\",\"total\":\"over\"}"}));
  // Back to the value for nothing pending, so a later reward finds no request to pay.
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::MessageTypeCount);
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), loads + 1) << "the next video is loaded";
}

// Same path as the tip with the help's key and return. The event_3 line belongs to the tip alone
// and would fail the comparison here.
TEST_F(AdsTest, AHelpVideoWatchedToTheEndSendsTheHelpReturn) {
  StartGame();
  ClearMessages();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(6);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "GameMainClickHelpReturn"}));
  EXPECT_EQ(journal,
            (Lines{"td level {\"0001\":\"PASS\"}", "td AD {\"pass\":\"play\",\"total\":\"play\"}",
                   "tio SetTrackAdShow 35 standin-src-001 true", "td AD {\"pass\":\"over\",\"total\":\"over\"}"}));
}

TEST_F(AdsTest, TheReturnMessageIsBroadcastOnTheMainThread) {
  StartGame();
  // Both globals keep their values between tests in one process, so they start again from 0 here.
  returnsOnMain = 0;
  returnsElsewhere = 0;
  MsgCenter::AddListener(MessageEventType::GameMainClickLightTipBtnReturn, &countReturn);
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(6);
  // Removed within the test, or the listener would go on counting the returns of later ones.
  MsgCenter::RemoveListener(MessageEventType::GameMainClickLightTipBtnReturn, &countReturn);
  EXPECT_EQ(returnsOnMain, 1);
  EXPECT_EQ(returnsElsewhere, 0);
}

// The video was on screen, so "play" and the attribution's show are reported. With no reward there
// is no "over", and the request is answered by a failure.
TEST_F(AdsTest, AVideoClosedEarlyEarnsNothingAndEndsTheRequest) {
  StartGame();
  // Set up ahead of the press: the next rewarded video will close before its end.
  network->EndShow(sdk::AdNetwork::Outcome::CloseEarly, sdk::AdFormat::RewardedVideo);
  ClearMessages();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(6);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail"}));
  EXPECT_EQ(journal,
            (Lines{"td level {\"0001\":\"TIPS\"}", "tio SetEvent event_3",
                   "td AD {\"tips\":\"play\",\"total\":\"play\"}", "tio SetTrackAdShow 35 standin-src-001 true"}));
  // A type that is still recorded therefore does not prove that its request is unanswered.
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::GameMainClickLightTipBtn)
      << "a close without reward leaves it";
  EXPECT_FALSE(admg->isFullScreenShowing());
  EXPECT_FALSE(audio.paused());
}

// Nothing was played, so neither the play nor the attribution's show is reported. The journal
// keeps only the press, and the type is cleared.
TEST_F(AdsTest, AHelpVideoThatFailsToPlaySendsNoTipFailureAndClearsTheRequest) {
  StartGame();
  network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::RewardedVideo);
  ClearMessages();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(2);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail"}));
  EXPECT_EQ(journal, Lines{"td level {\"0001\":\"PASS\"}"});
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::MessageTypeCount);
  EXPECT_TRUE(InAddLog("播放失败 level 1"));
  EXPECT_FALSE(audio.paused());
}

// Only the tip has a report for a failed play, and it carries no "total" as the play and over
// reports do.
TEST_F(AdsTest, ALightTipVideoThatFailsToPlayIsReported) {
  StartGame();
  network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::RewardedVideo);
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(2);
  EXPECT_EQ(journal, (Lines{"td level {\"0001\":\"TIPS\"}", "tio SetEvent event_3", "td AD {\"tips\":\"fail\"}"}));
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::MessageTypeCount);
}

TEST_F(AdsTest, AFailedLoadLeavesTheReplayFlagAndTheNextLoadThatCompletesShowsAtOnce) {
  // Set before StartGame, so that the press finds no video left from an earlier load.
  settings.rewardedVideo.fillRate = 0;
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // Raised by the press itself, because there is nothing to show yet and the next completed load
  // has to know that a video is wanted.
  EXPECT_TRUE(admg->isRePlayVideo);
  tw.Seconds(2);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail"}));
  EXPECT_TRUE(admg->isRePlayVideo);
  // Kept together with the flag: the flag lets the later video start, and the type says which
  // return it pays.
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::GameMainClickLightTipBtn);
  EXPECT_TRUE(InAddLog("加载失败1"));
  // One load from before the press and one made by it, so the failure started none.
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), 2) << "no retry of its own";

  auto s = network->settings();
  s.rewardedVideo.fillRate = 1;
  network->SetSettings(s);
  admg->videoTopOn->loadVideo();  // whatever starts the next load
  tw.Seconds(1);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
  // Lowered by the show, so that the load following this video does not start another.
  EXPECT_FALSE(admg->isRePlayVideo);
  tw.Seconds(6);
  // The return still comes after the earlier failure message, so a listener must accept a failure
  // followed by a reward for one press.
  EXPECT_EQ(Count("GameMainClickLightTipBtnReturn"), 1);
}

TEST_F(AdsTest, WithoutNetworkARewardedRequestFailsAtOnce) {
  StartGame();
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // Put back at once, since it is static state shared with other tests and the request was
  // answered within the broadcast. The 6 s below then show that no video follows once the network
  // is back.
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail"}));
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::GameMainClickHelpBtn) << "the recorded type stays";
  tw.Seconds(6);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 0);
  EXPECT_FALSE(InAddLog("准备播放激励视频 level 1"));
}

TEST_F(AdsTest, ACloseWithRewardReportedTwiceGrantsOnce) {
  settings.misbehave = sdk::Misbehaviour::Twice;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  StartGame();
  const int loads = SdkCount("ads.LoadRewardedVideo");
  ClearMessages();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(6);
  // Confirms the doubled callback, without which the single grant below would show nothing.
  EXPECT_EQ(SdkCount("ads.cb OnRewardedVideoAdPlayClosed"), 2);
  EXPECT_EQ(Count("GameMainClickHelpReturn"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "tio SetTrackAdShow 35 standin-src-001 true"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "td AD {\"pass\":\"over\",\"total\":\"over\"}"), 1);
  // The repeated close must not start a second load either.
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), loads + 1);
}

TEST_F(AdsTest, AVideoThatNeverReportsItsCloseEndsAsAFailedRequest) {
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Close};
  StartGame();
  admg->fullScreenTimeoutSeconds = 30;
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // Stops 1 s short of the 30 s bound to show that the request is not given up early. The next
  // step ends at 30.5 s, when it must be.
  tw.Seconds(29);
  EXPECT_EQ(messages(), Lines{"GameMainClickLightTipBtn"});
  EXPECT_TRUE(audio.paused());
  tw.Seconds(1.5);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail"}));
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::MessageTypeCount);
  EXPECT_FALSE(audio.paused());
  EXPECT_TRUE(tw.log().Logged("激励视频未回报关闭，请求结束"));
}

TEST_F(AdsTest, ARequestWhoseLoadIsNeverAnsweredEndsAfterABoundedWait) {
  settings.rewardedVideo.fillRate = 0;
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Load};
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // Half a second before the wait ends, and after the next step half a second past it, whatever
  // value the manager holds.
  tw.Seconds(admg->videoWaitSeconds - 0.5);
  EXPECT_EQ(messages(), Lines{"GameMainClickHelpBtn"});
  tw.Seconds(1);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail"}));
  // Differs from a failed load, which keeps the flag. Here flag and type both go, so a very late
  // load neither shows nor pays.
  EXPECT_FALSE(admg->isRePlayVideo) << "a video loading later must not start by itself";
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::MessageTypeCount);
}

TEST_F(AdsTest, AVideoStartedWithNothingPendingIsOnlyCountedByAttribution) {
  StartGame();
  ClearMessages();
  journal.clear();
  // Raised by hand to start a video with no request behind it. With no type recorded there is no
  // analytics key to report under and no return to send.
  admg->isRePlayVideo = true;
  admg->videoTopOn->loadVideo();
  tw.Seconds(7);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
  EXPECT_EQ(journal, Lines{"tio SetTrackAdShow 35 standin-src-001 true"});
  EXPECT_TRUE(messages().empty()) << "a reward for nothing pending returns nothing";
}

TEST_F(AdsTest, AClickOnTheVideoIsReportedToBoth) {
  // Keeps the video up until it is ended, so that the click has something to land on.
  settings.rewardedVideo.autoClose = false;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Frames(3);
  // Leaves only the click's own two reports to compare.
  journal.clear();
  ASSERT_TRUE(network->Click());
  tw.Frames(3);
  EXPECT_EQ(journal, (Lines{"td AD {\"click\":\"46e465c5818712\"}", "tio SetTrackAdClick 35 standin-src-001"}));
}

TEST_F(AdsTest, GameSoundPausesWhileAVideoShows) {
  settings.rewardedVideo.autoClose = false;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Frames(3);
  EXPECT_TRUE(audio.paused());
  // Ends the video on screen now. The sound must come back with the close, a few frames later.
  network->EndShow(sdk::AdNetwork::Outcome::Reward);
  tw.Frames(3);
  EXPECT_FALSE(audio.paused());
  // The single show may pause the sound only once.
  EXPECT_EQ(audio.pauses, 1);
}

// A request still waiting is never overwritten (the TwoRequests cases); one whose load failed has had
// its answer, and the next request takes its place and gets its own reward.
TEST_F(AdsTest, ARequestAfterAFailedOneTakesItsPlace) {
  settings.rewardedVideo.fillRate = 0;
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(2);
  // Confirms that the first request has had its answer before the second press. One still waiting
  // would keep its place.
  EXPECT_EQ(messagesWithArguments().back(), "ADVideoPlayFail GameMainClickLightTipBtn NoVideo");
  auto s = network->settings();
  s.rewardedVideo.fillRate = 1;
  network->SetSettings(s);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  EXPECT_EQ(admg->currentMessageEventType, MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(8);
  // The filled video pays the help that asked for it, and the earlier tip gets no return from it.
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "GameMainClickHelpReturn"}));
}

// A replay flag left from an earlier failed load must not put a second video over the one asked for.
class LoadWhileAskedTest : public AdsTest, public testing::WithParamInterface<bool> {};

// The start of the shown video is never reported, so a completed load with the flag up could take
// the screen for free. Both values of the parameter must leave the show count at 1.
TEST_P(LoadWhileAskedTest, ALoadThatCompletesShowsNoSecondVideo) {
  const bool afterTheStartBound = GetParam();
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.rewardedVideo.autoClose = false;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  ASSERT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
  // Past this bound the manager has stopped waiting for the start, but the video it asked for may
  // still be up.
  if (afterTheStartBound) tw.Seconds(admg->showStartSeconds + 0.5);
  admg->isRePlayVideo = true;
  admg->videoTopOn->loadVideo();
  tw.Seconds(1);
  // Makes sure that the second load did complete. The show count below would stay at 1 anyway if
  // it had not.
  EXPECT_EQ(SdkCount("ads.cb OnRewardedVideoAdLoaded"), 2);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ads, LoadWhileAskedTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Becomes part of the gtest name, so it must be unique and hold only
                           // letters, digits and underscores.
                           return std::string(info.param ? "AfterTheStartBound" : "BeforeItStarts");
                         });
