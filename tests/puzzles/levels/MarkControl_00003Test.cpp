// Level 3's mark window, driven by gestures: the grab offset, the two cameras it converts through,
// the masking, the hint and completion distances, the reveal and the bought answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "engine/Render.h"
#include "puzzles/levels/MarkControl_00003.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;
using engine::Vector3;
using Velmora::MarkControl_00003;

namespace velmora::test::levels {
namespace {

constexpr const char* kWindow = "Board/Canvas/Window";
constexpr const char* kHidden = "Board/Canvas/Window/Hidden";
constexpr const char* kBlack = "Board/Canvas/Window/Black";

class MarkControl_00003Test : public LevelScriptTest {
 protected:
  void SetUp() override {
    Load("Mark00003");
    mark = Get<MarkControl_00003>(kWindow);
  }
  bool maskOn() const { return Find(kWindow)->GetComponent<engine::Mask>()->enabled(); }
  MarkControl_00003* mark = nullptr;
};

bool reddish(engine::Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; }

TEST_F(MarkControl_00003Test, TheWindowKeepsTheGrabbedPointUnderTheFingerWhileTheHiddenPictureStays) {
  // Grabbed 30 pixels right of and 20 above its centre; the drag begins at the first move past 10.
  Vector2 grab = Screen(-2, 0) + Vector2(30, 20);
  tw.Down(grab);
  tw.Move(grab + Vector2(12, 0));
  EXPECT_TRUE(Near(WorldOf(kWindow), {-2, 0})) << "no jump to centre the window under the finger";
  tw.Move(grab + Vector2(112, -50));
  EXPECT_TRUE(Near(WorldOf(kWindow), {-1, -0.5f}));
  EXPECT_TRUE(Near(WorldOf(kHidden), {0, 0}));
  EXPECT_TRUE(Near(WorldOf(kBlack), {0, 0}));
  tw.Up(grab + Vector2(112, -50));
  EXPECT_TRUE(Near(WorldOf(kWindow), {-1, -0.5f})) << "the window stays where it is let go";
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

TEST_F(MarkControl_00003Test, TheHiddenPictureShowsOnlyThroughTheWindowUntilTheRevealLiftsTheMask) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  engine::OffscreenRenderer out(640, 960);
  auto at = [&](float x, float y) {
    out.Draw(tw.world());
    Vector2 s = Screen(x, y);
    return out.At(int(s.x), 960 - int(s.y));
  };
  EXPECT_TRUE(reddish(at(-2, 0.35f))) << "seen through the window";
  EXPECT_FALSE(reddish(at(-1, 0.35f))) << "masked outside it";
  DragBy({-2, 0}, {-1, 0});
  EXPECT_TRUE(reddish(at(-1, 0.35f)));
  EXPECT_FALSE(reddish(at(-2, 0.35f)));

  Help();
  tw.Seconds(2.1);
  EXPECT_FALSE(maskOn());
  EXPECT_TRUE(reddish(at(-2, 0.35f))) << "the reveal no longer clips the picture to the window";
  engine::Pixel answer = at(2, 3);
  EXPECT_TRUE(answer.g > 200 && answer.r < 60) << "the answer picture is shown";
}

TEST_F(MarkControl_00003Test, TheOffsetIsTakenThroughTheEnterCameraAndTheFollowThroughThePressCamera) {
  // A window at world 0.7 (screen 390) next to the side camera's veil (screen 400 and right of it).
  Find(kWindow)->transform()->SetPosition({0.7f, 0, 0});
  FindAny("Board/SideCanvas/Veil")->SetActive(true);
  tw.Frames(1);
  // Pressed on the window (the press camera is the UI camera); the drag begins over the veil, where
  // the side camera (one unit to the right) sees the pointer: the offset comes out a unit short.
  tw.Down({395, 480});
  tw.Move({410, 480});
  EXPECT_TRUE(Near(WorldOf(kWindow), {-0.3f, 0})) << "0.9 through the UI camera, plus (0.7 - 1.9)";
  tw.Move({460, 480});
  EXPECT_TRUE(Near(WorldOf(kWindow), {0.2f, 0}));
  tw.Up({460, 480});
}

TEST_F(MarkControl_00003Test, ADragWhoseConversionFailsLeavesTheWindowWhereItWas) {
  tw.Down(Screen(-2, 0));
  tw.Move(Screen(-2, 0) + Vector2(12, 0));
  tw.Move(Screen(-1.5f, 0));
  ASSERT_TRUE(Near(WorldOf(kWindow), {-1.62f, 0}));
  // Without its camera the press can no longer be converted into the window's plane.
  engine::Destroy(Find("Board/UI Camera")->GetComponent<engine::Camera>());
  tw.Frames(1);
  tw.Move(Screen(-1, 0));
  tw.Move(Screen(0.2f, 0));
  EXPECT_TRUE(Near(WorldOf(kWindow), {-1.62f, 0}));
  EXPECT_TRUE(mark->isDrage);
  tw.Up(Screen(0.2f, 0));
}

struct DistanceCase {
  const char* name;
  float windowX;  // where the window's centre ends, world units; `End` is at x 0.3
  bool hints;
  bool locks;
};

/// Names the case in test output.
void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }

class MarkControl_00003DistanceTest : public MarkControl_00003Test,
                                      public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(MarkControl_00003DistanceTest, HintInsideHalfAUnitLockAndRevealOnlyStrictlyInsideThreeTenths) {
  const DistanceCase& c = GetParam();
  // Pressed 12 pixels left of its centre, the drag begins with the finger on the centre: from then
  // on the window's centre is exactly under the finger.
  tw.Down(Screen(-2, 0) - Vector2(12, 0));
  tw.Move(Screen(-2, 0));
  tw.Move(Screen(-1, 0));
  tw.Move(Screen(c.windowX, 0));
  EXPECT_TRUE(Near(WorldOf(kWindow), {c.windowX, 0})) << c.name;
  EXPECT_EQ(sounds.Count("right") >= 1, c.hints) << c.name;
  EXPECT_EQ(IsShown("Board/Canvas/Window/Cue"), c.hints) << c.name << ": the player sees it is near, too";
  EXPECT_EQ(sounds.Count("correctAnswer"), c.locks ? 1 : 0);
  EXPECT_EQ(mark->isDrage, !c.locks);

  // The finger goes on: a locked window stays where the lock caught it.
  tw.Move(Screen(1.2f, 0));
  tw.Up(Screen(1.2f, 0));
  EXPECT_TRUE(Near(WorldOf(kWindow), {c.locks ? c.windowX : 1.2f, 0}));
  EXPECT_TRUE(Near(WorldOf(kHidden), {0, 0}));

  if (!c.locks) {
    EXPECT_FALSE(IsShown("Board/Canvas/Window/Cue")) << c.name << ": moved away again";
  }
  tw.Seconds(0.9);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0) << "the reveal waits a second";
  EXPECT_TRUE(maskOn());
  tw.Seconds(0.2);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), c.locks ? 1 : 0);
  EXPECT_EQ(maskOn(), !c.locks);
  EXPECT_EQ(IsShown("Board/Canvas/Answer"), c.locks);
  EXPECT_EQ(mark->isSendComplet, c.locks);
}

INSTANTIATE_TEST_SUITE_P(Defaults, MarkControl_00003DistanceTest,
                         ::testing::Values(DistanceCase{"0.51 short of the end", -0.21f, false, false},
                                           DistanceCase{"0.4 short", -0.1f, true, false},
                                           DistanceCase{"0.31 short", -0.01f, true, false},
                                           DistanceCase{"0.29 short", 0.01f, true, true},
                                           DistanceCase{"0.29 past the end", 0.59f, true, true}),
                         [](const auto& info) { return std::to_string(info.index); });

struct LetGoCase {
  const char* name;
  float windowX;  // where the finger lets go; `End` is at x 0.3
  bool settles;
};

void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }

class MarkControl_00003LetGoTest : public MarkControl_00003Test, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(MarkControl_00003LetGoTest, LetGoInsideTheNearRingTheWindowSettlesOnTheEndAndCompletes) {
  const LetGoCase& c = GetParam();
  tw.Down(Screen(-2, 0) - Vector2(12, 0));
  tw.Move(Screen(-2, 0));
  tw.Move(Screen(c.windowX, 0));
  tw.Up(Screen(c.windowX, 0));
  EXPECT_EQ(mark->isDrage, !c.settles);
  tw.Seconds(0.32);
  EXPECT_TRUE(Near(WorldOf(kWindow), {c.settles ? 0.3f : c.windowX, 0}));
  EXPECT_TRUE(Near(WorldOf(kHidden), {0, 0}));
  EXPECT_FALSE(IsShown("Board/Canvas/Window/Cue")) << "no glow on a light that is let go";
  EXPECT_EQ(sounds.Count("correctAnswer"), c.settles ? 1 : 0);
  tw.Seconds(1.05);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), c.settles ? 1 : 0);
  EXPECT_EQ(IsShown("Board/Canvas/Answer"), c.settles);
}

INSTANTIATE_TEST_SUITE_P(Defaults, MarkControl_00003LetGoTest,
                         ::testing::Values(LetGoCase{"0.4 short of the end", -0.1f, true},
                                           LetGoCase{"0.31 short", -0.01f, true}, LetGoCase{"0.45 past", 0.75f, true},
                                           LetGoCase{"0.51 short: a miss", -0.21f, false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(MarkControl_00003Test, TheBoughtAnswerGlidesInASecondCompletesOnceAndAgainOnlyReplaysTheReveal) {
  Help();
  tw.Seconds(0.5);
  EXPECT_FALSE(mark->isDrage);
  EXPECT_TRUE(Near(WorldOf(kHidden), {0, 0})) << "held while the window glides";
  tw.Seconds(0.55);
  EXPECT_TRUE(Near(WorldOf(kWindow), {0.3f, 0}));
  EXPECT_EQ(sounds.Count("correctAnswer"), 1);
  tw.Seconds(1.0);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_TRUE(IsShown("Board/Canvas/Answer"));

  // A drag after the lock moves nothing; a second bought answer reveals again without a report.
  DragBy({0.3f, 0}, {-1, 0});
  EXPECT_TRUE(Near(WorldOf(kWindow), {0.3f, 0}));
  Help();
  tw.Seconds(2.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

class MarkControl_00003WiringTest : public LevelScriptTest {};

TEST_F(MarkControl_00003WiringTest, AMissingTargetIsAnErrorNamingTheWindowAndTheWindowThenIgnoresTheAnswer) {
  Load("Mark00003", {{"\"_end\": \"../../End\"", "\"_end\": null"}});
  EXPECT_TRUE(tw.log().Logged("MarkControl_00003 on Board/Canvas/Window: Start: _end is not set"));
  Help();
  tw.Seconds(2.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

}  // namespace
}  // namespace velmora::test::levels
