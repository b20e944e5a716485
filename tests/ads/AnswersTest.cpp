// Every rewarded request ends in its return or in a failure its button hears, one request at a time;
// a reward the service reported is granted; interstitial turns end whatever their advert does.
#include <gtest/gtest.h>

#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::ADManager;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

// Drives button and level messages through the ad manager while the simulated network answers
// late, twice, never or with a failure, and checks that requests and turns still end. Delays are
// chosen so that a simulated wait stops just before or after a limit of the manager. The manager's
// limits are changed after StartGame, because `admg` is null until then, while network settings
// must be in place before it. Three calls of PassLevelLikeTheTipsFlow bring up an interstitial
// turn: the first two show the pass view at once.
struct TwoRequests {
  const char* name;
  MessageEventType first, second;
  const char* firstReturn;
  /// The first video is still loading (else it is already on screen) when the second comes.
  bool whileLoading;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures, where it would
// otherwise dump the struct's bytes.
void PrintTo(const TwoRequests& c, std::ostream* os) { *os << c.name; }

class TwoRequestsTest : public AdsTest, public testing::WithParamInterface<TwoRequests> {};

// In the loading cases the start does not settle and the load takes 3 s, so the second request
// meets a video that is not there yet. In the playing case the video is ready, and the two frames
// after the first request put it on screen.
TEST_P(TwoRequestsTest, TheSecondIsTurnedAwayAtOnceAndTheFirstGetsItsReturn) {
  const TwoRequests& c = GetParam();
  if (c.whileLoading) settings.rewardedVideo.loadDelay = 3;
  StartGame(!c.whileLoading);
  tw.Frames(3);
  ClearMessages();
  MsgCenter::Broadcast(c.first);
  tw.Frames(2);
  MsgCenter::Broadcast(c.second);
  EXPECT_EQ(messagesWithArguments(),
            (Lines{ToString(c.first), ToString(c.second), "ADVideoPlayFail " + ToString(c.second) + " TurnedAway"}));
  EXPECT_EQ(admg->currentMessageEventType, c.first) << "the waiting request is not overwritten";
  // Covers the slowest case: 0.1 s initialisation, 3 s load and 5 s of video make about 8.1 s.
  tw.Seconds(12);
  EXPECT_EQ(messages().back(), c.firstReturn);
  EXPECT_EQ(Count(c.firstReturn), 1);
  EXPECT_EQ(Count("ADVideoPlayFail"), 1);
  EXPECT_EQ(admg->rewardedState(), ADManager::RewardedState::Idle);
  // Both can ask again afterwards.
  ClearMessages();
  MsgCenter::Broadcast(c.second);
  tw.Seconds(8);
  EXPECT_EQ(Count("ADVideoPlayFail"), 0);
  // The request and its return, with nothing in between.
  EXPECT_EQ(messages().size(), 2u);
}

// The two loading cases swap the buttons. The names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ads, TwoRequestsTest,
    testing::Values(TwoRequests{"HelpWhileTheTipVideoLoads", MessageEventType::GameMainClickLightTipBtn,
                                MessageEventType::GameMainClickHelpBtn, "GameMainClickLightTipBtnReturn", true},
                    TwoRequests{"TipWhileTheHelpVideoLoads", MessageEventType::GameMainClickHelpBtn,
                                MessageEventType::GameMainClickLightTipBtn, "GameMainClickHelpReturn", true},
                    TwoRequests{"HelpWhileTheTipVideoPlays", MessageEventType::GameMainClickLightTipBtn,
                                MessageEventType::GameMainClickHelpBtn, "GameMainClickLightTipBtnReturn", false}),
    [](const testing::TestParamInfo<TwoRequests>& info) { return std::string(info.param.name); });

// The video lasts 5 s but its close is reported 40 s late, at about 45 s, while the manager gives
// up at 20 s. The check at 21 s sees the failure and the one at 51 s sees the reward's return
// after it.
TEST_F(AdsTest, ARewardReportedAfterTheCloseBoundIsStillGrantedInItsLevel) {
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Close};
  settings.lateSeconds = 40;
  StartGame();
  admg->fullScreenTimeoutSeconds = 20;
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(21);
  EXPECT_EQ(messagesWithArguments(),
            (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail GameMainClickLightTipBtn NoVideo"}))
      << "the player gets the game back";
  EXPECT_FALSE(audio.paused());
  tw.Seconds(30);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail", "GameMainClickLightTipBtnReturn"}));
  EXPECT_EQ(admg->rewardedState(), ADManager::RewardedState::Idle);
}

TEST_F(AdsTest, ALateRewardForALevelAlreadyLeftGrantsNothing) {
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Close};
  settings.lateSeconds = 40;
  StartGame();
  admg->fullScreenTimeoutSeconds = 20;
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(25);
  // Has to fall after the 20 s limit and before the late close at about 45 s, so that the reward
  // arrives in a different level from the one it was asked in.
  dmg->SetPlayerCurrentLevel(1);
  tw.Seconds(30);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail"}));
  EXPECT_TRUE(tw.log().Logged("激励视频奖励到达时关卡已结束，不再发放 level 1"));
}

TEST_F(AdsTest, AVideoClosedBeforeTheEndSaysSoAndLoadsTheNextAtOnce) {
  StartGame();
  // No video is showing yet, so the outcome is kept for the next one.
  network->EndShow(sdk::AdNetwork::Outcome::CloseEarly, sdk::AdFormat::RewardedVideo);
  const int loads = SdkCount("ads.LoadRewardedVideo");
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Frames(6);
  EXPECT_EQ(messagesWithArguments(),
            (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail GameMainClickHelpBtn NotWatchedToEnd"}));
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), loads + 1);
  // One second is enough for the 0.5 s load started by the early close.
  tw.Seconds(1);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // Checked without running a frame, so the show must be requested inside the broadcast. The count
  // is 2 because it includes the first try.
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 2) << "the next try shows at once";
}

TEST_F(AdsTest, AnInterstitialThatNeitherStartsNorFailsShowsThePassViewAfterAFewSeconds) {
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Show};
  // Keeps the advert from ending by itself, so the manager's own limit is what ends the turn.
  settings.interstitial.autoClose = false;
  StartGame();
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  ClearMessages();
  // The two waits straddle the limit: 0.2 s before it the turn is still open and the sound paused,
  // 0.2 s after it both are over.
  tw.Seconds(admg->showStartSeconds - 0.2);
  EXPECT_EQ(Count("GameMainShowPassView"), 0);
  EXPECT_TRUE(audio.paused());
  tw.Seconds(0.4);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  EXPECT_FALSE(audio.paused());
  EXPECT_TRUE(tw.log().Logged("插屏广告未开始展示，直接展示过关界面"));
}

// The success callback arrives twice, and the second one must not start another set of loads.
TEST_F(AdsTest, ADoubledInitialisationPreloadsOnce) {
  settings.misbehave = sdk::Misbehaviour::Twice;
  settings.misbehaveStages = {sdk::AdStage::Init};
  StartGame();
  EXPECT_EQ(SdkCount("ads.cb InitSuccess"), 2);
  EXPECT_EQ(SdkCount("ads.LoadBanner"), 1);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), 1);
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), 1);
}

TEST_F(AdsTest, AnInterstitialClosedAfterItsTimeoutStillLoadsTheNext) {
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Close};
  settings.lateSeconds = 40;
  StartGame();
  admg->fullScreenTimeoutSeconds = 20;
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  tw.Seconds(25);
  // Two views came at once from the first two levels and the third from the 20 s limit. The close
  // is due at about 43 s, 3 s of advert plus 40 s of delay, so it is still outstanding here.
  EXPECT_EQ(Count("GameMainShowPassView"), 3);
  const int loads = SdkCount("ads.LoadInterstitial");
  tw.Seconds(25);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), loads + 1);
  tw.Seconds(2);
  ClearMessages();
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 2) << "the next turn has its advert ready";
}

// The load ends about 3.6 s after the start and the turn begins at 0.3 s, so the show is asked
// some 3.3 s into the turn and its failure arrives 2 s later, at about 5.3 s. The checks hold
// while interstitialWaitSeconds lies between roughly 3.3 and 4.8.
TEST_F(AdsTest, AShowThatFailsAfterTheTurnsWaitEndsTheTurn) {
  settings.interstitial.loadDelay = 3.5;
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 2;
  StartGame(false);
  tw.Seconds(0.3);
  network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::Interstitial);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  ClearMessages();
  tw.Seconds(admg->interstitialWaitSeconds + 0.5);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 1);
  EXPECT_EQ(Count("GameMainShowPassView"), 0) << "the show was asked in time and is still open";
  tw.Seconds(2);
  EXPECT_EQ(SdkCount("ads.cb OnInterstitialAdFailedToShow"), 1);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 1) << "no second attempt after the wait";
  EXPECT_FALSE(admg->isInterstitialTurn());
}

// A video that does not close by itself blocks the screen, so an interstitial that is loaded fails
// as soon as it is asked to show. The lower bound of 2 proves that the turn retries, and the upper
// bound of 6 that it pauses between tries.
TEST_F(AdsTest, ATurnWhoseShowsFailAtOnceWhileAnotherAdvertIsUpRetriesAFewTimesAndEnds) {
  settings.rewardedVideo.autoClose = false;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Frames(3);
  // Stops here if the video is not up, as the interstitial would then show normally and the counts
  // below would mean nothing.
  ASSERT_EQ(network->Showing(), sdk::AdFormat::RewardedVideo);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  ClearMessages();
  tw.Seconds(admg->interstitialWaitSeconds + 1);
  EXPECT_GE(SdkCount("ads.cb OnInterstitialAdFailedToShow"), 2) << "the ready advert cannot show over the video";
  EXPECT_LE(SdkCount("ads.ShowInterstitialAd"), 6) << "no spinning: one try a second at most";
  EXPECT_EQ(Count("GameMainShowPassView"), 1) << "the turn ended with its wait";
}

}  // namespace
