// The interstitial turn: cadence, no network, waiting for a load, the bounded wait, the growing retry,
// and adverts whose show or close never comes, comes twice or comes late.
#include <gtest/gtest.h>

#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {
// The placement id that both the show call in the SDK trace and the readiness query are checked
// against.
const std::string kPlacement = "f630e7ae0d24ec";
}

// A pass counts as a turn when the flow broadcasts GamePassLevelSetCount. Messages are cleared
// before each pass, so Count is per pass, and the list of turns must come out as 3, 6, 9 with no
// advert in between.
TEST_F(AdsTest, PassesThreeSixAndNineOpenInterstitialTurns) {
  StartGame();
  std::vector<int> turns;
  for (int pass = 1; pass <= 9; ++pass) {
    ClearMessages();
    // SDK counts are not reset by ClearMessages, so the shows so far are the baseline: a turn adds
    // one, a plain pass adds none.
    const int shown = SdkCount("ads.ShowInterstitialAd");
    PassLevelLikeTheTipsFlow();
    const bool turn = Count("GamePassLevelSetCount") == 1;
    if (turn) {
      turns.push_back(pass);
      EXPECT_EQ(Count("GameMainShowPassView"), 0) << "the pass view waits for the advert, pass " << pass;
    }
    // Long enough for an advert to run and close; the next test places that close between 2.5 and
    // 3.5 s after the turn opens.
    tw.Seconds(4);
    EXPECT_EQ(Count("GameMainShowPassView"), 1) << "pass " << pass;
    EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), shown + (turn ? 1 : 0)) << "pass " << pass;
  }
  EXPECT_EQ(turns, (std::vector<int>{3, 6, 9}));
}

// With an advert already loaded, the show call happens inside the broadcast itself, so the checks
// right after it need no time step. The pass view must then wait for the close: absent at 2.5 s,
// present at 3.5 s.
TEST_F(AdsTest, ATurnShowsTheReadyAdvertAndThePassViewFollowsItsClose) {
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd " + kPlacement + " scenario=f0156c7670cc39"), 1);
  EXPECT_TRUE(admg->isFullScreenShowing());
  tw.Seconds(2.5);
  EXPECT_EQ(Count("GameMainShowPassView"), 0);
  tw.Seconds(1);
  EXPECT_EQ(messages(), (Lines{"GamePassLevelSetCount", "GameMainShowPassView"}));
  EXPECT_FALSE(admg->isRePlayInterstitialAD());
  EXPECT_FALSE(admg->isInterstitialTurn());
  // The next advert is loaded for the next turn.
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), 2);
  EXPECT_TRUE(tw.log().Logged("展示插屏广告"));
}

// Reachability is changed just for the length of the broadcast, because the turn decides there and
// then. The message list is compared before time moves, which proves the pass view came at once;
// the 5 s that follow, with the network back, prove the ended turn does not open again.
TEST_F(AdsTest, WithoutNetworkATurnEndsAtOnceWithoutAnAdvert) {
  StartGame();
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(messages(), (Lines{"GamePassLevelSetCount", "GameMainShowPassView"}));
  tw.Seconds(5);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 0);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
}

// A fill rate of 0 makes loads fail. The turn stays open in the replay state while at least three
// more failures come back in 1.8 s, then the fill rate rises and the next load must lead straight
// to a show, still inside the turn's wait.
TEST_F(AdsTest, AWaitingTurnShowsTheFirstAdvertThatLoadsHoweverManyFailBefore) {
  settings.interstitial.fillRate = 0;
  StartGame();
  ClearMessages();
  const int failed = SdkCount("ads.cb OnInterstitialAdLoadFail");
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  EXPECT_TRUE(admg->isRePlayInterstitialAD());
  tw.Seconds(1.8);
  EXPECT_GE(SdkCount("ads.cb OnInterstitialAdLoadFail"), failed + 3);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 0);
  // A running network is changed by taking its settings, editing them and handing them back; the
  // fixture's own settings are filled in before StartGame.
  auto s = network->settings();
  s.interstitial.fillRate = 1;
  network->SetSettings(s);
  tw.Seconds(1);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 1) << "within the shipped wait of " << admg->interstitialWaitSeconds;
  tw.Seconds(4);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  EXPECT_FALSE(admg->isRePlayInterstitialAD());
  EXPECT_TRUE(InAddLog("Interstitial Ad Load Failed "));
  EXPECT_TRUE(InAddLog("Interstitial Ad Loaded End "));
}

// The two time steps stand 0.2 s before and 0.2 s after the end of the wait, so the pass view can
// come neither early nor late. They follow interstitialWaitSeconds, so a new shipped value needs
// no change here.
TEST_F(AdsTest, ATurnWaitsAFewSecondsAtMostWhileLoadsFail) {
  settings.interstitial.fillRate = 0;
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Seconds(admg->interstitialWaitSeconds - 0.2);
  EXPECT_EQ(Count("GameMainShowPassView"), 0);
  tw.Seconds(0.4);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  EXPECT_FALSE(admg->isRePlayInterstitialAD()) << "a late load must not pop up over the next level";
  // Loads that succeed afterwards keep an advert ready for the next turn but show nothing now.
  auto s = network->settings();
  // Loading works again, but the turn is over. The advert found ready at the end shows that a load
  // did succeed, so the missing show is the manager's restraint and not a lack of adverts.
  s.interstitial.fillRate = 1;
  network->SetSettings(s);
  tw.Seconds(70);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 0);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  EXPECT_TRUE(network->HasInterstitialAdReady(kPlacement));
}

namespace {
// Collects the times of the load calls in trace order. rfind with position 0 is a prefix test, so
// callback lines such as "ads.cb OnInterstitialAdLoadFail" are left out and the gaps are from
// request to request.
std::vector<double> interstitialLoadTimes(const velmora::test::TraceSpy& spy) {
  std::vector<double> times;
  for (const auto& e : spy.entries())
    if (e.kind == "sdk" && e.text.rfind("ads.LoadInterstitial", 0) == 0) times.push_back(e.time);
  return times;
}
}  // namespace

// Here a failure takes loadDelay to come back, and that delay alone spaces the requests. At half a
// second each, 60 s hold about 120 loads, so the floor of 100 leaves some slack; each gap may
// exceed loadDelay by less than 0.1 s.
TEST_F(AdsTest, FailedLoadsAreReloadedAtOnce) {
  settings.interstitial.fillRate = 0;
  StartGame(false);
  tw.Seconds(60);
  const std::vector<double> times = interstitialLoadTimes(spy);
  ASSERT_GE(times.size(), 100u) << "a load every half second, as each failure comes back";
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_LT(times[i] - times[i - 1], settings.interstitial.loadDelay + 0.1) << "gap " << i;
}

// With no load delay nothing but the manager's own back-off spaces the requests. The test bounds
// their number in 120 s, checks that the gaps grow, and then checks that a new turn does not sit
// out the current back-off.
TEST_F(AdsTest, FailuresThatComeBackAtOnceWaitLongerEachTimeButATurnAsksAtItsStart) {
  settings.interstitial.fillRate = 0;
  settings.interstitial.loadDelay = 0;
  StartGame(false);
  tw.Seconds(120);
  const std::vector<double> times = interstitialLoadTimes(spy);
  ASSERT_GE(times.size(), 4u);
  EXPECT_LE(times.size(), 9u) << "no busy loop against a network that fails at once";
  // Starts at 2 because two gaps need three times: loads at 0, 1 and 3 s give gaps of 1 and 2 s,
  // and 2 > 1 passes. The growth is strict, so the 120 s must end before two gaps in a row sit at
  // the ceiling.
  for (size_t i = 2; i < times.size(); ++i)
    EXPECT_GT(times[i] - times[i - 1], times[i - 1] - times[i - 2]) << "gap " << i;
  EXPECT_LE(times.back() - times[times.size() - 2], admg->interstitialRetryMaxSeconds + 1.0);

  auto s = network->settings();
  s.interstitial.fillRate = 1;
  network->SetSettings(s);
  ClearMessages();
  // Taken right before the broadcast and compared right after it with no time step, so the one
  // extra load can come from nowhere but the turn's start.
  const int loads = SdkCount("ads.LoadInterstitial");
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), loads + 1) << "the turn's own load, whatever the back-off";
  tw.Seconds(1);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 1);
}

TEST_F(AdsTest, AFailedShowIsRetriedThroughALoadAndThePassViewFollows) {
  StartGame();
  // Nothing is showing yet, so this settles how the next show ends. It is meant for the first
  // show; the second, reached through a new load, carries the turn to its pass view.
  network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::Interstitial);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Seconds(0.2);
  EXPECT_EQ(SdkCount("ads.cb OnInterstitialAdFailedToShow"), 1);
  EXPECT_TRUE(admg->isRePlayInterstitialAD());
  EXPECT_EQ(Count("GameMainShowPassView"), 0);
  tw.Seconds(5);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 2);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
}

// The close callback is withheld, so fullScreenTimeoutSeconds alone can end the turn. It is set to
// 20 before the turn opens, and the checks at 19 s and 20.5 s stand on either side of it; the
// sound must come back together with the pass view.
TEST_F(AdsTest, AnAdvertThatNeverReportsItsCloseEndsTheTurnAfterABoundedWait) {
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Close};
  StartGame();
  admg->fullScreenTimeoutSeconds = 20;
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Seconds(19);
  EXPECT_EQ(Count("GameMainShowPassView"), 0);
  EXPECT_TRUE(audio.paused()) << "game sound stays paused while the advert is up";
  tw.Seconds(1.5);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  EXPECT_FALSE(audio.paused());
  EXPECT_FALSE(admg->isInterstitialTurn());
  EXPECT_TRUE(tw.log().Logged("插屏广告未回报关闭，直接展示过关界面"));
}

// One SDK lives per process, so each mode gets its own test.
class InterstitialCloseTest : public AdsTest {
 public:
  // Plays one turn whose close misbehaves and expects a single pass view. closesDelivered is
  // compared with the callbacks in the SDK trace, which proves that the doubled or late close
  // really arrived within the 60 s and was not just absent.
  void Run(sdk::Misbehaviour mode, int closesDelivered) {
    settings.misbehave = mode;
    settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
    settings.misbehaveStages = {sdk::AdStage::Close};
    settings.lateSeconds = 40;
    StartGame();
    admg->fullScreenTimeoutSeconds = 20;
    ClearMessages();
    MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
    tw.Seconds(60);
    EXPECT_EQ(Count("GameMainShowPassView"), 1);
    EXPECT_EQ(SdkCount("ads.cb OnInterstitialAdClose"), closesDelivered);
    EXPECT_FALSE(admg->isInterstitialTurn());
  }
};

// Two closes reach the manager for one advert: the first ends the turn, the second must find
// nothing left to end.
TEST_F(InterstitialCloseTest, ReportedTwiceShowsThePassViewOnce) { Run(sdk::Misbehaviour::Twice, 2); }

// The 20 s timeout has already ended the turn and shown the pass view when the close, held back by
// 40 s, arrives; the count must stay at 1.
TEST_F(InterstitialCloseTest, ReportedAfterTheTurnEndedShowsNoSecondPassView) { Run(sdk::Misbehaviour::Late, 1); }

TEST_F(AdsTest, AnInterstitialIsReportedOnceWhenShownAndOnItsClick) {
  // Keeps the advert on screen, so that the click further down has something to hit.
  settings.interstitial.autoClose = false;
  settings.misbehave = sdk::Misbehaviour::Twice;
  settings.misbehaveStages = {sdk::AdStage::Show};
  StartGame();
  // Drops the reports made during start-up, so the exact comparisons below see this advert alone.
  analytics->lines.clear();
  attribution->lines.clear();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Frames(3);
  // The SDK did report the show twice, yet analytics and attribution must hold one line each.
  EXPECT_EQ(SdkCount("ads.cb OnInterstitialAdShow"), 2);
  EXPECT_EQ(analytics->events(), Lines{"AD {\"total\":\"interstitial\"}"});
  EXPECT_EQ(attribution->lines, Lines{"SetTrackAdShow 35 standin-src-001 true"});
  EXPECT_TRUE(InAddLog("视频播放统计：35 standin-src-001 True"));
  ASSERT_TRUE(network->Click());
  tw.Frames(3);
  ASSERT_FALSE(attribution->lines.empty());
  EXPECT_EQ(attribution->lines.back(), "SetTrackAdClick 35 standin-src-001");
  EXPECT_EQ(analytics->events().size(), 1u) << "an interstitial click has no analytics event";
  EXPECT_TRUE(InAddLog("热云视频点击：35 standin-src-001"));
}

TEST_F(AdsTest, GameSoundPausesWhileAnInterstitialShowsAndResumesAfter) {
  StartGame();
  EXPECT_FALSE(audio.paused());
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  EXPECT_TRUE(audio.paused());
  tw.Seconds(4);
  EXPECT_FALSE(audio.paused());
  // The counts catch what the flag cannot: a doubled pause followed by a doubled resume would also
  // leave paused() false.
  EXPECT_EQ(audio.pauses, 1);
  EXPECT_EQ(audio.resumes, 1);
}

// Both broadcasts come with no time between them, so the second finds the first one's advert open.
// It must neither ask for another show nor owe a second pass view.
TEST_F(AdsTest, ASecondTurnWhileOneIsOpenIsAbsorbed) {
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Seconds(5);
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 1);
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
}

TEST_F(AdsTest, TheNextLevelButtonNeverOpensAnAdvert) {
  StartGame();
  ClearMessages();
  // Compares the whole SDK trace, not just shows, so even a load caused by the button would fail
  // the test.
  const size_t calls = sdkCalls().size();
  MsgCenter::Broadcast(MessageEventType::GameMainClickNextLevelBtn, 2);
  tw.Seconds(5);
  EXPECT_EQ(messages(), Lines{"GameMainClickNextLevelBtn"});
  EXPECT_EQ(sdkCalls().size(), calls);
}

// With W as the turn's wait, the preload arrives about 3 s in and its show fails. The last check
// is at W + 0.3 s from the turn's start; a wait begun anew at the failure would last until about W
// + 3 s and fail it.
TEST_F(AdsTest, AShowThatFailsLateInTheTurnWaitsOnlyForWhatIsLeftOfTheTurn) {
  settings.interstitial.loadDelay = 3;
  StartGame(false);
  tw.Seconds(0.3);  // the preload is on its way, ready about 3 s into the turn
  network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::Interstitial);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Seconds(3.3);
  EXPECT_EQ(SdkCount("ads.cb OnInterstitialAdFailedToShow"), 1);
  EXPECT_EQ(Count("GameMainShowPassView"), 0);
  tw.Seconds(admg->interstitialWaitSeconds - 3.3 + 0.3);
  EXPECT_EQ(Count("GameMainShowPassView"), 1) << "the failed show did not start the turn's wait again";
}

namespace {

// One way for the SDK's answer to a show to arrive after the start bound has ended the turn. The
// name becomes the last part of the test's name.
struct LateInterstitial {
  const char* name;
  /// The advert shows 6 s after it was asked (the start bound is 5 s) and closes 2 s later; else its
  /// failure to show comes 6 s late.
  bool shows;
};
// gtest finds this by argument-dependent lookup and prints the case by its name instead of as raw
// bytes.
void PrintTo(const LateInterstitial& c, std::ostream* os) { *os << c.name; }

class LateInterstitialTest : public AdsTest, public testing::WithParamInterface<LateInterstitial> {};

// The third pass opens the turn, so of the three pass views two belong to the plain passes. The
// bound ends the turn at 5 s, the answer comes at 6 s, and the advert, if shown, closes at 8 s.
// The next load must hang on that late answer, or the sixth pass would have no advert.
TEST_P(LateInterstitialTest, ATurnEndedByTheStartBoundStillLoadsTheNextAdvert) {
  const LateInterstitial& c = GetParam();
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 6;
  settings.interstitial.advertSeconds = 8;
  StartGame();
  if (!c.shows) network->EndShow(sdk::AdNetwork::Outcome::Fail, sdk::AdFormat::Interstitial);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  const int loads = SdkCount("ads.LoadInterstitial");
  // About 5.3 s after the show was asked: past the bound but before the answer at 6 s, so the
  // number of loads must not have moved yet.
  tw.Seconds(admg->showStartSeconds + 0.3);
  EXPECT_EQ(Count("GameMainShowPassView"), 3) << "the turn ended by its start bound";
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), loads);
  // About 9.3 s in, which covers both cases: the failure at 6 s and the close at 8 s.
  tw.Seconds(4);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), loads + 1) << "the late answer loaded the next advert";
  EXPECT_EQ(Count("GameMainShowPassView"), 3);
  // Gives the new load time to finish before the next turn asks for its advert.
  tw.Seconds(2);
  auto s = network->settings();
  s.misbehave = sdk::Misbehaviour::None;
  network->SetSettings(s);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 2) << "the next turn has its advert ready";
}

// gtest wants these names unique and made of letters and digits, so a new case needs a name
// without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Ads, LateInterstitialTest,
                         testing::Values(LateInterstitial{"ShownAndClosed", true},
                                         LateInterstitial{"FailedToShow", false}),
                         [](const testing::TestParamInfo<LateInterstitial>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(AdsTest, AnInterstitialClosedAfterItsTimeoutStillLoadsTheNext) {
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Close};
  settings.lateSeconds = 40;
  StartGame();
  admg->fullScreenTimeoutSeconds = 20;
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  tw.Seconds(25);
  EXPECT_EQ(Count("GameMainShowPassView"), 3);
  // Taken at 25 s, after the 20 s timeout ended the turn, so the one load that follows belongs to
  // the late close and not to the timeout.
  const int loads = SdkCount("ads.LoadInterstitial");
  tw.Seconds(25);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), loads + 1);
  tw.Seconds(2);
  ClearMessages();
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  EXPECT_EQ(SdkCount("ads.ShowInterstitialAd"), 2) << "the next turn has its advert ready";
}

// The preload is ready about 3.2 s into the turn and is shown within the wait, but its failure
// comes 2 s later, when the wait has run out. An open show keeps the turn alive past the wait; its
// failure must then end the turn instead of starting another load and show.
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
  // Drops the pass views of the two plain passes, so the counts below belong to the turn alone.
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

TEST_F(AdsTest, ATurnWhoseShowsFailAtOnceWhileAnotherAdvertIsUpRetriesAFewTimesAndEnds) {
  // The video stays up for the rest of the test, so the interstitial shows asked during the turn
  // fail at once.
  settings.rewardedVideo.autoClose = false;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Frames(3);
  ASSERT_EQ(network->Showing(), sdk::AdFormat::RewardedVideo);
  for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  ClearMessages();
  tw.Seconds(admg->interstitialWaitSeconds + 1);
  // The lower bound proves the turn tried again, the upper one that failures coming back at once
  // do not turn into a tight loop.
  EXPECT_GE(SdkCount("ads.cb OnInterstitialAdFailedToShow"), 2) << "the ready advert cannot show over the video";
  EXPECT_LE(SdkCount("ads.ShowInterstitialAd"), 6) << "no spinning: one try a second at most";
  EXPECT_EQ(Count("GameMainShowPassView"), 1) << "the turn ended with its wait";
}

// Counted from the show request: the turn ends at 5 s, the advert appears at 6 s and closes at 8
// s. The checks fall at about 5.2, 6.4 and 8.4 s, one in each stretch.
TEST_F(AdsTest, AnInterstitialShownAfterItsTurnEndedIsReportedAndHoldsTheSound) {
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 6;
  settings.interstitial.advertSeconds = 8;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Seconds(admg->showStartSeconds + 0.2);
  EXPECT_FALSE(audio.paused()) << "the turn ended by its start bound";
  journal.clear();
  tw.Seconds(1.2);
  EXPECT_EQ(journal, (Lines{"td AD {\"total\":\"interstitial\"}", "tio SetTrackAdShow 35 standin-src-001 true"}));
  EXPECT_TRUE(audio.paused()) << "the late advert is on screen";
  EXPECT_TRUE(admg->isFullScreenShowing());
  tw.Seconds(2);
  EXPECT_FALSE(audio.paused()) << "closed";
  // Still the two lines from the show: closing the advert adds no report.
  EXPECT_EQ(journal.size(), 2u);
}

}  // namespace
