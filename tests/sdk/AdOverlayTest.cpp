// The stand-in's advert in a window: full-screen overlay with countdown and close button, banner strip.
#include "sdk/AdOverlay.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "framework/StringTable.h"
#include "sdk/AdNetwork.h"
#include "tests/sdk/RecordingListener.h"
#include "tests/support/TestWorld.h"

using sdk::AdFormat;
using sdk::AdNetwork;

namespace {

// Drives the full-screen advert and the banner strip through the ad network inside a test world,
// then checks the texts on screen and the callbacks a recording listener received. SetUp builds a
// network with the overlay switched on and no waiting for init or loads; show() loads and shows
// one advert and hands back its overlay; label() reads a text by its scene path. After a load, a
// show or a close the tests let a few frames pass before they look at the result.
class AdOverlayTest : public testing::Test {
 protected:
  void SetUp() override {
    // The text source is set through a static call, so it is not tied to one overlay and would
    // outlast the test; TearDown takes it out again.
    sdk::AdOverlay::SetTextSource([](const std::string& key) { return Velmora::StringTable::Get(key); });
    sdk::AdNetworkSettings s;
    s.overlay = true;
    // With these delays at zero, init and loads finish within the few frames the tests run, and
    // the countdown is the only thing left to wait for.
    s.initDelay = 0;
    s.rewardedVideo.loadDelay = 0;
    s.interstitial.loadDelay = 0;
    s.banner.loadDelay = 0;
    // These lengths set the numbers used below: 3 is the figure in the first countdown label, and
    // waits of 3.5 and 2.1 seconds end just after the two countdowns.
    s.rewardedVideo.advertSeconds = 3;
    s.interstitial.advertSeconds = 2;
    network = std::make_shared<AdNetwork>(s);
    // One recorder serves all three formats; the callback name and the id in each recorded line
    // tell them apart.
    network->SetBannerListener(listener);
    network->SetInterstitialListener(listener);
    network->SetRewardedVideoListener(listener);
    network->Init("a", "b", listener);
    tw.Frames(3);
  }
  // Any format but RewardedVideo takes the interstitial branch, so banners are loaded and shown by
  // the tests themselves. The result is null when no overlay appeared, which callers assert before
  // using it.
  sdk::AdOverlay* show(AdFormat f) {
    if (f == AdFormat::RewardedVideo) network->LoadRewardedVideo("v1", {});
    else network->LoadInterstitial("i1", {});
    tw.Frames(3);
    if (f == AdFormat::RewardedVideo) network->ShowRewardedVideoAd("v1", {});
    else network->ShowInterstitialAd("i1", {});
    tw.Frames(2);
    engine::GameObject* root = engine::GameObject::Find("AdOverlay");
    return root ? root->GetComponent<sdk::AdOverlay>() : nullptr;
  }
  void TearDown() override { sdk::AdOverlay::SetTextSource(nullptr); }
  std::string label(const char* path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<engine::Text>()->text : "<none>";
  }

  // Members are destroyed in reverse order, so the fixture lets go of the network and the listener
  // while the world still exists.
  velmora::test::TestWorld tw;
  std::shared_ptr<sdktest::RecordingListener> listener = std::make_shared<sdktest::RecordingListener>();
  std::shared_ptr<AdNetwork> network;
};

}  // namespace

TEST_F(AdOverlayTest, ARewardedVideoCountsDownAndClosedAfterwardsEarnsTheReward) {
  sdk::AdOverlay* overlay = show(AdFormat::RewardedVideo);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(label("AdOverlay/Countdown"), "3 秒后获得奖励");
  EXPECT_EQ(label("AdOverlay/BtnClose/Label"), "跳过");
  tw.Seconds(10);
  EXPECT_EQ(network->Showing(), AdFormat::RewardedVideo) << "with the overlay the player closes it, not a timer";
  EXPECT_EQ(label("AdOverlay/Countdown"), "已获得奖励");
  EXPECT_EQ(label("AdOverlay/BtnClose/Label"), "关闭 ✕");
  overlay->Close();
  tw.Frames(3);
  // The last word is the reward flag: true after the full countdown, false when the advert is
  // closed before its end.
  EXPECT_EQ(listener->Count("OnRewardedVideoAdPlayClosed v1 true"), 1);
  EXPECT_EQ(engine::GameObject::Find("AdOverlay"), nullptr) << "the overlay goes with the advert";
}

TEST_F(AdOverlayTest, ARewardedVideoClosedDuringTheCountdownEarnsNothing) {
  sdk::AdOverlay* overlay = show(AdFormat::RewardedVideo);
  ASSERT_NE(overlay, nullptr);
  tw.Seconds(1);
  // One of the three seconds has passed, so this close comes too early for the reward.
  overlay->Close();
  tw.Frames(3);
  EXPECT_EQ(listener->Count("OnRewardedVideoAdPlayClosed v1 false"), 1);
  EXPECT_EQ(listener->Count("OnReward v1"), 0);
}

TEST_F(AdOverlayTest, AnInterstitialClosesOnlyAfterItsCountdown) {
  sdk::AdOverlay* overlay = show(AdFormat::Interstitial);
  ASSERT_NE(overlay, nullptr);
  auto* button = engine::GameObject::Find("AdOverlay/BtnClose")->GetComponent<engine::Button>();
  EXPECT_FALSE(button->interactable);
  // Close is called directly, not through the button, so the refusal has to lie in Close itself
  // and not just in the button's interactable flag.
  overlay->Close();
  tw.Frames(3);
  EXPECT_EQ(listener->Count("OnInterstitialAdClose i1"), 0);
  tw.Seconds(2.1);
  EXPECT_TRUE(button->interactable);
  overlay->Close();
  tw.Frames(3);
  EXPECT_EQ(listener->Count("OnInterstitialAdClose i1"), 1);
}

TEST_F(AdOverlayTest, TheCloseButtonIsTappable) {
  // The game scene's camera, which the overlay's canvas looks for by name.
  engine::GameObject* cam = engine::GameObject::Create("UI Camera");
  cam->AddComponent<engine::Camera>()->orthographicSize = 4.8f;
  cam->transform()->SetPosition({0, 0, -10});
  ASSERT_NE(show(AdFormat::RewardedVideo), nullptr);
  // The tap comes half a second after the countdown ends; a tap during it would report false.
  tw.Seconds(3.5);
  tw.TapObject("AdOverlay/BtnClose");
  tw.Frames(3);
  EXPECT_EQ(listener->Count("OnRewardedVideoAdPlayClosed v1 true"), 1);
}

TEST_F(AdOverlayTest, AScriptOutcomeRemovesTheOverlay) {
  ASSERT_NE(show(AdFormat::Interstitial), nullptr);
  // The outcome comes from the network and not from the overlay. It ends the interstitial inside
  // its two-second countdown, when the overlay's own Close is still refused.
  network->EndShow(AdNetwork::Outcome::CloseEarly);
  tw.Frames(3);
  EXPECT_EQ(engine::GameObject::Find("AdOverlay"), nullptr);
  EXPECT_EQ(listener->Count("OnInterstitialAdClose i1"), 1);
}

TEST_F(AdOverlayTest, TheBannerStripStaysAtTheBottom) {
  network->LoadBanner("b1", {640, 150, true, 640, platform::AdOrientation::Portrait});
  tw.Frames(3);
  network->ShowBanner("b1", platform::BannerPosition::Bottom);
  network->ShowBanner("b1", platform::BannerPosition::Bottom);
  tw.Frames(2);
  ASSERT_NE(engine::GameObject::Find("AdBanner/Strip"), nullptr);
  // This counts the texts of the whole scene, which works because no full-screen advert is open
  // and the strip holds a single label.
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<engine::Text>().size(), 1u) << "one strip however often it is shown";
  EXPECT_EQ(label("AdBanner/Strip/Label"), "横幅广告 · 测试广告");
}

// What the adverts say comes from the string tables and follows the language switch at once.
TEST_F(AdOverlayTest, EveryTextIsInThePlayersLanguageAndFollowsTheSwitch) {
  network->LoadBanner("b1", {640, 150, true, 640, platform::AdOrientation::Portrait});
  tw.Frames(3);
  network->ShowBanner("b1", platform::BannerPosition::Bottom);
  ASSERT_NE(show(AdFormat::RewardedVideo), nullptr);
  // The order matters: each path is compared with the text at the same index in the cases below.
  const char* const paths[] = {"AdOverlay/Title", "AdOverlay/Note", "AdOverlay/Countdown", "AdOverlay/BtnClose/Label",
                               "AdBanner/Strip/Label"};
  struct Shown {
    const char* language;
    std::vector<std::string> texts;
  };
  // Chinese is the language at the start, so English comes first to force a change, and Chinese
  // then checks the way back. Only a few frames pass, so the countdown still reads 3.
  const Shown cases[] = {
      {"en",
       {"Rewarded video · test advert", "Local stand-in ad network", "Reward in 3 s", "Skip", "Banner · test advert"}},
      {"zh", {"激励视频 · 测试广告", "本地模拟广告网络", "3 秒后获得奖励", "跳过", "横幅广告 · 测试广告"}},
  };
  for (const Shown& c : cases) {
    Velmora::StringTable::SetLanguage(c.language);
    tw.Frames(1);
    for (size_t i = 0; i < std::size(paths); ++i)
      EXPECT_EQ(label(paths[i]), c.texts[i]) << c.language << " " << paths[i];
  }
  // The loop leaves the language on Chinese; switching again shows that the texts after the
  // countdown follow it too.
  Velmora::StringTable::SetLanguage("en");
  tw.Seconds(3.5);
  EXPECT_EQ(label("AdOverlay/Countdown"), "Reward earned");
  EXPECT_EQ(label("AdOverlay/BtnClose/Label"), "Close ✕");
}

TEST_F(AdOverlayTest, TheBottomBannerSitsOnTheSafeAreasBottom) {
  network->LoadBanner("b1", {640, 150, true, 640, platform::AdOrientation::Portrait});
  tw.Frames(3);
  network->ShowBanner("b1", platform::BannerPosition::Bottom);
  tw.Frames(2);
  engine::RectTransform* strip = engine::GameObject::Find("AdBanner/Strip")->rectTransform();
  EXPECT_EQ(strip->anchoredPosition().y, 0.0f);
  // A home indicator 96 screen pixels high.
  engine::Screen::SetSafeArea({0, 96, 640, 864});
  tw.Frames(2);
  // Converts screen pixels to canvas units; 960 is the 96 pixels below the safe area plus its
  // height of 864. On a canvas 1920 units high perPixel would be 2, and the strip would sit at
  // 192.
  const float perPixel = engine::GameObject::Find("AdBanner")->rectTransform()->rect().height / 960.0f;
  EXPECT_NEAR(strip->anchoredPosition().y, 96 * perPixel, 0.01f);
  // The safe area is set through a static call, so it is undone here, and the strip has to come
  // back down to 0.
  engine::Screen::ResetSafeArea();
  tw.Frames(2);
  EXPECT_EQ(strip->anchoredPosition().y, 0.0f);
}
