// The game scene as shipped: it loads and starts cleanly, its controls sit where a thumb finds them
// without overlapping on a design-size and a tall phone, and the settings panel works by taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "platform/engine.h"
#include "screen/ParameterSet.h"
#include "screen/SoundManager.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TestWorld.h"

using namespace Velmora;
using velmora::test::TestWorld;

namespace {

/// The object's rectangle in screen pixels (origin bottom left), as the UI camera shows it.
engine::Rect screenRect(engine::GameObject* go) {
  // Corners 0 and 2 are used as bottom left and top right, so their difference is the size. That
  // holds only for an object that is not rotated. The camera is looked up by name, so a scene must
  // be loaded first.
  engine::Vector3 corners[4];
  go->rectTransform()->GetWorldCorners(corners);
  engine::Camera* camera = engine::Camera::Find("UI Camera");
  engine::Vector3 a = camera->WorldToScreenPoint(corners[0]);
  engine::Vector3 b = camera->WorldToScreenPoint(corners[2]);
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The comparisons are strict, so rectangles that only touch do not overlap: with one from 0 to 10
// and the next from 10 to 20, 10 < 10 is false.
bool overlaps(engine::Rect a, engine::Rect b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Allows half a pixel on every side for rounding: an inner x of -0.3 against an outer 0 still
// passes, -0.6 does not.
bool inside(engine::Rect inner, engine::Rect outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
         inner.yMax() <= outer.yMax() + 0.5f;
}

class GameSceneTest : public ::testing::Test {
 protected:
  // A test may leave the data manager already closed, so it is closed here only if it is not. This
  // runs before tw is destroyed.
  ~GameSceneTest() override {
    if (auto* dmg = DataManager::Instance(); !dmg->IsDisposed()) dmg->Close();
  }
  // Takes the whole path with "Game/" in front; any() starts inside Game, so its paths leave that
  // part out.
  engine::GameObject* find(const std::string& path) { return tw.Find(path); }
  /// Inactive objects too (panels before they open).
  engine::GameObject* any(const std::string& path) { return find("Game")->transform()->Find(path)->gameObject(); }
  // A switch shows its state by its sprite, so the sprite's resource path tells on from off.
  const std::string& icon(const std::string& path) {
    return any(path)->GetComponent<engine::Image>()->sprite->resourcePath();
  }
  TestWorld tw;
};

}  // namespace

TEST_F(GameSceneTest, StartsCleanlyWithTheFirstLevelAndItsLabel) {
  tw.LoadScene("Scenes/Game");
  tw.Seconds(1.0);
  EXPECT_TRUE(tw.log().NotLogged("ERROR"));
  EXPECT_TRUE(tw.log().NotLogged("WARNING"));
  EXPECT_EQ(find("Game/UIGameMain/TopBar/TxtLevel")->GetComponent<engine::Text>()->text, "关卡 1");
  EXPECT_EQ(DataManager::Instance()->maxLevel, velmora::test::LevelCount()) << "run tools/make_catalogue.py";
  EXPECT_NE(find("Game/UIGameMain/GameMainScene/Level00001"), nullptr);
  // Index 0 is the level whose object is called Level00001; its catalogue entry also gives the
  // background colour.
  const engine::Color want = DataManager::Instance()->LevelInfoAt(0).color.ToColor();
  EXPECT_EQ(find("Game/UIGameMain/LevelBG")->GetComponent<engine::Image>()->color, want);
  // The services the Parts look up by name are there.
  for (const char* name : {"UIGameMain", "LevelManager", "EffectsParent", "UI Camera"})
    EXPECT_NE(engine::GameObject::Find(name), nullptr) << name;
  // Compares the singleton's object with the one in the scene, so a second sound manager made
  // elsewhere would be noticed.
  EXPECT_EQ(SoundManager::Instance()->gameObject(), find("Game/SoundManager"));
  EXPECT_FALSE(any("UIGameMain/PassView")->activeSelf());
  EXPECT_FALSE(any("UIGameMain/TipsView")->activeSelf());
  EXPECT_FALSE(any("LogCanvas/MenuLogView")->activeSelf()) << "no debug view in the shipped scene";
}

// Runs the layout test once for each pair of width and height listed below it.
class GameSceneLayoutTest : public GameSceneTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GameSceneLayoutTest, ControlsAreOnScreenApartAndWithinThumbReach) {
  auto [width, height] = GetParam();
  // Set before the scene loads, so the layout is made for this screen from the start.
  engine::Screen::SetSize(width, height);
  tw.LoadScene("Scenes/Game");
  tw.Seconds(0.5);
  const engine::Rect screen{0, 0, float(width), float(height)};
  // orthographicSize is half the visible height in world units, at 100 canvas px each. With a size
  // of 4.8, for example, the canvas is 2 * 4.8 * 100 = 960 high, and a screen 1280 high gives a
  // unit of 1.33.
  const float unit =
      float(height) / (2 * engine::Camera::Find("UI Camera")->orthographicSize * 100);  // px per canvas px

  const engine::Rect level = screenRect(any("UIGameMain/GameMainScene"));
  const engine::Rect label = screenRect(any("UIGameMain/TopBar/LabelPlate"));
  const engine::Rect settings = screenRect(any("UIGameMain/TopBar/BtnSet"));
  const engine::Rect tip = screenRect(any("UIGameMain/BottomBar/BtnTips"));
  const engine::Rect help = screenRect(any("UIGameMain/BottomBar/BtnHelp"));
  const engine::Rect banner = screenRect(any("UIGameMain/BottomBar/BannerSpace"));
  const std::vector<std::pair<const char*, engine::Rect>> controls = {
      {"label", label}, {"settings", settings}, {"tip", tip}, {"help", help}, {"banner", banner}, {"level", level}};
  // The inner loop starts at i + 1, so each pair is compared once and no control with itself: 15
  // pairs for the six controls.
  for (size_t i = 0; i < controls.size(); ++i) {
    EXPECT_TRUE(inside(controls[i].second, screen)) << controls[i].first;
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(overlaps(controls[i].second, controls[j].second))
          << controls[i].first << " and " << controls[j].first;
  }
  // The banner spans the bottom edge; the two paid buttons sit just above it, in the lowest third.
  EXPECT_NEAR(banner.y, 0, 0.5f);
  EXPECT_NEAR(banner.width, float(width), 0.5f);
  // y counts from the bottom, so "lowest third" means a centre below 320 on a screen 960 high. The
  // minimum height is given in canvas px and scaled by unit, to mean the same on every screen.
  for (engine::Rect r : {tip, help}) {
    EXPECT_LT(r.center().y, float(height) / 3);
    EXPECT_GE(r.height, 88 * unit - 0.5f) << "a thumb-sized target";
  }
  // settings.y is the button's lower edge, so the whole button lies in the top 15 percent.
  EXPECT_GT(settings.y, float(height) * 0.85f) << "settings, used rarely, at the top";

  // The pass view's next button: large, in the lower half, clear of the celebration's text.
  engine::GameObject* next = any("UIGameMain/PassView/BtnNext");
  // The pass view is still closed, so the button is set to full size before it is measured; at a
  // smaller scale the overlap checks would pass too easily and the height check would fail.
  next->transform()->SetLocalScale({1, 1, 1});
  const engine::Rect nextRect = screenRect(next);
  EXPECT_TRUE(inside(nextRect, screen));
  EXPECT_LT(nextRect.center().y, float(height) / 2);
  EXPECT_GE(nextRect.height, 100 * unit - 0.5f);
  EXPECT_FALSE(overlaps(nextRect, screenRect(any("UIGameMain/PassView/Celebration/Text"))));
  EXPECT_FALSE(overlaps(nextRect, banner));
  // The whole view, its card and its dimming, ends above the banner strip.
  for (const char* part : {"UIGameMain/PassView", "UIGameMain/PassView/Card", "UIGameMain/PassView/Dim"}) {
    // The view is measured without being opened: the rectangles come from the layout of inactive
    // objects as well.
    const engine::Rect r = screenRect(any(part));
    EXPECT_GE(r.y, banner.yMax() - 0.5f) << part;
    EXPECT_TRUE(inside(r, screen)) << part;
  }
}

// A 2:3 screen, a tall narrow one and a 16:9 one, so both the width and the height get tight in
// turn.
INSTANTIATE_TEST_SUITE_P(Screens, GameSceneLayoutTest,
                         ::testing::Values(std::pair{640, 960}, std::pair{1080, 2340}, std::pair{720, 1280}));

struct Insets {
  int width, height;
  float top, bottom;  // screen pixels outside the safe area
};
// GoogleTest finds this by argument type and uses it to show the parameter in its messages, so it
// has to stay in the same namespace as Insets.
void PrintTo(const Insets& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " " << c.top << "/" << c.bottom;
}

class GameSceneSafeAreaTest : public GameSceneTest, public ::testing::WithParamInterface<Insets> {};

TEST_P(GameSceneSafeAreaTest, TheBarsKeepInsideTheSafeAreaAndTheBackgroundFillsTheScreen) {
  const Insets c = GetParam();
  engine::Screen::SetSize(c.width, c.height);
  tw.LoadScene("Scenes/Game");
  tw.Seconds(0.5);
  const char* const parts[] = {"UIGameMain/TopBar/LabelPlate", "UIGameMain/TopBar/BtnSet",
                               "UIGameMain/BottomBar/BtnTips", "UIGameMain/BottomBar/BtnHelp",
                               "UIGameMain/BottomBar/BannerSpace"};
  // Measured before any inset is set, so the test can check how far each part moves and not only
  // where it ends up.
  std::vector<engine::Rect> before;
  for (const char* part : parts) before.push_back(screenRect(any(part)));
  // The rectangle starts at the bottom inset and loses both insets in height: for 1170 x 2532 with
  // 141 and 102 it starts at 102 and is 2532 - 141 - 102 = 2289 high.
  engine::Screen::SetSafeArea({0, c.bottom, float(c.width), float(c.height) - c.top - c.bottom});
  tw.Frames(2);
  const engine::Rect safe = engine::Screen::safeArea();
  const float unit = float(c.height) / (2 * engine::Camera::Find("UI Camera")->orthographicSize * 100);
  for (size_t i = 0; i < std::size(parts); ++i) {
    const engine::Rect r = screenRect(any(parts[i]));
    EXPECT_TRUE(inside(r, safe)) << parts[i];
    const bool top = std::string(parts[i]).find("TopBar") != std::string::npos;
    // Parts of the top bar move down by the top inset, the others up by the bottom one: -141 and
    // +102 in the first case. An inset of 0 must leave its bar where it was. One canvas px of
    // difference is allowed.
    EXPECT_NEAR(r.y - before[i].y, top ? -c.top : c.bottom, unit) << parts[i] << " moved in by its edge's inset";
  }
  const engine::Rect background = screenRect(any("UIGameMain/LevelBG"));
  // The arguments are the other way round here: the screen must lie inside the background, which
  // may be larger.
  EXPECT_TRUE(inside({0, 0, float(c.width), float(c.height)}, background)) << "the background still fills the screen";
  const engine::Rect level = screenRect(any("UIGameMain/GameMainScene"));
  EXPECT_FALSE(overlaps(level, screenRect(any("UIGameMain/TopBar/LabelPlate"))));
  EXPECT_FALSE(overlaps(level, screenRect(any("UIGameMain/BottomBar/BtnTips"))));
  engine::Screen::ResetSafeArea();
  tw.Frames(2);
  // Compared exactly, without tolerance, so going in and out of a safe area must leave no drift.
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_EQ(screenRect(any(parts[i])), before[i]) << parts[i] << ": without insets it is back where it was";
}

// A notched phone (390 x 844 at 3x with 47 and 34 CSS px insets), a phone with only a home indicator,
// and a 16:9 phone with a status bar.
INSTANTIATE_TEST_SUITE_P(Screens, GameSceneSafeAreaTest,
                         ::testing::Values(Insets{1170, 2532, 141, 102}, Insets{1080, 2340, 0, 90},
                                           Insets{720, 1280, 48, 0}));

TEST_F(GameSceneTest, TheSettingsPanelOpensShowsTheStoredSwitchesAndClosesByTaps) {
  // Stored before the scene loads, so the panel can only show it by reading the store; 1 means
  // muted.
  engine::Prefs::SetInt("effect_mute", 1);
  tw.LoadScene("Scenes/Game");
  tw.Seconds(0.5);
  tw.TapObject("Game/UIGameMain/TopBar/BtnSet");
  tw.Seconds(0.5);
  ASSERT_TRUE(any("UIGameMain/SetView")->activeSelf());
  EXPECT_EQ(icon("UIGameMain/SetView/Panel/BtnSound"), "UI/set/sound_off") << "the stored mute, not a default on";
  EXPECT_EQ(icon("UIGameMain/SetView/Panel/BtnMusic"), "UI/set/music_on");
  tw.TapObject("Game/UIGameMain/SetView/Panel/BtnSound");
  EXPECT_EQ(icon("UIGameMain/SetView/Panel/BtnSound"), "UI/set/sound_on");
  EXPECT_EQ(engine::Prefs::GetInt("effect_mute", -1), 0);
  // A tap on the dimmed background beside the panel closes it.
  tw.Tap({20, 20});
  EXPECT_FALSE(any("UIGameMain/SetView")->activeSelf());
  // A close that hid the panel without arming the settings button again would show here, as this
  // tap would do nothing.
  tw.TapObject("Game/UIGameMain/TopBar/BtnSet");
  tw.Seconds(0.5);
  EXPECT_TRUE(any("UIGameMain/SetView")->activeSelf()) << "armed again by the close";
  tw.TapObject("Game/UIGameMain/SetView/Panel/BtnClose");
  EXPECT_FALSE(any("UIGameMain/SetView")->activeSelf());
}

TEST_F(GameSceneTest, EveryTapOnThePlayAreaGetsARingThatFades) {
  tw.LoadScene("Scenes/Game");
  tw.Seconds(0.5);
  engine::Transform* panel = any("UIGameMain/ClickPanel")->transform();
  tw.Tap(tw.ScreenPoint("Game/UIGameMain/GameMainScene/Level00001/Moon"));
  ASSERT_EQ(panel->childCount(), 1) << "a tap on a decoy is answered too";
  // Follows the first tap without a wait, so the first ring is still within its quarter second and
  // the count reaches 2.
  tw.Tap({320, 480});
  EXPECT_EQ(panel->childCount(), 2);
  tw.Tap(tw.ScreenPoint("Game/UIGameMain/TopBar/TxtLevel"));
  EXPECT_EQ(panel->childCount(), 2) << "outside the play area";
  tw.Seconds(0.5);
  EXPECT_EQ(panel->childCount(), 0) << "gone once their quarter second is over";
  // A panel over the play area takes its own taps: no ring under it.
  tw.TapObject("Game/UIGameMain/TopBar/BtnSet");
  // Lets the panel open fully, and any ring from the tap on the settings button would have faded
  // by then.
  tw.Seconds(0.5);
  tw.Tap({320, 400});
  EXPECT_EQ(panel->childCount(), 0) << "the tap was the settings panel's";
  EXPECT_TRUE(tw.log().NotLogged("ERROR"));
}

TEST_F(GameSceneTest, BackClosesTheOpenPanelFirstAndOnlyThenCountsTowardsQuitting) {
  tw.LoadScene("Scenes/Game");
  tw.Seconds(0.5);
  tw.TapObject("Game/UIGameMain/TopBar/BtnSet");
  tw.Seconds(0.5);
  ASSERT_TRUE(any("UIGameMain/SetView")->activeSelf());
  tw.Run("key escape");
  EXPECT_FALSE(any("UIGameMain/SetView")->activeSelf()) << "closed as its close button would";
  EXPECT_FLOAT_EQ(any("UIGameMain/SetView")->transform()->localScale().x, 0.01f);
  // Comes right after the first escape. If the one that closed the panel had counted, these two
  // would fall within the 0.3 s rule and quit the game.
  tw.Run("key escape");
  EXPECT_FALSE(engine::Application::isQuitting()) << "the panel's back was not the first of two";
  tw.TapObject("Game/UIGameMain/TopBar/BtnSet");
  // Also outlasts the 0.3 s in which the escape above still counts as the first of two.
  tw.Seconds(0.5);
  EXPECT_TRUE(any("UIGameMain/SetView")->activeSelf()) << "the settings button was re-armed";

  // The tip panel likewise (opened here as its video's return would open it).
  tw.Run("key escape");
  // Activated directly, so the back key must work on the panel without any press or video before
  // it.
  any("UIGameMain/TipsView")->SetActive(true);
  tw.Seconds(0.5);
  tw.Run("key escape");
  EXPECT_FALSE(any("UIGameMain/TipsView")->activeSelf());
  EXPECT_FALSE(engine::Application::isQuitting());
  // Keeps the escape that closed the tip panel well apart from the two that follow, so that
  // exactly those two make the quit.
  tw.Seconds(0.5);
  // With nothing open, the quit rule stays: two presses within 0.3 s.
  tw.Run("key escape");
  EXPECT_FALSE(engine::Application::isQuitting());
  tw.Run("key escape");
  EXPECT_TRUE(engine::Application::isQuitting());
}

TEST_F(GameSceneTest, TheDebugViewShowsTheStoresLogLines) {
  tw.LoadScene("Scenes/Game");
  // As a debug build's scene would set it (read when the parameter component was created and started).
  tw.Find("Game/ParameterSet")->GetComponent<ParameterSet>()->isDebugView = true;
  DataManager::Instance()->isDebugView = true;
  // The view appears only once a frame has run with the flags set.
  tw.Frames(1);
  ASSERT_TRUE(any("LogCanvas/MenuLogView")->activeSelf());
  DataManager::Instance()->AddLog("调试行 1");
  // The text shows a new log line after the next frame, not at the moment of AddLog().
  tw.Frames(1);
  const std::string& text = any("LogCanvas/MenuLogView/TextViewLogOut")->GetComponent<engine::Text>()->text;
  // Searched for together with its line break, since the view ends each entry with one.
  EXPECT_NE(text.find("调试行 1\n"), std::string::npos) << text;
}
