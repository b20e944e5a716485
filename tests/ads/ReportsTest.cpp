// The analytics reports: the exact event ids and maps of each game event, level keys, the debug
// lines, time spent, and the local event log behind the boundary.
#include <gtest/gtest.h>

#include <fstream>

#include "sdk/LocalAnalytics.h"
#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::ADManager;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

// Padding sets a minimum width and cuts nothing off: 7 becomes 0007, while 10000 keeps its five
// digits.
TEST(LevelKey, IsTheNumberPaddedToFourDigits) {
  // The pairs 9 and 10, 99 and 100, 999 and 1000 sit on both sides of each change in the number of
  // zeros.
  const std::pair<int, const char*> cases[] = {{1, "0001"},    {7, "0007"},    {9, "0009"},     {10, "0010"},
                                               {42, "0042"},   {99, "0099"},   {100, "0100"},   {999, "0999"},
                                               {1000, "1000"}, {1234, "1234"}, {10000, "10000"}};
  for (const auto& [level, key] : cases) EXPECT_EQ(ADManager::levelToString0000(level), key) << level;
}

TEST_F(AdsTest, EachGameEventSendsItsReportsAnalyticsFirst) {
  StartGame();
  // With the network off, the two click events end without an advert. Otherwise the reports of the
  // video itself would be mixed into the journal.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  // The stored level counts from zero, so 41 is reported as 0042. Events that carry a level use it
  // unchanged: 7 gives 0007 and 1234 gives 1234.
  dmg->SetCurrentLevel(41);
  struct Case {
    // A callable is stored because some of the broadcasts take a level argument and others take
    // none.
    std::function<void()> broadcast;
    Lines expected;
  };
  const Case cases[] = {
      {[] { MsgCenter::Broadcast(MessageEventType::GameStartSendToAD); }, {"td GameStart {\"level\":\"0042\"}"}},
      {[] { MsgCenter::Broadcast(MessageEventType::GameMainJoinNewLevel, 7); }, {"td level {\"0007\":\"enter\"}"}},
      {[] { MsgCenter::Broadcast(MessageEventType::GameMainPassLevel); },
       {"td level {\"0042\":\"complete\"}", "tio SetEvent event_1"}},
      {[] { MsgCenter::Broadcast(MessageEventType::GameMainClickNextLevelBtn, 1234); },
       {"td level {\"1234\":\"next\"}", "tio SetEvent event_2"}},
      {[] { MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn); },
       {"td level {\"0042\":\"TIPS\"}", "tio SetEvent event_3"}},
      {[] { MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn); }, {"td level {\"0042\":\"PASS\"}"}},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Both services write to this one journal, which is what makes their order checkable; emptying
    // it keeps the cases apart.
    journal.clear();
    c.broadcast();
    EXPECT_EQ(journal, c.expected) << "case " << i++;
  }
  // Reachability is set on the application as a whole and not on this test's objects, so it is put
  // back.
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(InAddLog("热云自定义事件"));
}

TEST_F(AdsTest, TimeSpentGoesToBothServices) {
  StartGame();
  journal.clear();
  admg->SetTimeLine(95);
  // The time is sent as a number, without quotes, unlike the level values, which are strings.
  EXPECT_EQ(journal, (Lines{"td level {\"linetime\":95}", "tio SetTrackAppDuration 95"}));
  EXPECT_TRUE(InAddLog("time: 95"));
}

TEST_F(AdsTest, WithDebugOffAnEventWritesOnlyItsIdToTheLog) {
  StartGame();
  dmg->isDebug = false;
  dmg->logQueue.clear();
  tw.log().Clear();
  // Two entries are passed, yet the add log must hold the event id alone.
  admg->talkingDataOnEvent("AD", {{"tips", std::string("play")}, {"total", std::string("play")}});
  EXPECT_EQ(addLog(), Lines{"AD"});
  EXPECT_TRUE(tw.log().NotLogged("Once TalkingData Event info out : "));
}

TEST_F(AdsTest, WithDebugOnAnEventAlsoLogsItsHeaderAndEachEntry) {
  StartGame();
  dmg->isDebug = true;
  tw.log().Clear();
  // With debugging on, the map is written out one line per entry, each led by the event id.
  admg->talkingDataOnEvent("AD", {{"tips", std::string("play")}, {"total", std::string("play")}});
  EXPECT_TRUE(tw.log().Logged("<color=black> Debug|      Once TalkingData Event info out : </color>"));
  EXPECT_TRUE(tw.log().Logged("|      AD=> tips:play</color>"));
  EXPECT_TRUE(tw.log().Logged("|      AD=> total:play</color>"));
  // The time report takes the same logging path, and its numeric value is printed plainly.
  admg->SetTimeLine(12);
  EXPECT_TRUE(tw.log().Logged("|      level=> linetime:12</color>"));
}

TEST_F(AdsTest, AdvertReportsWriteTheirLogLines) {
  StartGame();
  // The log line writes the flag as False with a capital, whereas the attribution service's own
  // record uses lower case.
  admg->trackingIoSetTrackAdShow("35", "src", false);
  admg->trackingIoSetTrackAdClick("35", "src");
  EXPECT_TRUE(InAddLog("视频播放统计：35 src False"));
  EXPECT_TRUE(InAddLog("热云视频点击：35 src"));
  ASSERT_FALSE(attribution->lines.empty());
  EXPECT_EQ(attribution->lines.back(), "SetTrackAdClick 35 src");
}

// On a fresh start the zero-based level is 0, which is reported as level 1.
TEST_F(AdsTest, TheGameStartReportOnTheFirstLevelIsAlways0001) {
  StartGame();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameStartSendToAD);
  EXPECT_EQ(journal, Lines{"td GameStart {\"level\":\"0001\"}"});
}

TEST_F(AdsTest, BehindTheBoundaryTheLocalServiceWritesEachEventAsAJsonLine) {
  // The recording analytics object is dropped and the game is put together by hand instead of by
  // StartGame, so that the file-writing service can be installed.
  analytics.reset();
  auto local = std::make_shared<sdk::LocalAnalytics>(tw.dataDir());
  network = std::make_shared<sdk::AdNetwork>(settings);
  platform::InstallAdMediation(network);
  platform::InstallAnalytics(local);
  platform::InstallAttribution(attribution);
  dmg = Velmora::Singleton<Velmora::DataManager>::Instance();
  // Consent is given and the services are installed before the manager exists, so that its first
  // frames can already write the start and account records.
  dmg->SetPrivacyConsent(true);
  admg = engine::GameObject::Create("ADManager")->AddComponent<ADManager>();
  tw.Frames(2);
  MsgCenter::Broadcast(MessageEventType::GameMainJoinNewLevel, 3);
  // Read while the service is still alive, so each line has to reach the file as it is written and
  // not at shutdown.
  std::ifstream in(tw.dataDir() + "/analytics.jsonl");
  Lines lines;
  // Cuts off whatever comes before the kind field, leaving the comparable part. A line without
  // that field makes substr throw, which fails the test.
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(l.find("\"kind\"")));
  EXPECT_EQ(lines, (Lines{"\"kind\":\"start\",\"id\":\"\",\"map\":{\"channel\":\"1.0.0\"}}",
                          "\"kind\":\"account\",\"id\":\"" + local->DeviceId() + "\",\"map\":{}}",
                          "\"kind\":\"event\",\"id\":\"level\",\"map\":{\"0003\":\"enter\"}}"}));
}
