// The game manager: start-up, the brand-new player's report, music, showing and hiding the pass view,
// foreground time, the double back press and the save when it goes.
#include <gtest/gtest.h>

#include <string>

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "flow/GameManager.h"
#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "screen/PassView.h"
#include "screen/SoundManager.h"
#include "screen/UIGameMain.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;
using velmora::test::TestWorld;
using velmora::test::TraceSpy;

namespace {

/// The game manager with the two scene objects it is wired to: the main screen (with a level in its
/// container) and the hidden pass view.
constexpr const char* kManagerScene = R"({
  "name": "Game",
  "children": [
    { "name": "UIGameMain", "components": [ { "type": "UIGameMain", "goGameMainScene": "/UIGameMain/GameMainScene" } ],
      "children": [ { "name": "GameMainScene", "children": [ { "name": "Level00001" } ] } ] },
    { "name": "PassLevelView", "active": false, "components": [ { "type": "PassView" } ] },
    { "name": "GameManager", "components": [ { "type": "GameManager", "uiGameMain": "/UIGameMain",
                                                "passLevelView": "/PassLevelView" } ] }
  ] })";

// Tests call start() themselves, because some must set preferences or the log switch before the
// scene is built. Destruction runs the destructor body first, then drops the spy, then the world,
// so the world outlasts everything that reports into it.
class GameManagerTest : public ::testing::Test {
 protected:
  // Held by pointer so that start() can choose the options and a looping test can drop one world
  // before building the next.
  std::unique_ptr<TestWorld> tw;
  TraceSpy spy;
  // This pointer and the three below are borrowed from the scene. They are set by start() and must
  // not be used once their object or the world is gone.
  engine::GameObject* game = nullptr;
  GameManager* gm = nullptr;
  engine::GameObject* passView = nullptr;
  engine::Transform* container = nullptr;

  // Closes whichever store is current while the world still exists. A test that destroyed the
  // manager may have had a fresh store made since, and that one is closed here too.
  ~GameManagerTest() override {
    if (auto* dmg = Singleton<DataManager>::Instance(); !dmg->IsDisposed()) dmg->Close();
  }

  /// A world, the store prepared by `prepare` (before the store is read), then the scene, not started.
  template <class F>
  void start(F prepare, bool standIns = false) {
    velmora::test::TestWorldOptions options;
    // Tests that count "sdk" entries in the trace pass true here.
    options.serviceStandIns = standIns;
    tw = std::make_unique<TestWorld>(options);
    prepare();
    game = engine::Instantiate(*engine::Template::FromText(kManagerScene, "game manager scene"));
    gm = game->transform()->Find("GameManager")->gameObject()->GetComponent<GameManager>();
    passView = game->transform()->Find("PassLevelView")->gameObject();
    container = game->transform()->Find("UIGameMain/GameMainScene");
  }
  void start() {
    start([] {});
  }
  // Counts the traced message, so it shows that the report was announced, not what a receiver did
  // with it.
  int joinReports() const { return spy.Count("msg", "GameStartSendToAD"); }
  // The seconds are part of the text looked for, so this asks about one value. Tests that accept
  // any duration use CountNamed instead.
  int durationReports(int64_t seconds) const {
    return spy.Count("sdk", "attribution.SetTrackAppDuration " + std::to_string(seconds));
  }
};

// The first four checks run before any frame, so they hold as soon as the scene is instantiated.
// Only the listener registration needs a frame.
TEST_F(GameManagerTest, CreationTakesTheServicesKeepsTheObjectAndTurnsMultiTouchOff) {
  start();
  EXPECT_NE(gm->dmg, nullptr);
  EXPECT_TRUE(gm->smg);
  EXPECT_TRUE(gm->gameObject()->survivesSceneLoad());
  EXPECT_FALSE(engine::Input::multiTouchEnabled());
  tw->Frames(1);
  EXPECT_TRUE(tw->log().Logged("GameManager 消息监听注册"));
}

// The checks at 0.45 and 0.55 seconds bracket the half-second delay, and the two further seconds
// show that the report does not repeat.
TEST_F(GameManagerTest, ABrandNewPlayerIsReportedOnceHalfASecondAfterStart) {
  start();
  tw->Seconds(0.45);
  EXPECT_EQ(joinReports(), 0);
  tw->Seconds(0.1);
  EXPECT_EQ(joinReports(), 1);
  tw->Seconds(2);
  EXPECT_EQ(joinReports(), 1);
}

// Each case fails one half of the condition: the first has level index 0 but newplayer 0, the
// second has newplayer 1 but level index 1. The wait of one second is twice the report's delay.
TEST_F(GameManagerTest, ReturningPlayersAndNewPlayersPastTheFirstLevelAreNotReported) {
  struct Case {
    const char* what;
    int newplayer;
    int currentlevel;
  };
  for (Case c : {Case{"returning player", 0, 0}, Case{"new player at index 1", 1, 1}}) {
    SCOPED_TRACE(c.what);
    // The spy outlives the worlds made in this loop, so without clearing it a report from one case
    // would be counted in the next.
    spy.Clear();
    start([&] {
      engine::Prefs::SetInt("newplayer", c.newplayer);
      engine::Prefs::SetInt("currentlevel", c.currentlevel);
    });
    tw->Seconds(1);
    EXPECT_EQ(joinReports(), 0);
    // The store is closed before its world goes, so that the next case reads the preferences it
    // has just set rather than values held from this one.
    Singleton<DataManager>::Instance()->Close();
    // The next start() constructs its world before the assignment would release the old one.
    // Resetting here keeps two worlds from existing at once.
    tw.reset();
    engine::Prefs::Close();
  }
}

TEST_F(GameManagerTest, MusicStartsOnlyWhenTheDebugLogIsOff) {
  for (bool debugLog : {true, false}) {
    SCOPED_TRACE(debugLog ? "debug log on" : "debug log off");
    // The switch is set in the prepare step, so it is already in place when the manager is created
    // and when its first frame decides about the music.
    start([&] { Log::SetIsEnableLogOut(debugLog); });
    tw->Frames(1);
    EXPECT_EQ(SoundManager::musics.count("Sounds/bg"), debugLog ? 0u : 1u);
    if (!debugLog) {
      EXPECT_TRUE(SoundManager::musics["Sounds/bg"]->loop);
    }
    Singleton<DataManager>::Instance()->Close();
    tw.reset();
  }
  // The switch is not tied to a world and the loop leaves it off, so it is turned back on for the
  // tests that follow.
  Log::SetIsEnableLogOut(true);
}

TEST_F(GameManagerTest, ThePassViewComesWithTheMessageAndTheFinishedLevelGoes) {
  start();
  tw->Frames(1);
  MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
  EXPECT_TRUE(passView->activeSelf());
  EXPECT_EQ(SoundManager::effects.count("Sounds/right"), 1u);
  // The view and its sound are there as soon as the broadcast returns, but the level is checked
  // after a frame. The container itself stays; only its child goes.
  tw->Frames(1);
  EXPECT_EQ(container->childCount(), 0);

  MsgCenter::Broadcast(MessageEventType::GameMainClickNextLevelBtn, 1);
  EXPECT_FALSE(passView->activeSelf());
  // Pressed again while the view is hidden: reset and still hidden.
  MsgCenter::Broadcast(MessageEventType::GameMainClickNextLevelBtn, 2);
  EXPECT_FALSE(passView->activeSelf());
}

TEST_F(GameManagerTest, BackPressedTwiceWithinThreeTenthsOfASecondQuitsAfterReportingTheTime) {
  start([] {}, true);
  Singleton<DataManager>::Instance()->SetPrivacyConsent(true);
  // The duration report needs a living ad manager: without one nothing is sent, as a later test
  // shows.
  engine::GameObject::Create("ADManager")->AddComponent<ADManager>();
  tw->Frames(1);
  // The first press only sets the flag and logs the hint. The second comes 0.2 seconds later,
  // inside the 0.3 second window, and quits.
  tw->Run("key escape");
  EXPECT_TRUE(gm->isClickExitButton);
  EXPECT_TRUE(tw->log().Logged("再次点击，退出游戏！"));
  tw->Seconds(0.2);
  EXPECT_FALSE(engine::Application::isQuitting());
  tw->Run("key escape");
  EXPECT_TRUE(engine::Application::isQuitting());
  EXPECT_TRUE(tw->log().Logged("退出游戏！"));
  // Counts reports whatever their seconds, since the length of the stretch does not matter here.
  EXPECT_EQ(spy.CountNamed("sdk", "attribution.SetTrackAppDuration"), 1);
}

TEST_F(GameManagerTest, BackPressesFurtherApartAreEachAFirstPress) {
  start();
  tw->Frames(1);
  tw->Run("key escape");
  tw->Seconds(0.4);
  // 0.4 seconds is past the window, so the flag has gone back to false by itself, with no second
  // press.
  EXPECT_FALSE(gm->isClickExitButton);
  // The home key is handled like escape. As the flag was cleared, this press counts as a first
  // one, which is why the hint is logged twice and nothing quits.
  tw->Run("key home");
  EXPECT_FALSE(engine::Application::isQuitting());
  EXPECT_TRUE(gm->isClickExitButton);
  EXPECT_EQ(tw->log().Count("再次点击，退出游戏！"), 2);
}

TEST_F(GameManagerTest, LosingFocusReportsTheForegroundStretchInWholeSecondsHalvesToEven) {
  start([] {}, true);
  Singleton<DataManager>::Instance()->SetPrivacyConsent(true);
  engine::GameObject::Create("ADManager")->AddComponent<ADManager>();
  tw->Frames(1);
  struct Case {
    double seconds;
    int64_t reported;
  };
  // Ties go to the even second: 90.5 gives 90 and 91.5 gives 92. Others go to the nearest, so 2.6
  // gives 3. A stretch of zero length is still reported, as 0.
  for (Case c : {Case{90.4, 90}, Case{90.5, 90}, Case{91.5, 92}, Case{0.0, 0}, Case{2.6, 3}}) {
    SCOPED_TRACE(c.seconds);
    spy.Clear();
    // Gaining focus opens a new stretch, so each case measures only its own seconds and not the
    // time since the scene started.
    tw->world().NotifyFocus(true);
    // Moves the clock directly, so no frames have to be run for a stretch of a minute and a half.
    engine::Clock::Advance(c.seconds);
    tw->world().NotifyFocus(false);
    EXPECT_EQ(durationReports(c.reported), 1) << spy.Dump();
  }
}

// RoundSeconds is static and works on two time points, so no world or scene is started.
TEST_F(GameManagerTest, RoundingOfStretches) {
  auto t0 = engine::Clock::time_point{} + std::chrono::hours(1000);
  // Builds a time point s seconds after t0. Halves such as 90.5 are exact in a double, so they
  // reach the function as true ties. 1.51 lies just past a tie and shows ordinary rounding.
  auto at = [&](double s) {
    return t0 + std::chrono::duration_cast<engine::Clock::time_point::duration>(std::chrono::duration<double>(s));
  };
  EXPECT_EQ(GameManager::RoundSeconds(t0, at(90.4)), 90);
  EXPECT_EQ(GameManager::RoundSeconds(t0, at(90.5)), 90);
  EXPECT_EQ(GameManager::RoundSeconds(t0, at(91.5)), 92);
  EXPECT_EQ(GameManager::RoundSeconds(t0, at(0.5)), 0);
  EXPECT_EQ(GameManager::RoundSeconds(t0, at(1.5)), 2);
  EXPECT_EQ(GameManager::RoundSeconds(t0, at(1.51)), 2);
}

TEST_F(GameManagerTest, WithoutAnAdManagerTheTimeIsNotReportedAndNoneIsMade) {
  start([] {}, true);
  tw->Frames(1);
  tw->world().NotifyFocus(false);
  EXPECT_EQ(spy.CountNamed("sdk", "attribution.SetTrackAppDuration"), 0);
  // Asking for the current manager must not create one, so null shows that the focus handler did
  // not make one either.
  EXPECT_EQ(ADManager::Current(), nullptr);
}

TEST_F(GameManagerTest, PauseAndResumeAreLogged) {
  start();
  tw->Frames(1);
  tw->world().NotifyPause(true);
  tw->world().NotifyPause(false);
  EXPECT_TRUE(tw->log().Logged("暂停"));
  EXPECT_TRUE(tw->log().Logged("运行"));
}

/// Announces the pass view from its first Update, as the tips flow does from a scheduled call.
class PassViewAnnouncer : public engine::Component {
 public:
  void Update() override {
    if (done_) return;
    // Set before the broadcast, so that an error thrown out of a listener cannot make this
    // component announce again on the next frame.
    done_ = true;
    MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
  }

 private:
  bool done_ = false;
};

TEST_F(GameManagerTest, WithoutItsPassViewTheErrorNamesTheFieldAndTheSaveIsKept) {
  start();
  // The view goes, and a frame passes, before the message is sent, so the manager finds its field
  // empty when it handles it.
  engine::Destroy(passView);
  tw->Frames(1);
  DataManager* dmg = Singleton<DataManager>::Instance();
  dmg->SetPlayerCurrentLevel(4);
  engine::GameObject::Create("Announcer")->AddComponent<PassViewAnnouncer>();
  tw->Frames(2);
  EXPECT_TRUE(tw->log().Logged("Update: GameManager on Game/GameManager: field \"passLevelView\" is empty"));
  // Written straight into the data, past the setter. The level set earlier was 4, so finding 5 in
  // the preferences points to the save on destroy.
  dmg->playerData.currentLevel = 5;
  engine::Destroy(gm->gameObject());
  tw->Frames(1);
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel"), 5) << "the game went on and saved at the end";
}

TEST_F(GameManagerTest, ItsDestroySavesEveryKeyAndClosesTheStore) {
  start();
  tw->Frames(1);
  DataManager* dmg = Singleton<DataManager>::Instance();
  dmg->playerData.currentLevel = 7;  // changed without its own save
  engine::Destroy(gm->gameObject());
  tw->Frames(1);
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel"), 7);
  // The fallback of -1 tells a key that was never written from one saved as 0. The test never
  // touches newplayer, so its presence shows that the save covers more than the changed field.
  EXPECT_EQ(engine::Prefs::GetInt("newplayer", -1), 0);
  EXPECT_TRUE(dmg->IsDisposed());
  EXPECT_NE(Singleton<DataManager>::Instance(), dmg) << "the next read makes a fresh store";
  // The fresh store reads back the 7 that the closed one saved. The fixture's destructor later
  // closes this new store.
  EXPECT_EQ(Singleton<DataManager>::Instance()->CurrentLevel(), 7);
}

}  // namespace
