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

/// Where the first request is when the second comes.
enum class FirstIs { Loading, AskedToShow, Playing };

// Two rewarded requests, the second sent while the first is at the stage given by when.
// firstReturn is the message that must still reach the first button.
struct TwoRequests {
  const char* name;
  MessageEventType first, second;
  const char* firstReturn;
  FirstIs when;
};
// Makes GoogleTest show the case by name in a failure instead of by its bytes.
void PrintTo(const TwoRequests& c, std::ostream* os) { *os << c.name; }

class TwoRequestsTest : public AdsTest, public testing::WithParamInterface<TwoRequests> {};

TEST_P(TwoRequestsTest, TheSecondIsTurnedAwayAtOnceAndTheFirstGetsItsReturn) {
  const TwoRequests& c = GetParam();
  // A 3 s load together with an unsettled start keeps the start-up preload running when the first
  // request comes. The other cases wait for the preload, so their video is ready to show.
  if (c.when == FirstIs::Loading) settings.rewardedVideo.loadDelay = 3;
  StartGame(c.when != FirstIs::Loading);
  tw.Frames(3);
  ClearMessages();
  MsgCenter::Broadcast(c.first);
  // The play start comes through the SDK's thread a frame or two after the show was asked.
  if (c.when != FirstIs::AskedToShow) tw.Frames(2);
  // Confirms that the case really reached its stage; otherwise the refusal below could be tested
  // at the wrong moment.
  ASSERT_EQ(admg->rewardedState(), c.when == FirstIs::Loading       ? ADManager::RewardedState::Loading
                                   : c.when == FirstIs::AskedToShow ? ADManager::RewardedState::Starting
                                                                    : ADManager::RewardedState::Playing);
  MsgCenter::Broadcast(c.second);
  // No frame runs after the second broadcast, so the refusal has to be sent from inside the
  // broadcast itself. It names the second request, so the first button does not take it as its own
  // failure.
  EXPECT_EQ(messagesWithArguments(),
            (Lines{ToString(c.first), ToString(c.second), "ADVideoPlayFail " + ToString(c.second) + " TurnedAway"}));
  EXPECT_EQ(admg->currentMessageEventType, c.first) << "the waiting request is not overwritten";
  // Long enough for the slowest case, a 3 s load followed by a 5 s video.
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
  // Just the request and its return: nothing left over from the first round is sent again.
  EXPECT_EQ(messages().size(), 2u);
}

// The two Loading cases swap the buttons, so neither request is favoured over the other.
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

// The level in which the video was asked for and the level the player is in when its reward
// arrives. The reward is granted only when the two are the same.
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
  // Only the close is late; the video loads and starts as usual, so it is the close bound that
  // ends the request and not the start bound.
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Close};
  settings.lateSeconds = 40;
  StartGame();
  // Set after StartGame, which is what creates the manager.
  admg->fullScreenTimeoutSeconds = 20;
  dmg->SetPlayerCurrentLevel(c.askedAt);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // One second past the 20 s bound: the request has failed with NoVideo and the sound is back,
  // while the real close is still to come.
  tw.Seconds(21);
  EXPECT_EQ(messagesWithArguments(),
            (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail GameMainClickLightTipBtn NoVideo"}))
      << "the player gets the game back";
  EXPECT_FALSE(audio.paused());
  // The level changes after the request has failed and before the late reward arrives, the moment
  // at which a tip could land in the wrong level.
  dmg->SetPlayerCurrentLevel(c.closedAt);
  // The clock stands at 21 s. A 5 s video whose close is 40 s late closes about 45 s in, so
  // running on to 51 s takes it in.
  tw.Seconds(30);
  EXPECT_EQ(Count("GameMainClickLightTipBtnReturn"), c.granted ? 1 : 0);
  // The warning says that the reward came after its level had ended and is not granted. It shows
  // the level counted from 1, so index 6 is logged as level 7, and it must be absent when the
  // reward is granted.
  EXPECT_EQ(tw.log().Logged("激励视频奖励到达时关卡已结束，不再发放 level " + std::to_string(c.askedAt + 1)),
            !c.granted);
  EXPECT_EQ(admg->rewardedState(), ADManager::RewardedState::Idle);
}

// Index 0 is tried as well as 6, so a first level mistaken for "no level" would show up.
INSTANTIATE_TEST_SUITE_P(Ads, LateRewardTest,
                         testing::Values(LateReward{"OnTheFirstLevel", 0, 0, true},
                                         LateReward{"OnALaterLevel", 6, 6, true},
                                         LateReward{"AfterTheFirstLevelWasLeft", 0, 1, false},
                                         LateReward{"AfterALaterLevelWasLeft", 6, 7, false}),
                         [](const testing::TestParamInfo<LateReward>& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AVideoClosedBeforeTheEndSaysSoAndLoadsTheNextAtOnce) {
  StartGame();
  // No advert is up yet, so this outcome waits for the next rewarded video.
  network->EndShow(sdk::AdNetwork::Outcome::CloseEarly, sdk::AdFormat::RewardedVideo);
  // Taken after the start-up preload, so the one extra load expected below is the replacement for
  // the closed video.
  const int loads = SdkCount("ads.LoadRewardedVideo");
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Frames(6);
  EXPECT_EQ(messagesWithArguments(),
            (Lines{"GameMainClickHelpBtn", "ADVideoPlayFail GameMainClickHelpBtn NotWatchedToEnd"}));
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), loads + 1);
  // The replacement needs 0.5 s to load; after a full second it is ready.
  tw.Seconds(1);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // Checked without running a frame: the show has to be asked for within the broadcast, which is
  // possible only with a loaded video. The count of 2 includes the first show.
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 2) << "the next try shows at once";
}

struct NeverStarts {
  const char* name;
  sdk::AdFormat format;
  /// What gives the game back, and the warning that says why.
  const char* answer;
  const char* warning;
};
void PrintTo(const NeverStarts& c, std::ostream* os) { *os << c.name; }

class NeverStartsTest : public AdsTest, public testing::WithParamInterface<NeverStarts> {};

TEST_P(NeverStartsTest, HoldsTheGameAndItsSoundForAFewSecondsOnly) {
  const NeverStarts& c = GetParam();
  // Loading and initialisation still answer, so the advert is ready and the silence begins only
  // when it is asked to show.
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {c.format};
  settings.misbehaveStages = {sdk::AdStage::Show};
  // Auto-close is off for both formats, so an advert that did start by mistake would stay up and
  // not end by itself.
  settings.interstitial.autoClose = false;
  settings.rewardedVideo.autoClose = false;
  StartGame();
  if (c.format == sdk::AdFormat::Interstitial)
    for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  else MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // For the interstitial this also drops the pass views of the two levels solved before the turn.
  ClearMessages();
  // The two waits stop 0.2 s before and 0.2 s after the start bound, so an answer that comes too
  // early fails as surely as one that never comes.
  tw.Seconds(admg->showStartSeconds - 0.2);
  EXPECT_EQ(Count(c.answer), 0);
  EXPECT_TRUE(audio.paused());
  tw.Seconds(0.4);
  EXPECT_EQ(Count(c.answer), 1);
  EXPECT_FALSE(audio.paused());
  EXPECT_FALSE(admg->isFullScreenShowing());
  EXPECT_TRUE(tw.log().Logged(c.warning));
}

INSTANTIATE_TEST_SUITE_P(Ads, NeverStartsTest,
                         testing::Values(NeverStarts{"Interstitial", sdk::AdFormat::Interstitial,
                                                     "GameMainShowPassView", "插屏广告未开始展示，直接展示过关界面"},
                                         NeverStarts{"RewardedVideo", sdk::AdFormat::RewardedVideo, "ADVideoPlayFail",
                                                     "激励视频未开始播放，请求结束"}),
                         [](const testing::TestParamInfo<NeverStarts>& info) { return std::string(info.param.name); });

struct LateInterstitial {
  const char* name;
  /// The advert shows 6 s after it was asked (the start bound is 5 s) and closes 2 s later; else its
  /// failure to show comes 6 s late.
  bool shows;
};
void PrintTo(const LateInterstitial& c, std::ostream* os) { *os << c.name; }

class LateInterstitialTest : public AdsTest, public testing::WithParamInterface<LateInterstitial> {};

TEST_P(LateInterstitialTest, ATurnEndedByTheStartBoundStillLoadsTheNextAdvert) {
  const LateInterstitial& c = GetParam();
  // The show's answer comes 6 s late, past the start bound, so the turn is over before the service
  // says anything.
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 6;
  settings.interstitial.advertSeconds = 8;
  StartGame();
  // Decides how the coming show ends: it will answer with a failure instead of starting.
  if (!c.shows) network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::Interstitial);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  // Counted once the show has been asked for, so that a later rise can only be the next advert's
  // load.
  const int loads = SdkCount("ads.LoadInterstitial");
  tw.Seconds(admg->showStartSeconds + 0.3);
  // Two pass views came at once after the first two levels, and the third came when the bound
  // ended the turn.
  EXPECT_EQ(Count("GameMainShowPassView"), 3) << "the turn ended by its start bound";
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), loads);
  // Runs to about 9.3 s after the request, past both the failure at 6 s and the close at 8 s.
  tw.Seconds(4);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), loads + 1) << "the late answer loaded the next advert";
  // Still 3: the late answer loads an advert but must not end the same turn a second time.
  EXPECT_EQ(Count("GameMainShowPassView"), 3);
  tw.Seconds(2);
  // The settings are copied, changed and set again, so that the second round's advert behaves
  // normally.
  auto s = network->settings();
  s.misbehave = sdk::Misbehaviour::None;
  network->SetSettings(s);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  // One show for each round. No frame has run since the third level, so the second show was
  // possible only because the advert had already loaded.
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 2) << "the next turn has its advert ready";
}

INSTANTIATE_TEST_SUITE_P(Ads, LateInterstitialTest,
                         testing::Values(LateInterstitial{"ShownAndClosed", true},
                                         LateInterstitial{"FailedToShow", false}),
                         [](const testing::TestParamInfo<LateInterstitial>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(AdsTest, ADoubledInitialisationPreloadsOnce) {
  // The service reports its initialisation twice; the second report must not start another preload
  // of any format.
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
  // A 3 s interstitial closing 40 s late ends about 43 s in. The first check, at 25 s, falls after
  // the 20 s timeout and before that close; the second, at 50 s, falls after both.
  settings.lateSeconds = 40;
  StartGame();
  admg->fullScreenTimeoutSeconds = 20;
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  tw.Seconds(25);
  EXPECT_EQ(Count("GameMainShowPassView"), 3);
  // Taken between the timeout and the close, so the extra load is tied to the close.
  const int loads = SdkCount("ads.LoadInterstitial");
  tw.Seconds(25);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), loads + 1);
  tw.Seconds(2);
  ClearMessages();
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 2) << "the next turn has its advert ready";
}

TEST_F(AdsTest, AShowThatFailsAfterTheTurnsWaitEndsTheTurn) {
  // Initialisation takes 0.1 s and the load 3.5 s, so the advert is ready about 3.6 s after the
  // start. The turn begins at 0.3 s, which puts the show about 3.3 s into it and its failure, 2 s
  // late, at about 5.3 s.
  settings.interstitial.loadDelay = 3.5;
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 2;
  // Unsettled, because the turn has to begin while the preload is still running.
  StartGame(false);
  tw.Seconds(0.3);
  network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::Interstitial);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  ClearMessages();
  // This moment has to fall after the show was asked for and before its failure, so
  // interstitialWaitSeconds, loadDelay and lateSeconds can only be changed together.
  tw.Seconds(admg->interstitialWaitSeconds + 0.5);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 1);
  EXPECT_EQ(Count("GameMainShowPassView"), 0) << "the show was asked in time and is still open";
  tw.Seconds(2);
  EXPECT_EQ(SdkCount("ads.cb OnInterstitialAdFailedToShow"), 1);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  // The turn's wait is already over when the failure arrives, so it goes straight to the pass
  // view.
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 1) << "no second attempt after the wait";
  EXPECT_FALSE(admg->isInterstitialTurn());
}

TEST_F(AdsTest, ATurnWhoseShowsFailAtOnceWhileAnotherAdvertIsUpRetriesAFewTimesAndEnds) {
  // The video stays up for the whole test, so every interstitial asked for meanwhile is refused at
  // once.
  settings.rewardedVideo.autoClose = false;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Frames(3);
  // Without the video on screen the interstitial would simply show, and the retries would never be
  // tried.
  ASSERT_EQ(network->Showing(), sdk::AdFormat::RewardedVideo);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  ClearMessages();
  tw.Seconds(admg->interstitialWaitSeconds + 1);
  // At least two failures prove that the turn tries again; the upper limit below proves that it
  // does not try on every frame.
  EXPECT_GE(SdkCount("ads.cb OnInterstitialAdFailedToShow"), 2) << "the ready advert cannot show over the video";
  EXPECT_LE(SdkCount("ads.ShowInterstitialAd"), 6) << "no spinning: one try a second at most";
  EXPECT_EQ(Count("GameMainShowPassView"), 1) << "the turn ended with its wait";
}

}  // namespace
