// What the ad manager wires together: its placements, its subscriptions, and the game's sound, held
// only while a full-screen advert of either kind is up and for a few seconds at most when none starts.
#include <gtest/gtest.h>

#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

// Builds the scene by hand instead of calling StartGame, because the banner has to be assigned
// after the manager is added and before its first frame. The interstitial and video placements are
// left unset and must turn up on the manager's own object, while no second banner may appear
// there.
TEST_F(AdsTest, TheScenePlacementsAreUsedAndMissingOnesAdded) {
  engine::GameObject* holder = engine::GameObject::Create("Placements");
  auto* banner = holder->AddComponent<Velmora::BannerTopOn>();
  network = std::make_shared<sdk::AdNetwork>(settings);
  platform::InstallAdMediation(network);
  dmg = Velmora::Singleton<Velmora::DataManager>::Instance();
  engine::GameObject* go = engine::GameObject::Create("ADManager");
  admg = go->AddComponent<Velmora::ADManager>();
  admg->bannerTopOn = banner;
  tw.Frames(2);
  EXPECT_EQ(admg->bannerTopOn.get(), banner);
  EXPECT_EQ(admg->interstitialTopOn.get(), go->GetComponent<Velmora::InterstitialTopOn>());
  EXPECT_EQ(admg->videoTopOn.get(), go->GetComponent<Velmora::VideoTopOn>());
  EXPECT_EQ(go->GetComponent<Velmora::BannerTopOn>(), nullptr);
}

TEST_F(AdsTest, DestroyingTheManagerUnsubscribesEverything) {
  StartGame();
  engine::Destroy(admg->gameObject());
  tw.Frames(2);
  EXPECT_EQ(Velmora::ADManager::Current(), nullptr);
  // Start-up may have reported things already; clearing here means that a line found below can
  // only come from a handler that outlived the manager.
  analytics->lines.clear();
  Velmora::Messages::MsgCenter::Broadcast(MessageEventType::GameMainPassLevel);
  Velmora::Messages::MsgCenter::Broadcast(MessageEventType::GameMainJoinNewLevel, 3);
  EXPECT_TRUE(analytics->lines.empty());
}

// One way to bring up a full-screen advert: the message that asks for it, and the name that ends
// the test's name.
struct AdvertUp {
  const char* name;
  MessageEventType request;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const AdvertUp& c, std::ostream* os) { *os << c.name; }

// One SDK lives per process: each advert gets its own test.
class DestroyedWhileUpTest : public AdsTest, public testing::WithParamInterface<AdvertUp> {};

TEST_P(DestroyedWhileUpTest, GivesTheGameItsSoundBack) {
  // With auto-close off neither advert ends by itself, so only destroying the manager can give the
  // sound back.
  settings.interstitial.autoClose = false;
  settings.rewardedVideo.autoClose = false;
  StartGame();
  Velmora::Messages::MsgCenter::Broadcast(GetParam().request);
  tw.Frames(3);
  // An ASSERT, since the last check would pass for nothing if the sound had never been paused.
  ASSERT_TRUE(audio.paused());
  engine::Destroy(admg->gameObject());
  tw.Frames(2);
  EXPECT_FALSE(audio.paused());
}

INSTANTIATE_TEST_SUITE_P(Ads, DestroyedWhileUpTest,
                         testing::Values(AdvertUp{"Interstitial", MessageEventType::GamePassLevelSetCount},
                                         AdvertUp{"RewardedVideo", MessageEventType::GameMainClickHelpBtn}),
                         [](const testing::TestParamInfo<AdvertUp>& info) { return std::string(info.param.name); });

// No frame runs between adding the manager and destroying it, so its teardown has to cope with a
// start-up that never happened: no exception logged and no call to the ad service.
TEST_F(AdsTest, AManagerDestroyedBeforeItsFirstFrameLeavesNoTrace) {
  engine::GameObject* go = engine::GameObject::Create("ADManager");
  go->AddComponent<Velmora::ADManager>();
  engine::Destroy(go);
  tw.Frames(2);
  EXPECT_TRUE(tw.log().NotLogged("ListenerException"));
  EXPECT_TRUE(tw.log().NotLogged("OnDestroy"));
  EXPECT_TRUE(sdkCalls().empty());
}

namespace {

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
  // Only the show answer of the tested format is withheld. Initialisation and loading still work,
  // so the advert is ready and the show is really asked for.
  settings.misbehave = sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {c.format};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.interstitial.autoClose = false;
  settings.rewardedVideo.autoClose = false;
  StartGame();
  // The third solved level makes an interstitial turn due; the rewarded video needs only its
  // button's message.
  if (c.format == sdk::AdFormat::Interstitial)
    for (int i = 0; i < 3; ++i) PassLevelLikeTheTipsFlow();
  else MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  // Drops the pass views of the first two levels, so the counts below see only the answer to the
  // advert that never starts.
  ClearMessages();
  // Checks just inside and just outside the bound: with showStartSeconds at 5, at 4.8 s the sound
  // is still held and at 5.2 s it must be back, with exactly one answer.
  tw.Seconds(admg->showStartSeconds - 0.2);
  EXPECT_EQ(Count(c.answer), 0);
  EXPECT_TRUE(audio.paused());
  tw.Seconds(0.4);
  EXPECT_EQ(Count(c.answer), 1);
  EXPECT_FALSE(audio.paused());
  EXPECT_FALSE(admg->isFullScreenShowing());
  EXPECT_TRUE(tw.log().Logged(c.warning));
}

// The expected warnings say that the interstitial did not start showing and the pass view comes
// directly, and that the rewarded video did not start playing and the request ended.
INSTANTIATE_TEST_SUITE_P(Ads, NeverStartsTest,
                         testing::Values(NeverStarts{"Interstitial", sdk::AdFormat::Interstitial,
                                                     "GameMainShowPassView", "插屏广告未开始展示，直接展示过关界面"},
                                         NeverStarts{"RewardedVideo", sdk::AdFormat::RewardedVideo, "ADVideoPlayFail",
                                                     "激励视频未开始播放，请求结束"}),
                         [](const testing::TestParamInfo<NeverStarts>& info) { return std::string(info.param.name); });

}  // namespace
