// The services' start: settings, permissions, the three services in their order, registration, and the
// preloads once ad mediation answers (once, however often it answers).
#include <gtest/gtest.h>

#include <fstream>

#include "screen/ConsentView.h"
#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::Messages::MessageEventType;

// Starts the ad manager against recording services and checks what each was asked, in what order
// and how often. Settings, consent or stored state are arranged first, because the start acts on
// them; StartGame then runs it. The results are read from the lines kept by analytics and
// attribution, from the calls to the ad network, from the logs and from the messages sent. Several
// tests then repeat a step or change a condition to show what happens once and what happens again.
TEST_F(AdsTest, StartRequestsTheSixPermissionsInOrderThenStartsAnalytics) {
  engine::Application::SetVersion("2.3.4");
  StartGame();
  Lines asked;
  // The prefix is 22 characters long, so the permission's name runs from index 22 to the next
  // space; with no space after it, the rest of the line is taken.
  for (const std::string& line : tw.log().lines())
    if (line.rfind("permission requested: ", 0) == 0) asked.push_back(line.substr(22, line.find(' ', 22) - 22));
  EXPECT_EQ(asked, (Lines{"android.permission.INTERNET", "android.permission.ACCESS_NETWORK_STATE",
                          "android.permission.ACCESS_WIFI_STATE", "android.permission.READ_PHONE_STATE",
                          "android.permission.WRITE_EXTERNAL_STORAGE", "android.permission.READ_EXTERNAL_STORAGE"}));
  // The packaged development settings.
  EXPECT_EQ(analytics->lines,
            (Lines{"Start 77097C4CE7C43CF86FECB097DE07EBA0 2.3.4", "SetAccount 0123456789abcdef0123456789abcdef"}));
  // Only the first line is compared, since a new player's registration and login follow it. An
  // empty list makes at() throw, which fails the test.
  EXPECT_EQ(attribution->lines.at(0), "Start ca9bfaa62fefc26d571b71da3d1485bf 2.3.4");
  const Lines order = {"TalkingData SDK  init begin ", "TalkingData SDK  init completed ",
                       "Tracking SDK  init begin ",    "Tracking SDK  init completed ",
                       "TopOn SDK  init begin ",       "TopOn SDK  init completed "};
  // Filtering keeps both order and repeats, so equality below shows that each of the six lines
  // came exactly once and that one service completed before the next began.
  Lines seen;
  for (const std::string& l : addLog())
    if (std::find(order.begin(), order.end(), l) != order.end()) seen.push_back(l);
  EXPECT_EQ(seen, order);
  EXPECT_TRUE(tw.log().Logged(" 消息监听注册"));
  EXPECT_TRUE(tw.log().Logged("Developer Version of the runtime: " + engine::Application::engineVersion()))
      << "the engine's version, not the app's";
  EXPECT_TRUE(tw.log().NotLogged("Developer Version of the runtime: 2.3.4"));
  EXPECT_TRUE(tw.log().Logged(" Developer Screen size : {640, 960}"));
}

TEST_F(AdsTest, ANewPlayerIsRegisteredOnceAndTheFlagIsSaved) {
  StartGame();
  EXPECT_EQ(attribution->lines,
            (Lines{"Start ca9bfaa62fefc26d571b71da3d1485bf 1.0.0", "Register fedcba9876543210fedcba9876543210",
                   "Login fedcba9876543210fedcba9876543210"}));
  // The flag has to be set in memory, which guards this run, and in the saved preferences, which
  // guard later ones.
  EXPECT_TRUE(dmg->playerData.registerTackingIO);
  EXPECT_EQ(engine::Prefs::GetInt("registertackingio"), 1);
  EXPECT_TRUE(InAddLog("热云注册"));
  EXPECT_TRUE(InAddLog("热云登录"));
  // Emptied so that whatever the second call sent would stand alone; with the flag set it sends
  // nothing.
  attribution->lines.clear();
  admg->lineBackRegisterByTackingIO();
  EXPECT_TRUE(attribution->lines.empty()) << "once per install";
}

TEST_F(AdsTest, StartUpReportsDependOnNewAndRegistered) {
  // One combination of the two flags, with the reports expected after the start line.
  struct Case {
    bool isNew;
    bool registered;
    Lines expected;
  };
  const Case cases[] = {
      {true, false, {"Register fedcba9876543210fedcba9876543210", "Login fedcba9876543210fedcba9876543210"}},
      {true, true, {}},
      // Agreed only after "new player" ended: registered all the same.
      {false, false, {"Register fedcba9876543210fedcba9876543210", "Login fedcba9876543210fedcba9876543210"}},
      {false, true, {"Login fedcba9876543210fedcba9876543210"}},
  };
  // Started once; the loop then calls the attribution step directly for each row.
  StartGame();
  for (const Case& c : cases) {
    // Both flags are written for each row, because a row that registers the player sets the
    // registered flag itself and would spoil the next.
    dmg->isNewPlayer = c.isNew;
    dmg->playerData.registerTackingIO = c.registered;
    attribution->lines.clear();
    admg->initTrackingIO();
    // Guards the begin() + 1 below, which would be undefined on an empty list.
    ASSERT_FALSE(attribution->lines.empty());
    // A returning, registered player, for instance, gives a start line and a login; dropping the
    // first leaves just the login to compare.
    Lines got(attribution->lines.begin() + 1, attribution->lines.end());  // after the start line
    EXPECT_EQ(got, c.expected) << "new " << c.isNew << " registered " << c.registered;
  }
}

TEST_F(AdsTest, InitSuccessPreloadsAllThreeAndShowsTheBanner) {
  StartGame();
  EXPECT_TRUE(tw.log().Logged("Developer Develop callback 【TopOn SDK】 initSuccess"));
  EXPECT_TRUE(InAddLog("initTopOnADs : Banner,Interstitial,Video "));
  EXPECT_TRUE(tw.log().Logged("TopOn Banner init completed."));
  EXPECT_TRUE(tw.log().Logged("TopOn Interstitial init completed."));
  EXPECT_TRUE(tw.log().Logged("TopOn Rewarde Video init completed."));
  // The adaptive width of 640 is the width of the 640 by 960 screen that the start logs.
  EXPECT_EQ(SdkCount("ads.LoadBanner 05e2a1e32667e5 640x150px adaptive=640 portrait"), 1);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial f630e7ae0d24ec"), 1);
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo 46e465c5818712"), 1);
  EXPECT_TRUE(InAddLog("loaded Banner Success "));
  EXPECT_EQ(SdkCount("ads.ShowBanner 05e2a1e32667e5 bottom"), 1);
  // The banner goes up by itself once loaded, whereas the interstitial and the video are only held
  // ready until the game asks.
  EXPECT_TRUE(network->BannerShown());
  EXPECT_TRUE(network->HasInterstitialAdReady("f630e7ae0d24ec"));
  EXPECT_TRUE(network->HasRewardedVideoAdReady("46e465c5818712"));
}

TEST_F(AdsTest, InitFailureIsLoggedAndNothingIsPreloaded) {
  // Changed before StartGame, so that the network already answers with a failure when the manager
  // initialises it.
  settings.initSucceeds = false;
  settings.initFailMessage = "bad key";
  StartGame();
  EXPECT_TRUE(tw.log().LoggedLine("Developer callback 【TopOn SDK】 initFail:bad key"));
  EXPECT_TRUE(InAddLog("Developer callback 【TopOn SDK】 initFail:"));
  // The shared beginning of the three load calls, so one count of zero covers banner, interstitial
  // and video.
  EXPECT_EQ(SdkCount("ads.Load"), 0);
  EXPECT_FALSE(InAddLog("initTopOnADs : Banner,Interstitial,Video "));
}

TEST_F(AdsTest, ABannerLoadFailureIsLoggedAndNotRetried) {
  // A fill rate of 0 leaves each banner request unanswered by an advert, which is reported as code
  // 3001.
  settings.banner.fillRate = 0;
  StartGame();
  // Leaves time for a second request to show up; the count below must still be 1.
  tw.Seconds(10);
  EXPECT_TRUE(
      InAddLog("loaded Banner Failed Developer callback onAdLoadFail : : 05e2a1e32667e5--code:3001--msg:no fill"));
  EXPECT_EQ(SdkCount("ads.LoadBanner"), 1);
  EXPECT_EQ(SdkCount("ads.ShowBanner"), 0);
}

// A placement's ids are class-wide: a later manager of the same process, reading other settings,
// leaves them as the first start set them.
TEST_F(AdsTest, ThePlacementIdsStayThoseTheFirstStartSet) {
  StartGame();
  engine::Destroy(admg->gameObject());
  tw.Frames(2);
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // second manager reads it. Its five placement and scenario ids all differ from those of the
  // first start.
  std::ofstream(tw.dataDir() + "/services.json")
      << R"({ "adAppId": "397c456f03b748", "adAppKey": "a043c6c3af64045fa11fd24d193fe584",
              "bannerPlacementId": "00000000000001", "interstitialPlacementId": "00000000000002",
              "rewardedVideoPlacementId": "00000000000003", "interstitialScenarioId": "00000000000004",
              "rewardedVideoScenarioId": "00000000000005", "talkingDataAppId": "77097C4CE7C43CF86FECB097DE07EBA0",
              "trackingIOAppKey": "ca9bfaa62fefc26d571b71da3d1485bf" })";
  admg = engine::GameObject::Create("ADManager")->AddComponent<Velmora::ADManager>();
  tw.Frames(2);
  // Without this the checks below would prove little: a rejected file would leave the ids
  // unchanged as well.
  ASSERT_TRUE(admg->servicesReady()) << "the second file is well formed";
  EXPECT_EQ(Velmora::BannerTopOn::mPlacementId_native_all, "05e2a1e32667e5");
  EXPECT_EQ(Velmora::InterstitialTopOn::mPlacementId_interstitial_all, "f630e7ae0d24ec");
  EXPECT_EQ(Velmora::InterstitialTopOn::showingScenario, "f0156c7670cc39");
  EXPECT_EQ(Velmora::VideoTopOn::mPlacementId_rewardvideo_all, "46e465c5818712");
  EXPECT_EQ(Velmora::VideoTopOn::showingScenario, "f92c6da2be2f4a");
}

TEST_F(AdsTest, IllFormedSettingsStartNoServiceAndAdvertsEndAtOnce) {
  {
    // The block closes the stream, and so writes the file out, before StartGame. The one fault is
    // the capital letter that opens adAppKey; the message counts characters from 1.
    std::ofstream out(tw.dataDir() + "/services.json");
    out << R"({ "adAppId": "397c456f03b748", "adAppKey": "A043c6c3af64045fa11fd24d193fe584",
              "bannerPlacementId": "05e2a1e32667e5", "interstitialPlacementId": "f630e7ae0d24ec",
              "rewardedVideoPlacementId": "46e465c5818712", "interstitialScenarioId": "f0156c7670cc39",
              "rewardedVideoScenarioId": "f92c6da2be2f4a", "talkingDataAppId": "77097C4CE7C43CF86FECB097DE07EBA0",
              "trackingIOAppKey": "ca9bfaa62fefc26d571b71da3d1485bf" })";
  }
  StartGame();
  EXPECT_FALSE(admg->servicesReady());
  EXPECT_TRUE(
      tw.log().Logged("services.json: setting \"adAppKey\" must be 32 lowercase hexadecimal characters; "
                      "character 1 is not one of them"));
  // Searches for the key without its first letter, so that a log line quoting the rest of it is
  // caught too.
  EXPECT_TRUE(tw.log().NotLogged("043c6c3af64045fa11fd24d193fe584")) << "no key in the log";
  EXPECT_TRUE(sdkCalls().empty());
  EXPECT_TRUE(analytics->lines.empty());
  EXPECT_TRUE(attribution->lines.empty());

  // Each request is answered within its own broadcast, as no time passes in between: the turn goes
  // on to the pass view, and the video, which cannot earn anything, reports a failure.
  ClearMessages();
  Velmora::Messages::MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  Velmora::Messages::MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  EXPECT_EQ(messages(),
            (Lines{"GamePassLevelSetCount", "GameMainShowPassView", "GameMainClickHelpBtn", "ADVideoPlayFail"}));
}

TEST_F(AdsTest, APlayerWhoAgreesAfterTwoLevelsIsRegistered) {
  dmg = Velmora::Singleton<Velmora::DataManager>::Instance();
  // Set before the start, so the manager comes up without consent and reports nothing until the
  // answer changes.
  dmg->SetPrivacyConsent(false);
  StartGame();
  EXPECT_TRUE(attribution->lines.empty());
  // Puts the player in the state of being neither new nor registered, the third row of the
  // start-up table above, where registration must still happen.
  dmg->SetPlayerCurrentLevel(2);
  dmg->SaveDatas();
  dmg->isNewPlayer = false;  // as the next start reads it
  // Consent alone starts the services: the reports are read straight after it, with no frame run
  // in between.
  Velmora::ConsentView::GiveConsent();
  EXPECT_EQ(attribution->lines,
            (Lines{"Start ca9bfaa62fefc26d571b71da3d1485bf 1.0.0", "Register fedcba9876543210fedcba9876543210",
                   "Login fedcba9876543210fedcba9876543210"}));
  EXPECT_EQ(engine::Prefs::GetInt("registertackingio"), 1);
}

TEST_F(AdsTest, ADoubledInitialisationPreloadsOnce) {
  settings.misbehave = sdk::Misbehaviour::Twice;
  // Only the initialisation answer is doubled; the loads answer normally, so a second load could
  // come only from the manager.
  settings.misbehaveStages = {sdk::AdStage::Init};
  StartGame();
  // Shows that the network did answer twice, without which the counts of 1 would mean nothing.
  EXPECT_EQ(SdkCount("ads.cb InitSuccess"), 2);
  EXPECT_EQ(SdkCount("ads.LoadBanner"), 1);
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), 1);
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), 1);
}
