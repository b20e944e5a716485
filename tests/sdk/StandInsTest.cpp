// Installing the stand-ins behind the platform boundary, and the `ad` script command.
#include "sdk/StandIns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "framework/MsgCenter.h"

#include "platform/ad_mediation.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "sdk/AdNetwork.h"
#include "sdk/LocalAnalytics.h"
#include "sdk/LocalAttribution.h"
#include "tests/sdk/RecordingListener.h"
#include "tests/support/ConsoleFile.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using sdk::AdFormat;
using sdk::StandIns;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;
using velmora::test::ConsoleFile;

// Exercises both sides of StandIns: Install puts an ad network, analytics and attribution behind
// the platform's service functions, and AddScriptCommands gives a world's script the "ad" commands
// that steer the network. Settings come from a file in the data directory or else from the
// packaged one, and a bad file leaves adverts to the null service while the other two are still
// installed. The installed services are process-wide and can outlast a test, so a test that needs
// none removes them first.
TEST(StandIns, BeforeInstallingTheGameTalksToNullServices) {
  platform::InstallAdMediation(nullptr);
  platform::InstallAnalytics(nullptr);
  platform::InstallAttribution(nullptr);
  auto listener = std::make_shared<sdktest::RecordingListener>();
  platform::AdMediationService().Init("a", "b", listener);
  platform::AdMediationService().SetRewardedVideoListener(listener);
  platform::AdMediationService().LoadRewardedVideo("v1", {});
  // No frames run here, so the null service has to answer within the calls. A load ends in a
  // failure callback and not in silence, which would leave a caller waiting.
  EXPECT_EQ(listener->calls(), (std::vector<std::string>{"InitFail no ad mediation service installed",
                                                         "OnRewardedVideoAdLoadFail v1 -1"}));
  EXPECT_EQ(platform::AnalyticsService().DeviceId(), "");
  EXPECT_EQ(platform::AttributionService().DeviceId(), "");
}

TEST(StandIns, InstallPutsAllThreeBehindTheBoundary) {
  velmora::test::TestWorld tw;
  auto network = StandIns::Install({tw.dataDir(), "", false, {}});
  // Compares addresses: the network handed back must be the very object the game reaches through
  // the boundary.
  EXPECT_EQ(&platform::AdMediationService(), network.get());
  EXPECT_EQ(StandIns::Network(), network);
  EXPECT_NE(dynamic_cast<sdk::LocalAnalytics*>(&platform::AnalyticsService()), nullptr);
  EXPECT_NE(dynamic_cast<sdk::LocalAttribution*>(&platform::AttributionService()), nullptr);
  // The packaged settings are the ones in use.
  EXPECT_DOUBLE_EQ(network->settings().rewardedVideo.loadDelay, 1.5);
  // One event is enough to show that analytics writes into the data directory given to Install.
  platform::AnalyticsService().OnEvent("level", {});
  EXPECT_TRUE(std::filesystem::exists(tw.dataDir() + "/analytics.jsonl"));
}

TEST(StandIns, ASettingsFileInTheDataDirectoryComesFirst) {
  velmora::test::TestWorld tw;
  {
    // The inner block closes the file before Install reads it.
    std::ofstream out(tw.dataDir() + "/adnetwork.json");
    out << R"({ "interstitial": { "fillRate": 0.25 } })";
  }
  auto network = StandIns::Install({tw.dataDir(), "", false, {}});
  EXPECT_DOUBLE_EQ(network->settings().interstitial.fillRate, 0.25);
}

TEST(StandIns, ABadSettingsFileIsOneErrorLineAndLeavesAdvertsToTheNullService) {
  struct Case {
    const char* text;
    const char* fault;  // after "<file>"
  };
  // Positions point at the offending character: in the last text the control character after
  // s3cr3t is the 24th, hence 1:24. That word is searched for in the error line below, where it
  // must not appear.
  const Case cases[] = {
      {R"({ "rewardedVideo": { "reward": "yes" } })", ": rewardedVideo.reward: expected true or false, found string"},
      {"{ \"levels\": [ { \"lv\": \"one\", \x01\xff broken", ":1:30: not JSON text (syntax error while parsing"},
      {"{ \"adsourceId\": \"s3cr3t\x01\" }", ":1:24: not JSON text (syntax error while parsing value - invalid string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    velmora::test::TestWorld tw;
    ConsoleFile console(tw.dataDir() + "/console.txt");
    // A good install comes first so that there is a network for the failed one to take away.
    auto earlier = StandIns::Install({tw.dataDir(), "", false, {}});
    ASSERT_TRUE(earlier);
    const std::string file = tw.dataDir() + "/adnetwork.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // second Install.
    std::ofstream(file) << c.text;

    std::shared_ptr<sdk::AdNetwork> network;
    // A bad file is reported by a null result and an error line, not by an exception, so that
    // start-up can go on.
    ASSERT_NO_THROW(network = StandIns::Install({tw.dataDir(), "", false, {}}));
    EXPECT_EQ(network, nullptr);
    EXPECT_EQ(StandIns::Network(), nullptr);
    EXPECT_NE(dynamic_cast<platform::NullAdMediation*>(&platform::AdMediationService()), nullptr)
        << "the network of the earlier install must not stay behind the boundary";
    // Only adverts are lost: analytics and attribution do not depend on this file.
    EXPECT_NE(dynamic_cast<sdk::LocalAnalytics*>(&platform::AnalyticsService()), nullptr);
    EXPECT_NE(dynamic_cast<sdk::LocalAttribution*>(&platform::AttributionService()), nullptr);

    const std::vector<std::string> errors = console.ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << console.Text();
    EXPECT_NE(errors[0].find("ad network stand-in not installed"), std::string::npos) << errors[0];
    // The fault follows the file's path directly. For text that does not parse, only the beginning
    // of the message is given, so the rest may differ.
    EXPECT_NE(errors[0].find(file + c.fault), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find("s3cr3t"), std::string::npos) << "no text of the file is repeated: " << errors[0];
  }
}

TEST(StandIns, WithABadSettingsFileTheGameRunsAndRewardedRequestsEndInPlayFail) {
  velmora::test::TestWorld tw;
  velmora::test::TraceSpy spy;
  ConsoleFile console(tw.dataDir() + "/console.txt");
  std::ofstream(tw.dataDir() + "/adnetwork.json") << "{ \"initSucceeds\": tru";
  ASSERT_EQ(StandIns::Install({tw.dataDir(), "", false, {}}), nullptr);

  Velmora::Singleton<Velmora::DataManager>::Instance();
  engine::GameObject::Create("ADManager")->AddComponent<Velmora::ADManager>();
  tw.Seconds(3);  // start-up: the services start, the preloads fail at once
  for (auto request : {MessageEventType::GameMainClickLightTipBtn, MessageEventType::GameMainClickHelpBtn}) {
    // The count is taken before the request so that exactly one more failure is required, whatever
    // earlier requests added.
    const int fails = spy.CountNamed("msg", "ADVideoPlayFail");
    MsgCenter::Broadcast(request);
    tw.Seconds(0.5);
    EXPECT_EQ(spy.CountNamed("msg", "ADVideoPlayFail"), fails + 1) << "the button that asked re-arms";
  }
  // With no video played, neither request may get its return message; the failure is the only
  // answer.
  EXPECT_EQ(spy.Count("msg", "GameMainClickLightTipBtnReturn"), 0);
  EXPECT_EQ(spy.Count("msg", "GameMainClickHelpReturn"), 0);
  // A pass with its interstitial turn still reaches the pass view.
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Seconds(10);
  EXPECT_EQ(spy.Count("msg", "GameMainShowPassView"), 1);
  // A further minute leaves time for repeated attempts; the single error line from Install must
  // remain the only one.
  tw.Seconds(60);
  const std::vector<std::string> errors = console.ErrorLines();
  EXPECT_EQ(errors.size(), 1u) << console.Text();
}

TEST(StandIns, AdCommandsChangeTheSettings) {
  velmora::test::TestWorld tw;
  auto network = StandIns::Install({tw.dataDir(), "", false, {}});
  // The commands belong to this world's script, and they act on the installed network at the time
  // a line runs.
  StandIns::AddScriptCommands(tw.script());
  tw.Run("ad fill interstitial 0.5");
  tw.Run("ad delay video 3");
  tw.Run("ad show-fails banner on");
  tw.Run("ad init fail");
  // Names no format: it clears the reward setting of the rewarded video. In the other lines
  // "video" is the script's word for that format.
  tw.Run("ad reward-unattended off");
  tw.Run("ad auto-close interstitial off");
  tw.Run("ad late-seconds 7");
  // Sets three things at once: the kind of misbehaviour, the stage and the format.
  tw.Run("ad late close video");
  // This is a copy, taken after all the commands; the checks after "ad behave" therefore ask the
  // network again.
  auto s = network->settings();
  EXPECT_DOUBLE_EQ(s.interstitial.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(s.rewardedVideo.loadDelay, 3);
  EXPECT_TRUE(s.banner.showFails);
  EXPECT_FALSE(s.initSucceeds);
  EXPECT_FALSE(s.rewardedVideo.reward);
  EXPECT_FALSE(s.interstitial.autoClose);
  EXPECT_DOUBLE_EQ(s.lateSeconds, 7);
  EXPECT_EQ(s.misbehave, sdk::Misbehaviour::Late);
  // The sets are compared whole, so a stage or format other than the one named would fail the
  // test.
  EXPECT_EQ(s.misbehaveStages, std::set<sdk::AdStage>{sdk::AdStage::Close});
  EXPECT_EQ(s.misbehaveFormats, std::set<AdFormat>{AdFormat::RewardedVideo});
  tw.Run("ad behave");
  EXPECT_EQ(network->settings().misbehave, sdk::Misbehaviour::None);
  EXPECT_TRUE(network->settings().misbehaveStages.empty());
}

TEST(StandIns, BadAdCommandsFailTheLineSayingWhy) {
  velmora::test::TestWorld tw;
  // A network must be installed, or these lines could fail for lack of one instead of for their
  // own words. No advert is shown, which is what "ad click" complains about.
  StandIns::Install({tw.dataDir(), "", false, {}});
  StandIns::AddScriptCommands(tw.script());
  struct Case {
    const char* line;
    const char* part;
  };
  // Each part is a fragment of the message. "fill" counts the words after itself, a format and a
  // number, so "ad fill interstitial" has one of two.
  const Case cases[] = {
      {"ad", "missing what to do"},
      {"ad dance", "unknown ad command \"dance\""},
      {"ad reward native", "unknown advert format \"native\""},
      {"ad reward video now", "too many words"},
      {"ad fill interstitial 2", "\"2\" is not a number from"},
      {"ad fill interstitial", "\"fill\" takes 2 word(s)"},
      {"ad show-fails video maybe", "expected on or off, found \"maybe\""},
      {"ad never sometimes", "unknown advert format \"sometimes\""},
      {"ad click", "no advert on screen to click"},
  };
  for (const Case& c : cases) {
    try {
      tw.Run(c.line);
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const engine::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << c.line << " -> " << e.what();
    }
  }
}

TEST(StandIns, AScriptDecidesTheAdvertAndTheTraceShowsIt) {
  velmora::test::TestWorld tw;
  velmora::test::TraceSpy spy;
  auto network = StandIns::Install({tw.dataDir(), "", false, {}});
  StandIns::AddScriptCommands(tw.script());
  auto listener = std::make_shared<sdktest::RecordingListener>();
  network->SetRewardedVideoListener(listener);
  network->Init("397c456f03b748", "a0950fe8f2306397c3baf176ec3607fd", listener);
  tw.Seconds(0.5);
  network->LoadRewardedVideo("v1", {});
  // Two seconds cover the packaged load delay of 1.5, so the video is ready when it is shown.
  tw.Seconds(2);
  network->ShowRewardedVideoAd("v1", {});
  // The script lets the advert run for a second, closes it before its end, and then waits half a
  // second for the callback.
  ASSERT_TRUE(tw.RunScript("wait 1\nad close-early\nwait 0.5\n"));
  EXPECT_EQ(listener->Count("OnRewardedVideoAdPlayClosed v1 false"), 1);
  EXPECT_EQ(listener->Count("OnReward v1"), 0);
  EXPECT_TRUE(spy.Saw("cmd", "ad close-early"));
  EXPECT_TRUE(spy.Saw("sdk", "ads.cb OnRewardedVideoAdPlayClosed v1 reward=false"));
  // The comparison is strict: the callback must carry a later time than the command that caused
  // it, not the same one.
  EXPECT_LT(spy.FirstTime("cmd", "ad close-early"),
            spy.FirstTime("sdk", "ads.cb OnRewardedVideoAdPlayClosed v1 reward=false"));
}

TEST(StandIns, WithoutAnInstalledNetworkTheCommandSaysSo) {
  velmora::test::TestWorld tw;
  // Removes a network that an earlier test may have left behind the boundary, so the command finds
  // none.
  platform::InstallAdMediation(nullptr);
  StandIns::AddScriptCommands(tw.script());
  try {
    tw.Run("ad reward");
    ADD_FAILURE();
  } catch (const engine::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("no ad network stand-in is installed"), std::string::npos) << e.what();
  }
}
