// The ad outcomes and the network driven by script lines, as the level solution scripts do, with
// their effect read back from the run trace.
#include <gtest/gtest.h>

#include "sdk/StandIns.h"
#include "tests/ads/AdsHarness.h"

using adstest::Lines;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

class AdScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    network = sdk::StandIns::Install({tw.dataDir(), "", false, {}});
    sdk::StandIns::AddScriptCommands(tw.script());
    dmg = Velmora::Singleton<Velmora::DataManager>::Instance();
    dmg->SetPrivacyConsent(true);
    admg = engine::GameObject::Create("ADManager")->AddComponent<Velmora::ADManager>();
    ASSERT_TRUE(tw.RunScript("wait 3\n"));  // the packaged stand-in settings: every preload answered
  }
  int Count(const std::string& message) const { return spy.CountNamed("msg", message); }

  velmora::test::TestWorld tw;
  velmora::test::TraceSpy spy;
  std::shared_ptr<sdk::AdNetwork> network;
  Velmora::DataManager* dmg = nullptr;
  Velmora::ADManager* admg = nullptr;
};

}  // namespace

TEST_F(AdScriptTest, AdRewardEndsTheVideoWithTheReward) {
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // The video is already playing here, so the line ends it on the spot; half a second is far less
  // than its 15 s length.
  ASSERT_TRUE(tw.RunScript("ad reward\nwait 0.5\n"));
  EXPECT_EQ(Count("GameMainClickHelpReturn"), 1);
  EXPECT_TRUE(spy.Saw("cmd", "ad reward"));
  EXPECT_TRUE(spy.Saw("sdk", "ads.cb OnRewardedVideoAdPlayClosed 46e465c5818712 reward=true"));
}

TEST_F(AdScriptTest, AdCloseEarlyEarnsNothing) {
  // No advert is on screen yet: the outcome is kept for the next video, which the broadcast below
  // asks for.
  ASSERT_TRUE(tw.RunScript("ad close-early\n"));
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  ASSERT_TRUE(tw.RunScript("wait 0.5\n"));
  EXPECT_EQ(Count("GameMainClickLightTipBtnReturn"), 0);
  EXPECT_EQ(Count("ADVideoPlayFail"), 1);
}

TEST_F(AdScriptTest, AdFailMakesTheVideoFailToPlay) {
  ASSERT_TRUE(tw.RunScript("ad fail video\n"));
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  ASSERT_TRUE(tw.RunScript("wait 0.5\n"));
  EXPECT_EQ(Count("ADVideoPlayFail"), 1);
  EXPECT_TRUE(spy.Saw("sdk", "ads.cb OnRewardedVideoAdPlayFail 46e465c5818712 4003"));
}

TEST_F(AdScriptTest, NetworkOffEndsTheTurnAtOnce) {
  ASSERT_TRUE(tw.RunScript("network off\n"));
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  // The network returns before any time passes, so a turn that had merely been put off would show
  // its interstitial within this second.
  ASSERT_TRUE(tw.RunScript("network on\nwait 1\n"));
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  EXPECT_TRUE(spy.NotSaw("sdk", "ads.ShowInterstitialAd f630e7ae0d24ec scenario=f0156c7670cc39"));
}

TEST_F(AdScriptTest, UnattendedTheVideoPlaysToItsEndAndRewards) {
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // 14 s falls short of the 15 s video and 14 + 1.5 = 15.5 s passes it, which pins the reward to
  // the end.
  ASSERT_TRUE(tw.RunScript("wait 14\n"));
  EXPECT_EQ(Count("GameMainClickHelpReturn"), 0) << "a 15 s advert";
  ASSERT_TRUE(tw.RunScript("wait 1.5\n"));
  EXPECT_EQ(Count("GameMainClickHelpReturn"), 1);
}

TEST_F(AdScriptTest, AdNeverCloseLeavesTheGameToItsBoundedWait) {
  admg->fullScreenTimeoutSeconds = 10;
  // The second line ends the interstitial, but the first has its close callback dropped, so only
  // the 10 s bound can end the turn: not yet at 9 s, done by 10.5 s.
  ASSERT_TRUE(tw.RunScript("ad never close interstitial\nad reward interstitial\n"));
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  ASSERT_TRUE(tw.RunScript("wait 9\n"));
  EXPECT_EQ(Count("GameMainShowPassView"), 0);
  ASSERT_TRUE(tw.RunScript("wait 1.5\n"));
  EXPECT_EQ(Count("GameMainShowPassView"), 1);
  EXPECT_TRUE(spy.Saw("sdk", "ads.dropped OnInterstitialAdClose f630e7ae0d24ec"));
}
