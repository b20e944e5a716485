// Tap feedback: effects spawned where a touch begins on the "ClickPanel" collider, and removed.
#include <gtest/gtest.h>

#include <ostream>

#include "puzzles/ClickManager.h"
#include "tests/puzzles/PuzzleTest.h"

using engine::Vector2;
using engine::Vector3;
using Velmora::ClickManager;

namespace velmora::test {
namespace {

// Drives the component at "Feedback/Clicks" with simulated touches and mouse input, and takes the
// child count of the Panel as the number of live effects. Each test loads a fresh board, feeds
// input through tw, lets frames pass and then reads the count, clickimg or the log. Effects
// outlive the gesture that made them, so counts add up within a test, and they hold only while the
// earlier effects are still playing.
class ClickManagerTest : public PuzzleTest {
 protected:
  void SetUp() override {
    Load("Feedback");
    clicks = Get<ClickManager>("Feedback/Clicks");
  }
  engine::Transform* panel() const { return Find("Feedback/Canvas/Panel")->transform(); }
  int effects() const { return panel()->childCount(); }
  ClickManager* clicks = nullptr;
};

TEST_F(ClickManagerTest, ATouchOnThePanelSpawnsTheEffectThereUntilItsAnimationEnds) {
  tw.Down(Screen(1, 2));
  ASSERT_EQ(effects(), 1);
  engine::Transform* effect = panel()->GetChild(0);
  EXPECT_EQ(clicks->clickimg.get(), effect->gameObject());
  // Near compares x and y only, so z gets its own check below.
  EXPECT_TRUE(Near(effect->position(), {1, 2}));
  EXPECT_FLOAT_EQ(effect->position().z, 0);
  EXPECT_EQ(effect->eulerAngles(), Vector3(0, 0, 0));
  EXPECT_TRUE(effect->gameObject()->GetComponent<engine::Animation>()->IsPlaying("Click"));
  EXPECT_TRUE(tw.log().Logged("hit RaycastHit2D(collider Panel"));
  tw.Up(Screen(1, 2));
  tw.Seconds(0.2);
  EXPECT_EQ(effects(), 1) << "still playing";
  // 0.6 seconds after the release in all: the effect was still there at 0.2 and must be gone by
  // now.
  tw.Seconds(0.4);
  EXPECT_EQ(effects(), 0);
  EXPECT_FALSE(clicks->clickimg);
}

TEST_F(ClickManagerTest, OnlyTheFrameWhereTheTouchBeginsCounts) {
  tw.Down(Screen(1, 2));
  tw.Frames(5);
  tw.Move(Screen(0, 2));
  tw.Move(Screen(-1, 2));
  // Exact both ways: a spawn on a held or moved touch would give 2, and an effect that ended early
  // would give 0.
  EXPECT_EQ(effects(), 1);
  tw.Up(Screen(-1, 2));
  EXPECT_EQ(effects(), 1);
}

TEST_F(ClickManagerTest, SeveralEffectsLiveAtOnceAndTheNewestIsNamed) {
  tw.Tap(Screen(-1, 0));
  tw.Tap(Screen(1, 0));
  ASSERT_EQ(effects(), 2);
  // Relies on a new effect becoming the last child, so index 1 is the second tap's.
  EXPECT_EQ(clicks->clickimg.get(), panel()->GetChild(1)->gameObject());
  EXPECT_TRUE(Near(clicks->clickimg->transform()->position(), {1, 0}));
}

struct MissCase {
  const char* name;
  Vector2 world;
  // Left without its closing parenthesis where a collider is named, so the rest of the log line is
  // not pinned.
  const char* hitLine;
};

void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

class ClickMissTest : public ClickManagerTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(ClickMissTest, ATouchElsewhereOnlyLogsWhatItHit) {
  const MissCase& c = GetParam();
  tw.Tap(Screen(c.world.x, c.world.y));
  EXPECT_EQ(effects(), 0) << c.name;
  EXPECT_TRUE(tw.log().Logged(c.hitLine));
}

// The panel's left edge is at world x -2, pixel 120; -2.01 gives pixel 119. Tests are named by
// index because the case names hold spaces, which gtest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(Places, ClickMissTest,
                         ::testing::Values(MissCase{"untagged collider", {0, -3}, "hit RaycastHit2D(collider Other"},
                                           MissCase{"nothing", {0, -4.5f}, "hit RaycastHit2D(none)"},
                                           MissCase{
                                               "a pixel left of the panel", {-2.01f, 1}, "hit RaycastHit2D(none)"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(ClickManagerTest, WithoutItsCameraTheMainCameraPlacesTheTouch) {
  clicks->uiCamera = nullptr;
  // Through the UI camera this is left of the panel; the main camera sits three units to the right.
  tw.Tap(Screen(-2.5f, 2));
  ASSERT_EQ(effects(), 1);
  // The touch is at pixel (70, 680), which is x -2.5 for a camera at the origin; three units to
  // the right makes it 0.5.
  EXPECT_TRUE(Near(panel()->GetChild(0)->position(), {0.5f, 2}));
}

TEST_F(ClickManagerTest, TheMouseFormSpawnsOnlyWhenCalled) {
  engine::Input::FeedMouseButton(0, true, Screen(1, 1));
  tw.Frames(1);
  EXPECT_EQ(effects(), 0) << "the frame poll reads touches only";
  clicks->pointDownByEditor();
  EXPECT_EQ(effects(), 1);
  engine::Input::FeedMouseButton(0, false, Screen(1, 1));
  tw.Frames(1);
  // The release has had its frame, so this call must add nothing to the effect already there.
  clicks->pointDownByEditor();
  EXPECT_EQ(effects(), 1) << "only the frame the button goes down";
}

TEST_F(ClickManagerTest, WithMouseTooTheFramePollAnswersAClickOnceAndATouchOnce) {
  clicks->mouseToo = true;
  engine::Input::FeedMouseButton(0, true, Screen(1, 1));
  // Two frames, so that the second sees the button held rather than going down.
  tw.Frames(2);
  EXPECT_EQ(effects(), 1) << "the button going down, once";
  engine::Input::FeedMouseButton(0, false, Screen(1, 1));
  tw.Frames(1);
  tw.Tap(Screen(-1, 1));
  EXPECT_EQ(effects(), 2) << "a finger, which also works the button, still makes one effect";
}

}  // namespace
}  // namespace velmora::test
