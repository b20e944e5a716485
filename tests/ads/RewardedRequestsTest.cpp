// The rewarded requests for the light tip and the help answer: every path from the request to the
// reward or its absence, one request at a time, and answers that come from the SDK's thread, twice, late
// (a video watched to its end pays its reward in its level) or never.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

// Two atomic counters, since a broadcast made on the SDK's thread would run the listener there.
// Reading 1 here and 0 in the other shows that the return came once and on the main thread.
std::atomic<int> returnsOnMain{0};
std::atomic<int> returnsElsewhere{0};
// The conditional picks one of the two atomics itself, not a copy, so the ++ is an atomic
// increment of the chosen counter.
void countReturn() { (engine::MainThread::IsMainThread() ? returnsOnMain : returnsElsewhere)++; }

}  // namespace

// Follows a granted tip from end to end: the press records the request and asks for the show
// inside the broadcast, the SDK's answers arrive while time runs, and the close with reward sends
// the return and starts the next load.
TEST_F(AdsTest, ALightTipVideoWatchedToTheEndOpensTheTipOnce) {
  StartGame();
  ClearMessages();
  analytics->lines.clear();
  attribution->lines.clear();
  journal.clear();
  // StartGame may already have loaded videos, so the count is taken here and the check at the end
  // looks for one more.
  const int loads = SdkCount("ads.LoadRewardedVideo");
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // This and the show count are read before time moves, so they hold only if the broadcast itself
  // records the request and asks for the ready video.
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::GameMainClickLightTipBtn);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd 46e465c5818712 scenario=f92c6da2be2f4a"), 1);
  EXPECT_TRUE(InAddLog("准备播放激励视频 level 1"));
  tw.Seconds(6);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "GameMainClickLightTipBtnReturn"}));
  // The whole journal is compared, so order counts too: the press is reported first, then the play
  // and the attribution's show, and "over" only after the video has ended with its reward.
  EXPECT_EQ(
      journal,
      (Lines{"td level {\"0001\":\"TIPS\"}", "tio SetEvent event_3", "td AD {\"tips\":\"play\",\"total\":\"play\"}",
             "tio SetTrackAdShow 35 standin-src-001 true", "td AD {\"tips\":\"over\",\"total\":\"over\"}"}));
  // A granted request is cleared, and MessageTypeCount is what remains when nothing is recorded.
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::MessageTypeCount);
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), loads + 1) << "the next video is loaded";
}

// The help takes the same path as the tip under its own key: PASS for the press and "pass" for
// play and over. The tip's "tio SetEvent event_3" has no counterpart here, and the exact
// comparison would catch it.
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
  // The counters are globals that outlive a test, so a repeated run in the same process would
  // start from the old values without this reset.
  returnsOnMain = 0;
  returnsElsewhere = 0;
  MsgCenter::AddListener(MessageEventType::GameMainClickLightTipBtnReturn, &countReturn);
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(6);
  // The listener is a plain function registered with the static MsgCenter, so it is removed by the
  // same address to keep it from counting in later tests.
  MsgCenter::RemoveListener(MessageEventType::GameMainClickLightTipBtnReturn, &countReturn);
  EXPECT_EQ(returnsOnMain, 1);
  EXPECT_EQ(returnsElsewhere, 0);
}

// An early close still counts as a play and as an attribution show, but there is no "over" and no
// return message. The player's answer is ADVideoPlayFail.
TEST_F(AdsTest, AVideoClosedEarlyEarnsNothingAndEndsTheRequest) {
  StartGame();
  // Called before a video is up and with a format, EndShow settles how the coming rewarded video
  // will end.
  network->EndShow(sdk::AdNetwork::Outcome::CloseEarly, sdk::AdFormat::RewardedVideo);
  ClearMessages();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(6);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail"}));
  EXPECT_EQ(journal,
            (Lines{"td level {\"0001\":\"TIPS\"}", "tio SetEvent event_3",
                   "td AD {\"tips\":\"play\",\"total\":\"play\"}", "tio SetTrackAdShow 35 standin-src-001 true"}));
  // The request has been answered although its type is still recorded, so a recorded type alone
  // does not mean that a request is waiting.
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::GameMainClickLightTipBtn)
      << "a close without reward leaves it";
  EXPECT_FALSE(admg->isFullScreenShowing());
  EXPECT_FALSE(audio.paused());
}

// A video that fails to play was not seen, so neither "play" nor the attribution's show may
// appear. For the help the journal holds just the press, whereas a failed tip adds a "fail" line.
TEST_F(AdsTest, AHelpVideoThatFailsToPlaySendsNoTipFailureAndClearsTheRequest) {
  StartGame();
  network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::RewardedVideo);
  ClearMessages();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(2);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail"}));
  EXPECT_EQ(journal, Lines{"td level {\"0001\":\"PASS\"}"});
  // Here the type is cleared, unlike after an early close, where it stays recorded.
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::MessageTypeCount);
  EXPECT_TRUE(InAddLog("播放失败 level 1"));
  EXPECT_FALSE(audio.paused());
}

// The tip's failure is reported under "tips" alone. The play and over reports carry a "total"
// beside it, and the failure does not.
TEST_F(AdsTest, ALightTipVideoThatFailsToPlayIsReported) {
  StartGame();
  network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::RewardedVideo);
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(2);
  EXPECT_EQ(journal, (Lines{"td level {\"0001\":\"TIPS\"}", "tio SetEvent event_3", "td AD {\"tips\":\"fail\"}"}));
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::MessageTypeCount);
}

TEST_F(AdsTest, AFailedLoadLeavesTheReplayFlagAndTheNextLoadThatCompletesShowsAtOnce) {
  // With a fill rate of 0 no video can be filled, and setting it before StartGame leaves no ready
  // video for the press to use.
  settings.rewardedVideo.fillRate = 0;
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // The press finds no video, so it leaves the replay flag up at once: the next load that
  // completes is to be shown without another press.
  EXPECT_TRUE(admg->isRePlayVideo());
  tw.Seconds(2);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail"}));
  EXPECT_TRUE(admg->isRePlayVideo());
  // The type has to outlive the failure, because the video shown later by the replay flag pays the
  // request recorded here.
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::GameMainClickLightTipBtn);
  EXPECT_TRUE(InAddLog("加载失败1"));
  // One load comes before the press and one from it. A third would mean that the failure had
  // started a retry.
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), 2) << "no retry of its own";

  // The running network's settings are read, changed and set again, so that the next load can be
  // filled.
  auto s = network->settings();
  s.rewardedVideo.fillRate = 1;
  network->SetSettings(s);
  admg->videoTopOn->loadVideo();  // whatever starts the next load
  tw.Seconds(1);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
  // Showing uses up the flag. Left up, it would make the load after this video show another one
  // unasked.
  EXPECT_FALSE(admg->isRePlayVideo());
  tw.Seconds(6);
  // The same request gets both answers: the failure when its load failed, and its return once the
  // replayed video is watched to the end.
  EXPECT_EQ(Count("GameMainClickLightTipBtnReturn"), 1);
}

// Without a connection the failure comes inside the broadcast, with no time run and no show asked
// for.
TEST_F(AdsTest, WithoutNetworkARewardedRequestFailsAtOnce) {
  StartGame();
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // Reachability is static state that would leak into later tests. Restoring it before the 6 s run
  // also shows that the failed request starts no video once the network is back.
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail"}));
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::GameMainClickHelpBtn) << "the recorded type stays";
  tw.Seconds(6);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 0);
  EXPECT_FALSE(InAddLog("准备播放激励视频 level 1"));
}

// A second close must not pay again, report "over" or the show again, or start another load.
TEST_F(AdsTest, ACloseWithRewardReportedTwiceGrantsOnce) {
  settings.misbehave = sdk::Misbehaviour::Twice;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  StartGame();
  const int loads = SdkCount("ads.LoadRewardedVideo");
  ClearMessages();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(6);
  // Proves that the close really came twice. Without it the grant-once checks below could pass on
  // a single callback.
  EXPECT_EQ(SdkCount("ads.cb OnRewardedVideoAdPlayClosed"), 2);
  EXPECT_EQ(Count("GameMainClickHelpReturn"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "tio SetTrackAdShow 35 standin-src-001 true"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "td AD {\"pass\":\"over\",\"total\":\"over\"}"), 1);
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), loads + 1);
}

// The close bound is the only way out when the SDK stays silent after the start. It gives the
// player the failure answer, clears the request and resumes the sound.
TEST_F(AdsTest, AVideoThatNeverReportsItsCloseEndsAsAFailedRequest) {
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Close};
  StartGame();
  admg->fullScreenTimeoutSeconds = 30;
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // Just inside the 30 s bound nothing has been answered and the sound is still paused. The next
  // step goes to 30.5 s, just past it.
  tw.Seconds(29);
  EXPECT_EQ(messages(), Lines{"GameMainClickLightTipBtn"});
  EXPECT_TRUE(audio.paused());
  tw.Seconds(1.5);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail"}));
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::MessageTypeCount);
  EXPECT_FALSE(audio.paused());
  EXPECT_TRUE(tw.log().Logged("激励视频未回报关闭，请求结束"));
}

// Covers a load that gets no answer at all, as opposed to one that is answered with a failure,
// which ends the wait by itself.
TEST_F(AdsTest, ARequestWhoseLoadIsNeverAnsweredEndsAfterABoundedWait) {
  settings.rewardedVideo.fillRate = 0;
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Load};
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // The two steps stop half a second before and half a second after the wait runs out. Reading the
  // bound from the manager keeps this true if its value changes.
  tw.Seconds(admg->videoWaitSeconds - 0.5);
  EXPECT_EQ(messages(), Lines{"GameMainClickHelpBtn"});
  tw.Seconds(1);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail"}));
  // A failed load keeps both the flag and the type for a later video, but a wait that ran out
  // drops both, so a load completing afterwards has nothing to show for and nobody to pay.
  EXPECT_FALSE(admg->isRePlayVideo()) << "a video loading later must not start by itself";
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::MessageTypeCount);
}

// The video is started by the replay flag alone, with no press behind it. The analytics key comes
// from a request, so there is no play or over line, and attribution alone counts the show.
TEST_F(AdsTest, AVideoStartedWithNothingPendingIsOnlyCountedByAttribution) {
  StartGame();
  ClearMessages();
  journal.clear();
  LeaveTheVideoReplayFlag();
  admg->videoTopOn->loadVideo();
  tw.Seconds(7);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
  EXPECT_EQ(journal, Lines{"tio SetTrackAdShow 35 standin-src-001 true"});
  EXPECT_TRUE(messages().empty()) << "a reward for nothing pending returns nothing";
}

TEST_F(AdsTest, AClickOnTheVideoIsReportedToBoth) {
  // Without automatic closing the video stays on screen until the test ends it, so the click below
  // lands on a video that is up.
  settings.rewardedVideo.autoClose = false;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Frames(3);
  // Drops the press and play lines, so that the comparison sees only what the click adds.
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
  // Called while a video is up and without a format, EndShow ends the one on screen now, here with
  // its reward.
  network->EndShow(sdk::AdNetwork::Outcome::Reward);
  tw.Frames(3);
  EXPECT_FALSE(audio.paused());
  // One show makes one pause. A second one could outlast a single resume in a player that counts
  // them.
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
  // The failure carries the message that asked and the reason. NoVideo is also the reason when a
  // wait runs out, while NotWatchedToEnd marks an early close.
  EXPECT_EQ(messagesWithArguments().back(), "ADVideoPlayFail GameMainClickLightTipBtn NoVideo");
  auto s = network->settings();
  s.rewardedVideo.fillRate = 1;
  network->SetSettings(s);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // The new type replaces the old one within the broadcast, because the tip's request was answered
  // by its failure and no longer waits.
  EXPECT_EQ(admg->currentMessageEventType(), MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(8);
  // Only the help's return may appear. A tip return here would mean that the new video had paid
  // the older request.
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "GameMainClickHelpReturn"}));
}

// A replay flag left from an earlier failed load must not put a second video over the one asked for.
class LoadWhileAskedTest : public AdsTest, public testing::WithParamInterface<bool> {};

// The show has been asked for but its start is not reported, so the manager has no callback
// telling it that a video may be up. The parameter picks whether the other load completes before
// or after the start bound has run out.
TEST_P(LoadWhileAskedTest, ALoadThatCompletesShowsNoSecondVideo) {
  const bool afterTheStartBound = GetParam();
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.rewardedVideo.autoClose = false;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  ASSERT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
  // Half a second past the bound the manager has given up waiting for the start, though the video
  // may still be on screen.
  if (afterTheStartBound) tw.Seconds(admg->showStartSeconds + 0.5);
  LeaveTheVideoReplayFlag();
  admg->videoTopOn->loadVideo();
  tw.Seconds(1);
  // Two loaded callbacks prove that the second load completed with the flag up. Otherwise the
  // unchanged show count would prove nothing.
  EXPECT_EQ(SdkCount("ads.cb OnRewardedVideoAdLoaded"), 2);
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ads, LoadWhileAskedTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // gtest accepts only letters, digits and underscores in these names,
                           // and they must be unique within the suite.
                           return std::string(info.param ? "AfterTheStartBound" : "BeforeItStarts");
                         });

namespace {

using Velmora::ADManager;

/// Where the first request is when the second comes.
enum class FirstIs { Loading, AskedToShow, Playing };

// The return is held as text because it is compared with the recorded message names. The enum
// value when decides how the test is set up and which state it expects before the second press.
struct TwoRequests {
  const char* name;
  MessageEventType first, second;
  const char* firstReturn;
  FirstIs when;
};
// gtest finds this by argument-dependent lookup and prints the case's name on a failure. Without
// it the struct would be shown as raw bytes.
void PrintTo(const TwoRequests& c, std::ostream* os) { *os << c.name; }

class TwoRequestsTest : public AdsTest, public testing::WithParamInterface<TwoRequests> {};

// The rule is one request at a time: a second press is refused at once whatever stage the first
// has reached, and the refusal neither changes nor delays the first.
TEST_P(TwoRequestsTest, TheSecondIsTurnedAwayAtOnceAndTheFirstGetsItsReturn) {
  const TwoRequests& c = GetParam();
  // A load of 3 s cannot finish in the few frames before the presses, so the first request is
  // still loading when the second comes.
  if (c.when == FirstIs::Loading) settings.rewardedVideo.loadDelay = 3;
  StartGame(c.when != FirstIs::Loading);
  tw.Frames(3);
  ClearMessages();
  MsgCenter::Broadcast(c.first);
  // The play start comes through the SDK's thread a frame or two after the show was asked.
  if (c.when != FirstIs::AskedToShow) tw.Frames(2);
  // Checks the set-up before the second press. If the first request were at another stage, the
  // case would pass or fail for the wrong reason.
  ASSERT_EQ(admg->rewardedState(), c.when == FirstIs::Loading       ? ADManager::RewardedState::Loading
                                   : c.when == FirstIs::AskedToShow ? ADManager::RewardedState::Starting
                                                                    : ADManager::RewardedState::Playing);
  MsgCenter::Broadcast(c.second);
  // Compared before time moves, so the refusal must come from within the broadcast. It names the
  // second message, which lets the first button's listener tell that the failure is not its own.
  EXPECT_EQ(messagesWithArguments(),
            (Lines{ToString(c.first), ToString(c.second), "ADVideoPlayFail " + ToString(c.second) + " TurnedAway"}));
  EXPECT_EQ(admg->currentMessageEventType(), c.first) << "the waiting request is not overwritten";
  // Long enough for the slowest case, which has to wait for its 3 s load and then play to the end.
  tw.Seconds(12);
  EXPECT_EQ(messages().back(), c.firstReturn);
  EXPECT_EQ(Count(c.firstReturn), 1);
  // The one failure is the refusal above. A second would mean that the first request had also been
  // given up.
  EXPECT_EQ(Count("ADVideoPlayFail"), 1);
  EXPECT_EQ(admg->rewardedState(), ADManager::RewardedState::Idle);
  // Both can ask again afterwards.
  ClearMessages();
  MsgCenter::Broadcast(c.second);
  tw.Seconds(8);
  EXPECT_EQ(Count("ADVideoPlayFail"), 0);
  // Just the press and its return: the refused button is served normally once the state is Idle.
  EXPECT_EQ(messages().size(), 2u);
}

// Loading is tried with both buttons first, so that neither route has priority. The two later
// stages are tried with the tip first.
INSTANTIATE_TEST_SUITE_P(
    Ads, TwoRequestsTest,
    testing::Values(
        TwoRequests{"HelpWhileTheTipVideoLoads", MessageEventType::GameMainClickLightTipBtn,
                    MessageEventType::GameMainClickHelpBtn, "GameMainClickLightTipBtnReturn", FirstIs::Loading},
        TwoRequests{"TipWhileTheHelpVideoLoads", MessageEventType::GameMainClickHelpBtn,
                    MessageEventType::GameMainClickLightTipBtn, "GameMainClickHelpReturn", FirstIs::Loading},
        TwoRequests{"HelpWhileTheTipVideoIsAskedToShow", MessageEventType::GameMainClickLightTipBtn,
                    MessageEventType::GameMainClickHelpBtn, "GameMainClickLightTipBtnReturn", FirstIs::AskedToShow},
        TwoRequests{"HelpWhileTheTipVideoPlays", MessageEventType::GameMainClickLightTipBtn,
                    MessageEventType::GameMainClickHelpBtn, "GameMainClickLightTipBtnReturn", FirstIs::Playing}),
    [](const testing::TestParamInfo<TwoRequests>& info) { return std::string(info.param.name); });

// In the rows a reward is granted just when both indexes are equal: asked and closed at 6 pays,
// asked at 6 and closed at 7 does not.
struct LateReward {
  const char* name;
  int32_t askedAt, closedAt;  ///< level indexes
  bool granted;
};
void PrintTo(const LateReward& c, std::ostream* os) { *os << c.name; }

class LateRewardTest : public AdsTest, public testing::WithParamInterface<LateReward> {};

// The close with the reward comes 40 s after the close bound (20 s) gave the player the game back.
TEST_P(LateRewardTest, IsGrantedOnlyInTheLevelItWasAskedIn) {
  const LateReward& c = GetParam();
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Close};
  settings.lateSeconds = 40;
  StartGame();
  admg->fullScreenTimeoutSeconds = 20;
  // The level is set before the press, because the request keeps the index it was asked in and the
  // late reward is compared with that.
  dmg->SetPlayerCurrentLevel(c.askedAt);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // One second past the close bound of 20 s, so the wait has run out while the late close is still
  // to come.
  tw.Seconds(21);
  EXPECT_EQ(messagesWithArguments(),
            (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail GameMainClickLightTipBtn NoVideo"}))
      << "the player gets the game back";
  EXPECT_FALSE(audio.paused());
  // Moves on, or stays, between the failure answer and the late close. For 0 and 1 the player has
  // left the first level by the time the reward arrives.
  dmg->SetPlayerCurrentLevel(c.closedAt);
  // Brings the time since the press to 51 s, by which the late close has arrived.
  tw.Seconds(30);
  EXPECT_EQ(Count("GameMainClickLightTipBtnReturn"), c.granted ? 1 : 0);
  // The log must hold the refusal exactly when nothing was granted. It counts levels from 1, so a
  // request asked at index 6 is logged as level 7.
  EXPECT_EQ(tw.log().Logged("激励视频奖励到达时关卡已结束，不再发放 level " + std::to_string(c.askedAt + 1)),
            !c.granted);
  // Whether paid or refused, the late close ends the request, and the next press is free to ask.
  EXPECT_EQ(admg->rewardedState(), ADManager::RewardedState::Idle);
}

INSTANTIATE_TEST_SUITE_P(Ads, LateRewardTest,
                         testing::Values(LateReward{"OnTheFirstLevel", 0, 0, true},
                                         LateReward{"OnALaterLevel", 6, 6, true},
                                         LateReward{"AfterTheFirstLevelWasLeft", 0, 1, false},
                                         LateReward{"AfterALaterLevelWasLeft", 6, 7, false}),
                         [](const testing::TestParamInfo<LateReward>& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AVideoClosedBeforeTheEndSaysSoAndLoadsTheNextAtOnce) {
  StartGame();
  network->EndShow(sdk::AdNetwork::Outcome::CloseEarly, sdk::AdFormat::RewardedVideo);
  const int loads = SdkCount("ads.LoadRewardedVideo");
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // A few frames are enough for the answer and the new load, which shows that the close itself
  // starts the load and not the next press.
  tw.Frames(6);
  EXPECT_EQ(messagesWithArguments(),
            (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail GameMainClickHelpBtn NotWatchedToEnd"}));
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), loads + 1);
  // Gives that load time to complete, so that the second press finds a ready video.
  tw.Seconds(1);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // Read right after the broadcast: the first press made one show, and this one must make the
  // second without waiting.
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 2) << "the next try shows at once";
}

// The expected reports cover only what comes after the start bound. The row that fails names a
// grant as well, so that the test can check that it does not come.
struct LateVideo {
  const char* name;
  MessageEventType request;
  /// The play start (and a play failure) comes 6 s after the show was asked, after the 5 s start
  /// bound; else it never comes, and only the close at 8 s says the video was up.
  bool startComes;
  sdk::AdNetwork::Outcome outcome;
  Lines reportsAfterTheBound;
  const char* grant;
};
void PrintTo(const LateVideo& c, std::ostream* os) { *os << c.name; }

const char* const kTipPlay = "td AD {\"tips\":\"play\",\"total\":\"play\"}";
const char* const kShow = "tio SetTrackAdShow 35 standin-src-001 true";

class LateVideoTest : public AdsTest, public testing::WithParamInterface<LateVideo> {};

// The wait for a start runs out at 5 s and answers the request, but the video belonging to it may
// still turn up. What it then does must be reported under the request's key, and its reward paid,
// without a second failure message.
TEST_P(LateVideoTest, IsReportedAndPaysItsReward) {
  const LateVideo& c = GetParam();
  settings.misbehave = c.startComes ? sdk::Misbehaviour::Late : sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 6;
  settings.rewardedVideo.advertSeconds = 8;
  StartGame();
  // Only a failure has to be scripted, since a video left alone ends with its reward.
  if (c.outcome != sdk::AdNetwork::Outcome::Reward) network->EndShow(c.outcome, sdk::AdFormat::RewardedVideo);
  ClearMessages();
  MsgCenter::Broadcast(c.request);
  // At 5.2 s the start bound has passed and the late start at 6 s has not come, so the failure is
  // there and the sound is on.
  tw.Seconds(admg->showStartSeconds + 0.2);
  EXPECT_EQ(Count("ADVideoPlayFail"), 1) << "the wait ran out";
  EXPECT_FALSE(audio.paused());
  // Cleared between the bound and the late callbacks, so the press is gone and only the late
  // video's own reports are compared.
  journal.clear();
  tw.Seconds(1.2);
  // At 6.4 s the late start has been reported and the close at 8 s has not. In the other rows the
  // start is never reported or the video failed, so there is no pause to expect.
  if (c.startComes && c.outcome == sdk::AdNetwork::Outcome::Reward) {
    EXPECT_TRUE(audio.paused()) << "the late video is on screen";
  }
  // Ends at 9.4 s, after the close at 8 s.
  tw.Seconds(3);
  EXPECT_FALSE(audio.paused());
  // When the start never came, the close supplies the missing "play" just before "over", so the
  // two stay paired. The attribution's show is absent in that row.
  EXPECT_EQ(journal, c.reportsAfterTheBound);
  EXPECT_EQ(Count(c.grant), c.outcome == sdk::AdNetwork::Outcome::Reward ? 1 : 0);
  // Holds for the late failure too: it is reported to analytics but not announced to the player
  // again.
  EXPECT_EQ(Count("ADVideoPlayFail"), 1) << "its request had its answer";
}

INSTANTIATE_TEST_SUITE_P(
    Ads, LateVideoTest,
    testing::Values(LateVideo{"ATipVideoThatStartsLate", MessageEventType::GameMainClickLightTipBtn, true,
                              sdk::AdNetwork::Outcome::Reward,
                              Lines{kTipPlay, kShow, "td AD {\"tips\":\"over\",\"total\":\"over\"}"},
                              "GameMainClickLightTipBtnReturn"},
                    LateVideo{"AHelpVideoThatStartsLate", MessageEventType::GameMainClickHelpBtn, true,
                              sdk::AdNetwork::Outcome::Reward,
                              Lines{"td AD {\"pass\":\"play\",\"total\":\"play\"}", kShow,
                                    "td AD {\"pass\":\"over\",\"total\":\"over\"}"},
                              "GameMainClickHelpReturn"},
                    LateVideo{"ATipVideoWhoseStartNeverCame", MessageEventType::GameMainClickLightTipBtn, false,
                              sdk::AdNetwork::Outcome::Reward,
                              Lines{kTipPlay, "td AD {\"tips\":\"over\",\"total\":\"over\"}"},
                              "GameMainClickLightTipBtnReturn"},
                    LateVideo{"ATipVideoThatFailsLate", MessageEventType::GameMainClickLightTipBtn, true,
                              sdk::AdNetwork::Outcome::Fail, Lines{"td AD {\"tips\":\"fail\"}"},
                              "GameMainClickLightTipBtnReturn"}),
    [](const testing::TestParamInfo<LateVideo>& info) { return std::string(info.param.name); });

// The tip is asked at 0 s and given up at 5 s, its video starts at 6 s and closes at 8 s. The help
// is pressed at 5.5 s, in the gap where the tip has its failure but its video is still to come.
TEST_F(AdsTest, APressWhileALateVideoMayStillComeLeavesItsRewardOwed) {
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 6;
  settings.rewardedVideo.advertSeconds = 8;
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(admg->showStartSeconds + 0.5);
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // The help is refused although the tip was already answered. Accepting it would overwrite the
  // request that the coming video has to pay.
  EXPECT_EQ(messagesWithArguments().back(), "ADVideoPlayFail GameMainClickHelpBtn TurnedAway")
      << "the first video may still come";
  tw.Seconds(3);
  // At 8.5 s both presses have had their own failure, and the tip's return comes last, from the
  // one video that was shown.
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail", "GameMainClickHelpBtn", "ADVideoPlayFail",
                               "GameMainClickLightTipBtnReturn"}))
      << "the video watched to its end paid the tip it was asked for";
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
  tw.Seconds(1);
  auto s = network->settings();
  // Turns the delay off, so that the last press checks an ordinary request after the late one has
  // been settled.
  s.misbehave = sdk::Misbehaviour::None;
  network->SetSettings(s);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(10);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "GameMainClickHelpReturn"})) << "asking works again";
}

}  // namespace
