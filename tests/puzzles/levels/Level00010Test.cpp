// Level 10, driven by gestures: the rock that sets the frog hopping once, the hops and their timing,
// the tap rock, the frog dragged onto the zone turning into the prince, and the bought answer.
#include <gtest/gtest.h>

#include <ostream>

#include "puzzles/levels/ClickROck.h"
#include "puzzles/levels/DragControl_00010.h"
#include "puzzles/levels/DragRockControl_00010.h"
#include "puzzles/levels/FrogControl.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;
using engine::Vector3;

namespace velmora::test::levels {
namespace {

// Good until the frog is first dragged; tests that drag it go through frogObject().
constexpr const char* kFrog = "Board/Canvas/Frog";
constexpr const char* kPrince = "Board/Canvas/Prince";

class Level00010Test : public LevelScriptTest {
 protected:
  void SetUp() override { Load("Level00010"); }
  /// The frog moves under the holder once it has been dragged.
  engine::GameObject* frogObject() const {
    engine::Transform* canvas = Find("Board/Canvas")->transform();
    // The holder is tried first, because a frog that has been dragged is no longer a direct child
    // of Canvas. Both lookups also find the frog while it is hidden, which the prince tests rely
    // on.
    engine::Transform* held = canvas->Find("Holder/Frog");
    return held ? held->gameObject() : canvas->Find("Frog")->gameObject();
  }
  Vector3 frog() const { return frogObject()->transform()->position(); }
  int steps() const { return Broadcasts("GameMainControlStepComplete"); }
};

// One drag of the rock. The hops start when the rock ends more than 0.1 from where it began.
struct RockCase {
  const char* name;
  float moveBy;  // world units, to the right
  bool hops;
};

/// Names the case in test output.
void PrintTo(const RockCase& c, std::ostream* os) { *os << c.name; }

class Level00010RockTest : public Level00010Test, public ::testing::WithParamInterface<RockCase> {};

TEST_P(Level00010RockTest, OnlyARockMovedMoreThanATenthSetsTheFrogHoppingAndOnlyOnce) {
  const RockCase& c = GetParam();
  DragBy({0, -2}, {c.moveBy, -2});
  EXPECT_NEAR(WorldOf("Board/Canvas/Rock").x, c.moveBy, 1e-3f) << "the rock stays where it is dropped";
  EXPECT_EQ(Get<Velmora::DragRockControl_00010>("Board/Canvas/Rock")->isJump, c.hops);
  // The rise takes 0.3 s, so a hopping frog is at its first apex now, far above the -1.9 that
  // separates it from one sitting at -2.
  tw.Seconds(0.3);
  EXPECT_EQ(frog().y > -1.9f, c.hops) << c.name;
  // Two hops last 4 * 0.3 = 1.2 s, so after 1.3 s in all the frog has landed three units to the
  // right, at x = 1, or never left x = -2.
  tw.Seconds(1.0);
  EXPECT_TRUE(Near(frog(), c.hops ? Vector3(1, -2) : Vector3(-2, -2)));

  // A rock that has not set the frog hopping yet still can; once it has, later drags never again.
  if (!c.hops) {
    // A release that fell short must not use up the single chance: half a unit more starts the
    // hops.
    DragBy({c.moveBy, -2}, {c.moveBy + 0.5f, -2});
    tw.Seconds(1.3);
    EXPECT_TRUE(Near(frog(), {1, -2}));
  }
  int hopSounds = sounds.Count("next bounce");
  // One sound per hop, whichever of the two drags started them.
  EXPECT_EQ(hopSounds, 2);
  // Pressed on its left part: the frog may have landed over its right part.
  float rockLeft = WorldOf("Board/Canvas/Rock").x - 0.45f;
  DragBy({rockLeft, -2}, {rockLeft + 1, -2.5f});
  // The rock was held 0.45 left of its centre, and the drag took the finger one unit right, so the
  // centre ends at rockLeft + 1 + 0.45. Without this check a drag that missed the rock would pass
  // the test as well.
  EXPECT_NEAR(WorldOf("Board/Canvas/Rock").x, rockLeft + 1.45f, 1e-3f) << "the rock did move";
  // Had the hops started again, the frog would be at the top of the first one at this moment.
  tw.Seconds(0.3);
  EXPECT_NEAR(frog().y, -2, 1e-3f);
  EXPECT_EQ(sounds.Count("next bounce"), hopSounds);
  EXPECT_EQ(steps(), 0) << "the hops report nothing";
}

// The cases close in on the 0.1 limit from both sides; the exact limit needs the test below, since
// a drag moves in pixels.
INSTANTIATE_TEST_SUITE_P(Distances, Level00010RockTest,
                         ::testing::Values(RockCase{"by 0.05", 0.05f, false}, RockCase{"by 0.09", 0.09f, false},
                                           RockCase{"by 0.11", 0.11f, true}, RockCase{"by 0.2", 0.2f, true}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(Level00010Test, ARockMovedExactlyATenthIsNotMovedEnough) {
  auto* rock = Get<Velmora::DragRockControl_00010>("Board/Canvas/Rock");
  engine::PointerEventData release;
  // Placed, not dragged, so the distance is exactly 0.1 (the rock starts at x = 0).
  ASSERT_EQ(WorldOf("Board/Canvas/Rock").x, 0.0f);
  rock->transform()->SetPosition(WorldOf("Board/Canvas/Rock") + Vector3(0.1f, 0, 0));
  rock->OnEndDrag(release);
  EXPECT_FALSE(rock->isJump);
  // This nudge is measured on top of the first tenth: the failed release did not become the new
  // starting point, or a millionth would be far too little.
  rock->transform()->SetPosition(WorldOf("Board/Canvas/Rock") + Vector3(1e-6f, 0, 0));
  rock->OnEndDrag(release);
  EXPECT_TRUE(rock->isJump) << "just past a tenth";
}

// The parameter is the frog's upTime. The level is loaded in the test body, because the edit
// depends on the parameter.
class Level00010HopTest : public LevelScriptTest, public ::testing::WithParamInterface<float> {};

// Each half hop lasts upTime. With 0.3 the frog is at the top at 0.3, down at 0.6, at the top
// again at 0.9 and down at 1.2 s, while x runs from -2 to 1 over the whole 1.2 s.
TEST_P(Level00010HopTest, TwoHopsOfFourHalvesWhileTheFrogGlidesSidewaysOverTheSameTime) {
  float up = GetParam();
  Load("Level00010", {{"\"upTime\": 0.3", "\"upTime\": " + std::to_string(up)}});
  engine::Transform* frog = Find(kFrog)->transform();
  // Called directly, so the timing starts here and does not depend on the rock or on a gesture.
  Get<Velmora::FrogControl>(kFrog)->Move();
  tw.Seconds(up);
  EXPECT_NEAR(frog->position().y, 1, 1e-3f) << "first apex";
  EXPECT_LT(frog->position().x, 1);
  tw.Seconds(up);
  EXPECT_NEAR(frog->position().y, -2, 1e-3f) << "down again";
  tw.Seconds(up);
  EXPECT_NEAR(frog->position().y, 1, 1e-3f) << "second apex";
  // Stopping 0.1 s before the end shows that the sideways glide lasts as long as both hops and
  // does not finish early.
  tw.Seconds(up - 0.1f);
  EXPECT_LT(frog->position().x, 1 - 1e-3f) << "the sideways glide is not over yet";
  tw.Seconds(0.1f);
  EXPECT_TRUE(Near(frog->position(), {1, -2}));
  EXPECT_EQ(sounds.Count("next bounce"), 2) << "one sound per hop";
}

INSTANTIATE_TEST_SUITE_P(UpTimes, Level00010HopTest, ::testing::Values(0.3f, 0.5f),
                         [](const auto& info) { return std::to_string(info.index); });

// From the entry the frog glides for 1 s, gives way to the prince half a second later, and the
// step is reported after one more second, 2.5 s in all. The completion follows within about a
// second.
TEST_F(Level00010Test, TheFrogDraggedOntoTheZoneGlidesToItsPlaceAndBecomesThePrince) {
  Press({-2, -2});
  MoveTo({-1.88f, -2});
  MoveTo({1, 2});
  // Taken before the move that enters the zone, so the later waits and the final time check count
  // from the entry.
  double entered = Now();
  MoveTo({2, 3.5f});  // the finger enters the zone
  EXPECT_TRUE(tw.log().Logged("拖入了，指定区域"));
  // The finger goes on to the other side with the frog already released from it; the glide must
  // not be disturbed by this or by the letting go.
  MoveTo({-1, 3.5f});
  Release({-1, 3.5f});
  EXPECT_FALSE(Near(frog(), {-1, 3.5f}, 0.3f)) << "it no longer follows the finger";
  // The gestures have used up some of the time, so only the rest of the 1.05 s is waited.
  tw.Seconds(entered + 1.05 - Now());
  EXPECT_TRUE(Near(frog(), {2, 2}));
  EXPECT_EQ(sounds.Count("right"), 1);
  EXPECT_TRUE(frogObject()->activeInHierarchy());
  // At about 1.55 s the change into the prince is done, but the step is still a second away.
  tw.Seconds(0.5);
  EXPECT_FALSE(frogObject()->activeInHierarchy());
  EXPECT_TRUE(IsShown(kPrince));
  EXPECT_EQ(steps(), 0);
  tw.Seconds(1.0);
  EXPECT_EQ(steps(), 1);
  EXPECT_NEAR(FirstBroadcast("GameMainControlStepComplete") - entered, 2.5, 0.05);
  tw.Seconds(1.05);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

// The frog does not ask whether it is being dragged when the zone reports a finger, so the whole
// sequence runs from its resting place and ends after the same 2.5 s.
TEST_F(Level00010Test, AFingerEnteringTheZoneWithoutTheFrogStillSendsTheFrogThere) {
  Press({2, 2.5f});
  MoveTo({2, 3.0f});
  MoveTo({2, 3.5f});
  Release({2, 3.5f});
  tw.Seconds(2.6);
  EXPECT_TRUE(IsShown(kPrince));
  EXPECT_EQ(steps(), 1);
}

TEST_F(Level00010Test, TappingTheTapRockSlidesItAsideAndSetsTheFrogHoppingEveryTime) {
  // One pixel left of the rock's left edge: nothing.
  tw.Tap(Screen(-2.5f, 0) - Vector2(1, 0));
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/TapRock"), {-2, 0}));

  // The rock's left edge is at x = -2.5, half a unit left of its centre. The tap before was one
  // pixel outside it, this one is one pixel inside.
  tw.Tap(Screen(-2.5f, 0) + Vector2(1, 0));
  // The slide from -2 to -0.5 takes 0.5 s, so the rock is caught between the two ends here.
  tw.Seconds(0.3);
  float sliding = WorldOf("Board/Canvas/TapRock").x;
  EXPECT_GT(sliding, -2);
  EXPECT_LT(sliding, -0.5f);
  EXPECT_NEAR(frog().y, -2, 1e-3f) << "the hops wait for the slide";
  tw.Seconds(0.25);
  EXPECT_NEAR(WorldOf("Board/Canvas/TapRock").x, -0.5f, 1e-3f);
  // That makes 0.85 s since the tap: 0.5 s of slide and 0.35 s of hopping, just past the first
  // apex.
  tw.Seconds(0.3);
  EXPECT_GT(frog().y, -1.9f) << "hopping";
  tw.Seconds(1.0);
  EXPECT_TRUE(Near(frog(), {1, -2}));

  // No once-only guard: a second tap slides again and hops again.
  tw.TapObject("Board/Canvas/TapRock");
  // The second tap has the same timetable: 0.5 s for the slide, then 0.3 s up to the apex.
  tw.Seconds(0.8);
  EXPECT_GT(frog().y, -1.9f);
  tw.Seconds(1.0);
  EXPECT_EQ(steps(), 0);
}

TEST_F(Level00010Test, TheBoughtAnswerHopsTheFrogInPlaceThenTakesItToThePrincesPlace) {
  Help();
  // Here the hops begin at once instead of waiting for the rocks, so the first apex comes after
  // 0.3 s, straight above the starting place.
  tw.Seconds(0.3);
  EXPECT_TRUE(Near(frog(), {-2, 1})) << "hops without the sideways glide";
  // The 1.2 s of hopping are over, and both rocks have finished sliding during that time.
  tw.Seconds(0.9);
  EXPECT_TRUE(Near(frog(), {-2, -2}));
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Rock"), {2, -2})) << "the rock slid aside in 0.5 s";
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/TapRock"), {-0.5f, 0}));
  // The frog leaves after the hops and needs 0.5 s to (0, -1), so it arrives at about 1.7 s; this
  // reads it at 1.75 s.
  tw.Seconds(0.55);
  EXPECT_TRUE(Near(frog(), {0, -1}));
  EXPECT_EQ(sounds.Count("correctAnswer"), 1);
  tw.Seconds(0.5);
  EXPECT_FALSE(frogObject()->activeInHierarchy());
  EXPECT_TRUE(IsShown(kPrince));
  tw.Seconds(1.0);
  EXPECT_EQ(steps(), 1);
  // The sum of the parts: 1.2 s of hops, 0.5 s of glide, 0.5 s until the prince appears and 1 s
  // until the report. It is counted from the help message, as that is what starts the sequence.
  EXPECT_NEAR(FirstBroadcast("GameMainControlStepComplete"), 3.2 + FirstBroadcast("GameMainClickHelpReturn"), 0.05);
  tw.Seconds(1.05);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

}  // namespace
}  // namespace velmora::test::levels
