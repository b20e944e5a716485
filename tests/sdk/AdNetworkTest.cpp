// The ad network stand-in: timing by game time, answers from its own thread, every format's load and
// show, the outcomes scripts choose, and the ways it misbehaves.
#include "sdk/AdNetwork.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/Application.h"
#include "tests/sdk/RecordingListener.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using sdk::AdFormat;
using sdk::AdNetwork;
using sdk::AdNetworkSettings;
using sdktest::RecordingListener;
using Lines = std::vector<std::string>;

namespace {

AdNetworkSettings quickSettings() {
  AdNetworkSettings s;
  s.initDelay = 0.5;
  s.banner.loadDelay = 1.0;
  s.interstitial.loadDelay = 1.0;
  s.rewardedVideo.loadDelay = 1.0;
  s.interstitial.advertSeconds = 5;
  s.rewardedVideo.advertSeconds = 10;
  return s;
}

// One listener serves init and all three formats, so a single list shows the order of callbacks
// across them.
class AdNetworkTest : public testing::Test {
 protected:
  void SetUp() override { make(quickSettings()); }
  // Replaces the current network with a new one that knows no init, loads or outcomes, so init()
  // has to follow. The listener is kept along with its recorded calls.
  void make(const AdNetworkSettings& s) {
    network = std::make_shared<AdNetwork>(s);
    network->SetBannerListener(listener);
    network->SetInterstitialListener(listener);
    network->SetRewardedVideoListener(listener);
  }
  // Waits 1 s for an answer due after 0.5 s, then empties the list so that tests see only their
  // own callbacks. The ASSERT leaves only this helper when it fails: the test itself goes on, with
  // the list not cleared.
  void init() {
    network->Init("397c456f03b748", "a0950fe8f2306397c3baf176ec3607fd", listener);
    tw.Seconds(1);
    ASSERT_EQ(listener->Count("InitSuccess"), 1);
    listener->Clear();
  }
  // Waits 1.2 s, just past the 1 s load delay. The placements are fixed as i1, v1 and b1, which is
  // why those names appear in the expected lines.
  void loadAndWait(AdFormat f) {
    if (f == AdFormat::Interstitial) network->LoadInterstitial("i1", {});
    if (f == AdFormat::RewardedVideo) network->LoadRewardedVideo("v1", {});
    if (f == AdFormat::Banner) network->LoadBanner("b1", {640, 150, true, 640, platform::AdOrientation::Portrait});
    tw.Seconds(1.2);
  }

  // Members are destroyed in reverse order, so the network goes first, while the world and the
  // listener still exist.
  velmora::test::TestWorld tw;
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
  std::shared_ptr<AdNetwork> network;
};

}  // namespace

TEST_F(AdNetworkTest, InitAnswersAfterItsDelayFromAnotherThread) {
  network->Init("397c456f03b748", "a0950fe8f2306397c3baf176ec3607fd", listener);
  tw.Seconds(0.4);
  EXPECT_TRUE(listener->calls().empty());
  // Brings the time to 0.6 s, past the 0.5 s delay that had not run out at 0.4 s.
  tw.Seconds(0.2);
  EXPECT_EQ(listener->calls(), Lines{"InitSuccess"});
  // Callbacks arrive off the main thread, so a listener that touches engine objects has to post
  // the work over, as the Posting listener further down does.
  EXPECT_EQ(listener->onMainThread(), 0);
  EXPECT_TRUE(network->IsInitialised());
}

TEST_F(AdNetworkTest, InitFailsWhenSetToAndLoadsThenFail) {
  auto s = quickSettings();
  s.initSucceeds = false;
  s.initFailMessage = "boom";
  make(s);
  network->Init("397c456f03b748", "a0950fe8f2306397c3baf176ec3607fd", listener);
  tw.Seconds(1);
  EXPECT_EQ(listener->calls(), Lines{"InitFail boom"});
  listener->Clear();
  // A load after a failed init is still answered, with a failure and code 2001, so a caller
  // waiting for a result is not left hanging.
  loadAndWait(AdFormat::Interstitial);
  EXPECT_EQ(listener->calls(), Lines{"OnInterstitialAdLoadFail i1 2001"});
  EXPECT_FALSE(network->HasInterstitialAdReady("i1"));
}

TEST_F(AdNetworkTest, InitWithoutAKeyFails) {
  network->Init("397c456f03b748", "", listener);
  tw.Seconds(1);
  EXPECT_EQ(listener->calls(), Lines{"InitFail app id or app key missing"});
}

TEST_F(AdNetworkTest, LoadMakesTheAdvertReadyAfterTheDelay) {
  init();
  network->LoadInterstitial("i1", {});
  tw.Seconds(0.9);
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_FALSE(network->HasInterstitialAdReady("i1"));
  EXPECT_EQ(network->CheckInterstitialAdStatus("i1"), "{\"isLoading\":true,\"isReady\":false}");
  // The two checks stand at 0.9 s and 1.1 s, on either side of the 1 s delay; the status text
  // moves from loading to ready between them.
  tw.Seconds(0.2);
  EXPECT_EQ(listener->calls(), Lines{"OnInterstitialAdLoad i1"});
  EXPECT_TRUE(network->HasInterstitialAdReady("i1"));
  EXPECT_EQ(network->CheckInterstitialAdStatus("i1"), "{\"isLoading\":false,\"isReady\":true}");
  EXPECT_FALSE(network->HasRewardedVideoAdReady("i1")) << "formats keep their own placements";
}

TEST_F(AdNetworkTest, ASecondLoadWhileOneIsUnderWayGetsNoSecondAnswer) {
  init();
  network->LoadRewardedVideo("v1", {});
  network->LoadRewardedVideo("v1", {});
  // Long enough for two loads one after the other, so a queued second load would have answered
  // too.
  tw.Seconds(3);
  EXPECT_EQ(listener->calls(), Lines{"OnRewardedVideoAdLoaded v1"});
}

// The expected pattern is that of a running total of the rate, with a fill each time it reaches a
// whole number. At 0.5 the totals are 0.5, 1.0, 1.5 and 2.0, so the second and fourth loads fill;
// at 0.25 only the fourth does.
TEST_F(AdNetworkTest, FillRateIsSpreadEvenlyOverLoads) {
  struct Case {
    double rate;
    Lines expected;
  };
  const Case cases[] = {
      {1.0, {"ok", "ok", "ok", "ok"}},
      {0.5, {"fail", "ok", "fail", "ok"}},
      {0.25, {"fail", "fail", "fail", "ok"}},
      {0.0, {"fail", "fail", "fail", "fail"}},
  };
  for (const Case& c : cases) {
    auto s = quickSettings();
    s.rewardedVideo.fillRate = c.rate;
    s.rewardedVideo.autoClose = false;
    // A new network for each rate, so the loads of the previous case do not count towards this
    // one.
    make(s);
    init();
    Lines got;
    for (int i = 0; i < 4; ++i) {
      listener->Clear();
      loadAndWait(AdFormat::RewardedVideo);
      const bool ok = listener->Count("OnRewardedVideoAdLoaded v1") == 1;
      got.push_back(ok ? "ok" : "fail");
      if (ok) {  // use the advert up so the next load has to fill again
        // Nothing is showing yet, so the outcome is kept for the show that follows and closes it.
        // With autoClose off, the advert would otherwise stay open.
        network->EndShow(AdNetwork::Outcome::CloseEarly);
        network->ShowRewardedVideoAd("v1", {});
        tw.Frames(3);
      }
    }
    EXPECT_EQ(got, c.expected) << "fill rate " << c.rate;
  }
}

TEST_F(AdNetworkTest, LoadsFailWithoutNetwork) {
  init();
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  loadAndWait(AdFormat::Banner);
  // Reachability is a static setting of the engine, so it is put back before the test ends.
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(listener->calls(), Lines{"OnAdLoadFail b1 2002"});
}

TEST_F(AdNetworkTest, FailNextLoadAppliesOnceToItsFormat) {
  init();
  network->FailNextLoad(AdFormat::RewardedVideo);
  // This load succeeds and leaves the ordered failure in place for the rewarded video, whose first
  // load then fails with 3001 and whose second one fills.
  loadAndWait(AdFormat::Interstitial);
  loadAndWait(AdFormat::RewardedVideo);
  loadAndWait(AdFormat::RewardedVideo);
  EXPECT_EQ(listener->calls(),
            (Lines{"OnInterstitialAdLoad i1", "OnRewardedVideoAdLoadFail v1 3001", "OnRewardedVideoAdLoaded v1"}));
}

// The advert lasts 10 s: at 9.5 s only the start has been reported, at 10.5 s the end. Without the
// reward, both the play-end and the reward callbacks are missing and the close carries false.
TEST_F(AdNetworkTest, AnUnattendedRewardedVideoEndsAfterItsLengthWithOrWithoutTheReward) {
  for (bool reward : {true, false}) {
    auto s = quickSettings();
    s.rewardedVideo.reward = reward;
    make(s);
    init();
    loadAndWait(AdFormat::RewardedVideo);
    listener->Clear();
    network->ShowRewardedVideoAd("v1", {{"Scenario", "f92c6da2be2f4a"}});
    EXPECT_FALSE(network->HasRewardedVideoAdReady("v1")) << "a shown advert is used up";
    tw.Seconds(9.5);
    EXPECT_EQ(listener->calls(), Lines{"OnRewardedVideoAdPlayStart v1"});
    EXPECT_EQ(network->Showing(), AdFormat::RewardedVideo);
    tw.Seconds(1);
    const Lines expected = reward ? Lines{"OnRewardedVideoAdPlayStart v1", "OnRewardedVideoAdPlayEnd v1", "OnReward v1",
                                          "OnRewardedVideoAdPlayClosed v1 true"}
                                  : Lines{"OnRewardedVideoAdPlayStart v1", "OnRewardedVideoAdPlayClosed v1 false"};
    EXPECT_EQ(listener->calls(), expected) << "reward " << reward;
    EXPECT_EQ(network->Showing(), std::nullopt);
  }
}

// An outcome set before the show shapes it from the start, one set during the show ends what is
// already playing. A rewarded video told to fail beforehand reports 4003 and never starts; told
// while playing, it reports 4004 after its start and sends no close. An interstitial that fails
// while playing does still close.
TEST_F(AdNetworkTest, OutcomesEndTheShowingAdvertOrTheNextOne) {
  using O = AdNetwork::Outcome;
  struct Case {
    AdFormat format;
    O outcome;
    bool beforeShow;
    Lines expected;
  };
  const Case cases[] = {
      {AdFormat::RewardedVideo,
       O::Reward,
       false,
       {"OnRewardedVideoAdPlayStart v1", "OnRewardedVideoAdPlayEnd v1", "OnReward v1",
        "OnRewardedVideoAdPlayClosed v1 true"}},
      {AdFormat::RewardedVideo,
       O::Reward,
       true,
       {"OnRewardedVideoAdPlayStart v1", "OnRewardedVideoAdPlayEnd v1", "OnReward v1",
        "OnRewardedVideoAdPlayClosed v1 true"}},
      {AdFormat::RewardedVideo,
       O::CloseEarly,
       false,
       {"OnRewardedVideoAdPlayStart v1", "OnRewardedVideoAdPlayClosed v1 false"}},
      {AdFormat::RewardedVideo,
       O::CloseEarly,
       true,
       {"OnRewardedVideoAdPlayStart v1", "OnRewardedVideoAdPlayClosed v1 false"}},
      {AdFormat::RewardedVideo, O::Fail, false, {"OnRewardedVideoAdPlayStart v1", "OnRewardedVideoAdPlayFail v1 4004"}},
      {AdFormat::RewardedVideo, O::Fail, true, {"OnRewardedVideoAdPlayFail v1 4003"}},
      {AdFormat::Interstitial,
       O::Reward,
       false,
       {"OnInterstitialAdShow i1", "OnInterstitialAdStartPlayingVideo i1", "OnInterstitialAdEndPlayingVideo i1",
        "OnInterstitialAdClose i1"}},
      {AdFormat::Interstitial,
       O::CloseEarly,
       true,
       {"OnInterstitialAdShow i1", "OnInterstitialAdStartPlayingVideo i1", "OnInterstitialAdClose i1"}},
      {AdFormat::Interstitial,
       O::Fail,
       false,
       {"OnInterstitialAdShow i1", "OnInterstitialAdStartPlayingVideo i1", "OnInterstitialAdFailedToPlayVideo i1 4004",
        "OnInterstitialAdClose i1"}},
      {AdFormat::Interstitial, O::Fail, true, {"OnInterstitialAdFailedToShow i1"}},
  };
  for (const Case& c : cases) {
    auto s = quickSettings();
    // With autoClose off for both formats, only the chosen outcome can end the advert.
    s.interstitial.autoClose = false;
    s.rewardedVideo.autoClose = false;
    make(s);
    init();
    loadAndWait(c.format);
    listener->Clear();
    // The format has to be named here because nothing is showing yet; the call after the show
    // leaves it out and applies to the open advert.
    if (c.beforeShow) network->EndShow(c.outcome, c.format);
    if (c.format == AdFormat::Interstitial) network->ShowInterstitialAd("i1", {});
    else network->ShowRewardedVideoAd("v1", {});
    tw.Frames(3);
    if (!c.beforeShow) network->EndShow(c.outcome);
    // Outlasts both advert lengths of 5 and 10 s, so a second ending from the normal timing would
    // turn up in the list.
    tw.Seconds(30);
    EXPECT_EQ(listener->calls(), c.expected) << sdk::ToString(c.format) << " outcome " << int(c.outcome)
                                             << (c.beforeShow ? " set before" : " while showing");
    EXPECT_EQ(network->Showing(), std::nullopt);
  }
}

TEST_F(AdNetworkTest, AnOutcomeForAnotherFormatWaitsForThatFormat) {
  auto s = quickSettings();
  s.interstitial.autoClose = false;
  make(s);
  init();
  network->EndShow(AdNetwork::Outcome::Fail, AdFormat::RewardedVideo);
  loadAndWait(AdFormat::Interstitial);
  listener->Clear();
  network->ShowInterstitialAd("i1", {});
  tw.Seconds(1);
  // The interstitial plays on untouched, although a failure is waiting for the rewarded video.
  EXPECT_EQ(listener->calls(), (Lines{"OnInterstitialAdShow i1", "OnInterstitialAdStartPlayingVideo i1"}));
  EXPECT_EQ(network->Showing(), AdFormat::Interstitial);
}

TEST_F(AdNetworkTest, ShowsFailWithNothingReadyOrAnotherAdvertOpenOrWhenSetTo) {
  init();
  // First cause: nothing has been loaded. Each show still gets an answer, the rewarded one with
  // code 4001.
  network->ShowRewardedVideoAd("v1", {});
  network->ShowInterstitialAd("i1", {});
  tw.Frames(3);
  EXPECT_EQ(listener->calls(), (Lines{"OnRewardedVideoAdPlayFail v1 4001", "OnInterstitialAdFailedToShow i1"}));

  loadAndWait(AdFormat::RewardedVideo);
  // Both adverts are ready, so the interstitial can only be refused because the video is already
  // open.
  loadAndWait(AdFormat::Interstitial);
  listener->Clear();
  network->ShowRewardedVideoAd("v1", {});
  network->ShowInterstitialAd("i1", {});
  tw.Frames(3);
  EXPECT_EQ(listener->calls(), (Lines{"OnRewardedVideoAdPlayStart v1", "OnInterstitialAdFailedToShow i1"}));

  auto s = quickSettings();
  s.interstitial.showFails = true;
  make(s);
  init();
  loadAndWait(AdFormat::Interstitial);
  listener->Clear();
  network->ShowInterstitialAd("i1", {});
  tw.Frames(3);
  EXPECT_EQ(listener->calls(), Lines{"OnInterstitialAdFailedToShow i1"});
  // A show that fails because of showFails uses up the loaded advert, so another load is needed
  // before the next try.
  EXPECT_FALSE(network->HasInterstitialAdReady("i1"));
}

TEST_F(AdNetworkTest, BannerLoadsShowsAndTakesClicks) {
  init();
  // Nothing is loaded yet. This early show leaves no line in the list checked at the end, neither
  // an impression nor a failure, and a click finds no advert to land on.
  network->ShowBanner("b1", platform::BannerPosition::Bottom);
  EXPECT_FALSE(network->Click());
  loadAndWait(AdFormat::Banner);
  network->ShowBanner("b1", platform::BannerPosition::Bottom);
  tw.Frames(3);
  EXPECT_TRUE(network->BannerShown());
  EXPECT_TRUE(network->Click(AdFormat::Banner));
  tw.Frames(3);
  EXPECT_EQ(listener->calls(), (Lines{"OnAdLoad b1", "OnAdImpress b1", "OnAdClick b1"}));
}

TEST_F(AdNetworkTest, ClicksGoToTheShowingFullScreenAdvert) {
  auto s = quickSettings();
  s.rewardedVideo.autoClose = false;
  make(s);
  init();
  loadAndWait(AdFormat::RewardedVideo);
  // Click() returns whether an advert took the click. A loaded advert that is not showing does
  // not, nor does a click meant for another format; without a format it goes to the one that is
  // open.
  EXPECT_FALSE(network->Click(AdFormat::RewardedVideo));
  network->ShowRewardedVideoAd("v1", {});
  EXPECT_FALSE(network->Click(AdFormat::Interstitial));
  EXPECT_TRUE(network->Click());
  tw.Frames(3);
  EXPECT_EQ(listener->Count("OnRewardedVideoAdPlayClicked v1"), 1);
}

TEST_F(AdNetworkTest, CallbackInformationNamesTheServingNetwork) {
  auto s = quickSettings();
  s.networkFirmId = 8;
  s.adsourceId = "src-42";
  make(s);
  init();
  loadAndWait(AdFormat::RewardedVideo);
  network->ShowRewardedVideoAd("v1", {});
  tw.Frames(3);
  // Read after the play-start callback. The JSON text repeats the firm and source from the
  // settings and adds the placement and the format word, so the fields and the text must agree.
  const platform::AdCallbackInfo info = listener->lastInfo();
  EXPECT_EQ(info.networkFirmId, 8);
  EXPECT_EQ(info.adsourceId, "src-42");
  EXPECT_EQ(info.json,
            "{\"network_firm_id\":8,\"adsource_id\":\"src-42\",\"adunit_id\":\"v1\",\"adunit_format\":\"video\"}");
}

// Only the close of a rewarded video is bent, so the load and start checks inside the loop show
// that the other stages stay normal.
TEST_F(AdNetworkTest, MisbehavingCallbacksAreDroppedDoubledOrLate) {
  struct Case {
    sdk::Misbehaviour mode;
    int closesAtEnd;  // closes seen just after the advert's length
    int closesLater;  // closes seen once the late ones are due too
  };
  const Case cases[] = {
      {sdk::Misbehaviour::None, 1, 1},
      {sdk::Misbehaviour::Never, 0, 0},
      {sdk::Misbehaviour::Twice, 2, 2},
      {sdk::Misbehaviour::Late, 0, 1},
  };
  for (const Case& c : cases) {
    auto s = quickSettings();
    s.misbehave = c.mode;
    s.misbehaveStages = {sdk::AdStage::Close};
    s.misbehaveFormats = {AdFormat::RewardedVideo};
    s.lateSeconds = 20;
    make(s);
    init();
    loadAndWait(AdFormat::RewardedVideo);
    EXPECT_EQ(listener->Count("OnRewardedVideoAdLoaded v1"), 1) << "loads are not bent";
    network->ShowRewardedVideoAd("v1", {});
    // The close is due at 10 s, and this stands at 10.5 s: a doubled close has come twice by now,
    // while a late one is not due until 30 s.
    tw.Seconds(10.5);
    EXPECT_EQ(listener->Count("OnRewardedVideoAdPlayStart v1"), 1) << "shows are not bent";
    EXPECT_EQ(listener->Count("OnRewardedVideoAdPlayClosed v1 true"), c.closesAtEnd) << sdk::ToString(c.mode);
    EXPECT_EQ(network->Showing(), std::nullopt) << "the advert itself has gone";
    // Brings the time to 31.5 s, past the late close.
    tw.Seconds(21);
    EXPECT_EQ(listener->Count("OnRewardedVideoAdPlayClosed v1 true"), c.closesLater) << sdk::ToString(c.mode);
    // Holds for the Never case as well: a dropped callback is not kept waiting in the queue.
    EXPECT_EQ(network->PendingCallbacks(), 0u);
  }
}

TEST_F(AdNetworkTest, AnInitThatNeverAnswers) {
  auto s = quickSettings();
  s.misbehave = sdk::Misbehaviour::Never;
  s.misbehaveStages = {sdk::AdStage::Init};
  make(s);
  network->Init("397c456f03b748", "a0950fe8f2306397c3baf176ec3607fd", listener);
  // Ten times the init delay, and still neither success nor failure. Code that waits for init
  // therefore needs a time limit of its own.
  tw.Seconds(5);
  EXPECT_TRUE(listener->calls().empty());
}

TEST_F(AdNetworkTest, ListenerPostsRunOnTheMainThreadInTheNextFrame) {
  struct Posting : platform::AdInitListener {
    // Atomic because the counters may be raised on one thread while the test reads them on
    // another.
    std::atomic<int> ranOnMain{0};
    std::atomic<int> ranElsewhere{0};
    void InitSuccess() override {
      // InitSuccess arrives on the network's thread, and Post hands the counting over to the main
      // thread. The lambda keeps a plain this, so the listener has to live until the post has run;
      // the test's shared pointer sees to that.
      engine::MainThread::Post([this] { (engine::MainThread::IsMainThread() ? ranOnMain : ranElsewhere)++; });
    }
    void InitFail(const std::string&) override {}
  };
  auto posting = std::make_shared<Posting>();
  network->Init("397c456f03b748", "a0950fe8f2306397c3baf176ec3607fd", posting);
  int frames = 0;
  // Runs until the post has been counted. The limit of 200 frames turns a missing callback into a
  // failed check instead of an endless loop.
  while (posting->ranOnMain == 0 && frames < 200) {
    tw.Frames(1);
    ++frames;
  }
  EXPECT_EQ(posting->ranOnMain, 1);
  EXPECT_EQ(posting->ranElsewhere, 0);
}

TEST_F(AdNetworkTest, TraceShowsCallsAndCallbacksButNeverTheAppKey) {
  // Created before init(), so that the Init call, the one that is given the key, is in the trace.
  velmora::test::TraceSpy spy;
  init();
  loadAndWait(AdFormat::Interstitial);
  EXPECT_TRUE(spy.Saw("sdk", "ads.Init"));
  EXPECT_TRUE(spy.Saw("sdk", "ads.cb InitSuccess"));
  EXPECT_TRUE(spy.Saw("sdk", "ads.LoadInterstitial i1"));
  EXPECT_TRUE(spy.Saw("sdk", "ads.cb OnInterstitialAdLoad i1"));
  // Goes through the entries of all channels, not just "sdk", because the key must not show up
  // anywhere.
  for (const auto& e : spy.entries())
    EXPECT_EQ(e.text.find("a0950fe8f2306397c3baf176ec3607fd"), std::string::npos) << e.text;
}

TEST_F(AdNetworkTest, DestroyingTheNetworkDropsWhatIsPending) {
  init();
  network->LoadInterstitial("i1", {});
  // The count covers answers already decided and waiting for delivery, so a load still under way
  // does not appear in it.
  EXPECT_EQ(network->PendingCallbacks(), 0u) << "the answer is decided when the load completes";
  tw.Seconds(0.5);
  // Destroyed halfway through the 1 s load. The test holds the listener itself, so it can still be
  // read afterwards to show that no answer came.
  network.reset();
  tw.Seconds(2);
  EXPECT_TRUE(listener->calls().empty());
}

// With no TestWorld there are no frames to move the network on, so the test passes the elapsed
// seconds to Pump() itself. They add up: 0.5 is short of the 1 s delay, 1.5 is past it. The
// callback can be seen as soon as Pump() returns, without further waiting.
TEST(AdNetworkWithoutWorld, PumpByHandDeliversWhatIsDue) {
  auto listener = std::make_shared<RecordingListener>();
  AdNetworkSettings s;
  s.initDelay = 1;
  AdNetwork network(s);
  network.Init("a", "b", listener);
  network.Pump(0.5);
  EXPECT_TRUE(listener->calls().empty());
  network.Pump(1.0);
  EXPECT_EQ(listener->calls(), Lines{"InitSuccess"});
}
