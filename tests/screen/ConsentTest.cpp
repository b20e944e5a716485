// The privacy panel before the outside services: nothing outside starts, no device id is made and no
// permission is asked before the player agrees; declining plays on with none; withdrawing deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "screen/ConsentView.h"
#include "screen/ScrollText.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

namespace fs = std::filesystem;
using Velmora::ADManager;
using Velmora::DataManager;

namespace {

constexpr const char* kPanel = "Game/UIGameMain/Consent/View";

// The world is made by Start() and not by the constructor, because the stored answer is one of its
// options. The spy is declared before the world, so it already listens while the scene loads and
// is destroyed after the world.
class ConsentTest : public testing::Test {
 protected:
  // stored is the answer found at the start: -1 for none yet, 0 for declined, 1 for agreed. Call
  // it before any helper that uses tw, which is null until then. It returns the world so that a
  // wait can be chained to it.
  velmora::test::TestWorld& Start(int stored) {
    velmora::test::TestWorldOptions o;
    o.serviceStandIns = true;
    o.privacyConsent = stored;
    tw = std::make_unique<velmora::test::TestWorld>(o);
    tw->LoadScene("Scenes/Game");
    return *tw;
  }
  bool Exists(const std::string& name) const { return fs::exists(fs::path(tw->dataDir()) / name); }
  // The outside calls by name ("analytics.Start", "ads.Init"), without their arguments.
  std::vector<std::string> SdkNames() const { return spy.Names("sdk"); }
  // Each requested permission writes one log line, so the count is the number of permissions asked
  // for.
  int Permissions() const { return tw->log().Count("permission requested: "); }
  DataManager* dmg() const { return Velmora::Singleton<DataManager>::Instance(); }

  velmora::test::TraceSpy spy;
  std::unique_ptr<velmora::test::TestWorld> tw;
};

}  // namespace

TEST_F(ConsentTest, AFirstStartAsksBeforeAnythingOutsideStarts) {
  // Five seconds leave time for a start that is merely delayed to show up.
  Start(-1).Seconds(5);
  EXPECT_TRUE(tw->Active(kPanel));
  EXPECT_TRUE(SdkNames().empty()) << spy.Dump();
  EXPECT_FALSE(Exists("device_id"));
  EXPECT_FALSE(Exists("analytics.jsonl"));
  EXPECT_FALSE(Exists("attribution.jsonl"));
  EXPECT_EQ(Permissions(), 0);
  // An unanswered panel stores no key at all, which keeps "not asked" apart from a stored 0.
  EXPECT_FALSE(engine::Prefs::HasKey("privacyconsent"));

  tw->Run("consent agree");
  tw->Seconds(2);
  EXPECT_FALSE(tw->Active(kPanel));
  // The default of -1 differs from both answers, so a missing key cannot pass for a stored one.
  EXPECT_EQ(engine::Prefs::GetInt("privacyconsent", -1), 1) << "stored at once";
  EXPECT_EQ(Permissions(), 6);
  EXPECT_TRUE(Exists("device_id"));
  EXPECT_TRUE(ADManager::Current()->servicesStarted());
}

TEST_F(ConsentTest, AfterAgreementTheServicesStartInTheGamesOrder) {
  // Permissions and analytics, attribution with the new player's registration, then the ad mediation
  // and its three preloads: the order of a start where the answer was stored before.
  Start(-1).Seconds(1);
  tw->Run("consent agree");
  tw->Seconds(3);
  std::vector<std::string> names = SdkNames();
  const std::vector<std::string> first = {"analytics.Start",      "analytics.DeviceId",
                                          "analytics.SetAccount", "attribution.Start",
                                          "attribution.DeviceId", "attribution.Register",
                                          "attribution.DeviceId", "attribution.Login",
                                          "ads.SetLogDebug",      "ads.Init"};
  // Must be an ASSERT: the next line takes the first ten names, and with fewer it would read past
  // the end of the vector.
  ASSERT_GE(names.size(), first.size()) << spy.Dump();
  // Compares only the beginning of the list; what follows these ten calls is left open.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + first.size()), first) << spy.Dump();
  // The preloads are counted and not placed in the order: each must happen once, wherever it
  // stands among the later calls.
  for (const char* preload : {"ads.LoadBanner", "ads.LoadInterstitial", "ads.LoadRewardedVideo"})
    EXPECT_EQ(std::count(names.begin(), names.end(), preload), 1) << preload;
  // The permission lines come before the analytics start, as on any start.
  EXPECT_EQ(Permissions(), 6);
}

TEST_F(ConsentTest, DecliningPlaysOnWithNoServiceAndTheVideoButtonsOfferThePanel) {
  // The panel takes no press in its first 0.6 s.
  Start(-1).Seconds(1);
  tw->TapObject("Game/UIGameMain/Consent/View/Panel/BtnDecline");
  tw->Seconds(1);
  EXPECT_FALSE(tw->Active(kPanel));
  EXPECT_EQ(engine::Prefs::GetInt("privacyconsent", -1), 0);

  const char* buttons[] = {"Game/UIGameMain/BottomBar/BtnTips", "Game/UIGameMain/BottomBar/BtnHelp"};
  for (const char* button : buttons) {
    tw->TapObject(button);
    tw->Frames(2);
    EXPECT_TRUE(tw->Active(kPanel)) << button;
    EXPECT_TRUE(tw->Active("Game/UIGameMain/Consent/View/Panel/TxtReason")) << button;
    // The panel ignores presses for 0.6 s each time it appears, so the wait is needed in every
    // round, or the decline would go nowhere.
    tw->Seconds(0.6);
    tw->TapObject("Game/UIGameMain/Consent/View/Panel/BtnDecline");
    tw->Frames(2);
  }
  // While consent is refused, a press on a video button brings up the panel in place of its
  // request, so neither request may have been sent.
  EXPECT_EQ(spy.CountNamed("msg", "GameMainClickLightTipBtn"), 0);
  EXPECT_EQ(spy.CountNamed("msg", "GameMainClickHelpBtn"), 0);
  EXPECT_EQ(engine::Prefs::GetInt("privacyconsent", -1), 0) << "a second refusal keeps the first";

  // The player solves level 1 and goes on: still nothing outside, and no device id.
  tw->TapObject("Game/UIGameMain/GameMainScene/Level00001/ImgStar");
  tw->Seconds(8);
  EXPECT_GE(spy.CountNamed("msg", "GameMainShowPassView"), 1);
  EXPECT_TRUE(SdkNames().empty()) << spy.Dump();
  EXPECT_FALSE(Exists("device_id"));
  EXPECT_EQ(Permissions(), 0);
}

TEST_F(ConsentTest, AgreeingOnTheOfferedPanelLetsTheNextPressAskForTheVideo) {
  Start(0).Frames(2);
  EXPECT_FALSE(tw->Active(kPanel)) << "an answer is stored: not asked again";
  tw->TapObject("Game/UIGameMain/BottomBar/BtnTips");
  tw->Seconds(0.6);
  tw->TapObject("Game/UIGameMain/Consent/View/Panel/BtnAgree");
  tw->Seconds(2);
  EXPECT_TRUE(ADManager::Current()->servicesStarted());
  // The press that brought up the panel is not carried out after the agreement. If it were, this
  // second press would make the count 2.
  tw->TapObject("Game/UIGameMain/BottomBar/BtnTips");
  tw->Frames(2);
  EXPECT_EQ(spy.CountNamed("msg", "GameMainClickLightTipBtn"), 1);
}

TEST_F(ConsentTest, WithdrawingStopsTheReportsAndDeletesTheLogsAndTheDeviceId) {
  Start(1).Seconds(3);
  // The files must be there first, or the checks for their deletion would pass with nothing
  // deleted.
  ASSERT_TRUE(Exists("device_id"));
  ASSERT_TRUE(Exists("analytics.jsonl"));
  ASSERT_TRUE(Exists("attribution.jsonl"));
  tw->TapObject("Game/UIGameMain/TopBar/BtnSet");
  tw->Seconds(1);
  tw->TapObject("Game/UIGameMain/SetView/Panel/BtnPrivacy");
  tw->Frames(2);
  ASSERT_TRUE(tw->Active("Game/UIGameMain/Privacy/View"));
  tw->Seconds(0.6);
  tw->TapObject("Game/UIGameMain/Privacy/View/Panel/BtnConsent");
  tw->Frames(2);
  // Withdrawing stores the same 0 as declining.
  EXPECT_EQ(engine::Prefs::GetInt("privacyconsent", -1), 0);
  EXPECT_FALSE(Exists("device_id"));
  EXPECT_FALSE(Exists("analytics.jsonl"));
  EXPECT_FALSE(Exists("attribution.jsonl"));

  // The spy still holds the calls of the start, which were allowed; cleared, it shows only what
  // happens after the withdrawal.
  spy.Clear();
  // Losing and regaining focus, and then solving a level, give the services occasions to report or
  // to make the device id anew.
  tw->Run("focus lost");
  tw->Run("focus gained");
  // The privacy panel was opened from the settings panel, so it is closed first; both must be gone
  // before the star can be tapped.
  tw->TapObject("Game/UIGameMain/Privacy/View/Panel/BtnClose");
  tw->TapObject("Game/UIGameMain/SetView/Panel/BtnClose");
  tw->TapObject("Game/UIGameMain/GameMainScene/Level00001/ImgStar");
  tw->Seconds(8);
  EXPECT_TRUE(SdkNames().empty()) << "nothing is reported after the withdrawal\n" << spy.Dump();
  EXPECT_FALSE(Exists("device_id"));
  EXPECT_FALSE(Exists("analytics.jsonl"));
}

TEST_F(ConsentTest, ADoubleTapOnAVideoButtonAfterADeclineDoesNotAgree) {
  // The first tap on the solve button brings the panel back; the second lands on its agree button
  // (where the solve button is on a small phone) before the player could have seen the panel.
  Start(0).Seconds(1);
  // All four gaps are shorter than the panel's 0.6 s, the last by only 0.05 s.
  for (const double gap : {0.12, 0.3, 0.45, 0.55}) {
    SCOPED_TRACE("taps " + std::to_string(gap) + " s apart");
    tw->TapObject("Game/UIGameMain/BottomBar/BtnHelp");
    ASSERT_TRUE(tw->Active(kPanel));
    // A sixtieth of a second is taken off the gap, so 0.12 waits about 0.103 s and 0.55 about
    // 0.533 s.
    tw->Seconds(gap - 1.0 / 60);
    tw->TapObject("Game/UIGameMain/Consent/View/Panel/BtnAgree");
    tw->Seconds(0.1);
    EXPECT_TRUE(tw->Active(kPanel)) << "the second tap went nowhere";
    EXPECT_EQ(engine::Prefs::GetInt("privacyconsent", -1), 0);
    EXPECT_FALSE(ADManager::Current()->servicesStarted());
    EXPECT_FALSE(Exists("device_id"));
    // Brings even the shortest gap past the panel's delay: 0.103 + 0.1 + 0.6 is about 0.8 s, so
    // the decline counts.
    tw->Seconds(0.6);
    tw->TapObject("Game/UIGameMain/Consent/View/Panel/BtnDecline");
    tw->Seconds(0.5);
    // An ASSERT, because with the panel still open the next round's first tap would not reach the
    // solve button.
    ASSERT_FALSE(tw->Active(kPanel));
  }
  // A tap once the panel has been up for its time is the player's answer.
  tw->TapObject("Game/UIGameMain/BottomBar/BtnHelp");
  tw->Seconds(0.6);
  tw->TapObject("Game/UIGameMain/Consent/View/Panel/BtnAgree");
  tw->Seconds(1);
  EXPECT_EQ(engine::Prefs::GetInt("privacyconsent", -1), 1);
  EXPECT_TRUE(ADManager::Current()->servicesStarted());
}

TEST_F(ConsentTest, TheScriptCommandTakesAgreeOrDecline) {
  Start(-1).Frames(1);
  // An unknown word and a missing one are both errors, not a silent refusal; the panel can still
  // be answered afterwards.
  EXPECT_THROW(tw->Run("consent maybe"), engine::ScriptError);
  EXPECT_THROW(tw->Run("consent"), engine::ScriptError);
  tw->Run("consent decline");
  EXPECT_EQ(engine::Prefs::GetInt("privacyconsent", -1), 0);
  EXPECT_FALSE(tw->Active(kPanel));
}

TEST_F(ConsentTest, ThePolicyScrollsWithinItsLength) {
  Start(-1).Seconds(1);
  auto* scroll = tw->Find("Game/UIGameMain/Consent/View/Panel/PolicyBox")->GetComponent<Velmora::ScrollText>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(scroll->maxOffset(), 100) << "the policy is longer than its box";
  EXPECT_EQ(scroll->offset(), 0);
  const engine::Vector2 at = tw->ScreenPoint("Game/UIGameMain/Consent/View/Panel/PolicyBox");
  // Screen y grows upwards, so adding 120 moves the finger up. The check asks only for more than
  // 60, since screen pixels and the text's offset need not be the same unit.
  tw->Drag(at, at + engine::Vector2{0, 120}, 0.3);
  EXPECT_GT(scroll->offset(), 60) << "a drag upwards shows what comes further down";
  // A million is far more than the text's length, so the offset must stop at its upper limit, and
  // on the way back at 0 instead of going negative.
  scroll->ScrollBy(1e6f);
  EXPECT_EQ(scroll->offset(), scroll->maxOffset());
  scroll->ScrollBy(-1e6f);
  EXPECT_EQ(scroll->offset(), 0);
}
