// Level 7's piece, driven by gestures: the darkening mark, the glide back, the zone entry's success
// motion on either side, the step and the bought answer.
#include <gtest/gtest.h>

#include <ostream>

#include "puzzles/levels/DragControl_00007.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using Velmora::DragControl_00007;

namespace velmora::test::levels {
namespace {

// Once a drag has begun the piece hangs under Holder, so this path fits the tests that drag it.
// Before that its path is Board/Canvas/Piece, which SetUp and the bought-answer test use.
constexpr const char* kPiece00007 = "Board/Canvas/Holder/Piece";

class DragControl_00007Test : public LevelScriptTest {
 protected:
  void SetUp() override {
    // Build hands back the root before a frame has run, which leaves time to put the sprites in
    // place before the pieces start and measure them.
    engine::GameObject* root = Build("Level00007");
    // A sprite 100 pixels high: one world unit, so the darkening starts two units from the target.
    auto sprite = engine::Sprite::Create(100, 100, "piece");
    root->transform()->Find("Canvas/Piece")->GetComponent<engine::Image>()->sprite = sprite;
    // The second piece gets the same sprite, so its height of 0 in the first test comes from its
    // being inactive and not from a lack of anything to measure.
    root->transform()->Find("Canvas/Other")->GetComponent<engine::Image>()->sprite = sprite;
    // The pieces start in this frame; a test that read imgHeight or fDistance before it would see
    // unmeasured values.
    tw.Frames(1);
    piece = Get<DragControl_00007>("Board/Canvas/Piece");
  }
  Color markTint() const { return Find("Board/Canvas/Mark")->GetComponent<engine::Image>()->color; }
  int steps() const { return Broadcasts("GameMainControlStepComplete"); }
  DragControl_00007* piece = nullptr;
};

TEST_F(DragControl_00007Test, AnActivePieceMeasuresItsSpriteWhenItStarts) {
  EXPECT_FLOAT_EQ(piece->imgHeight, 1.0f);
  // Until a drag updates it, fDistance holds twice the sprite height, the distance at which
  // darkening begins. It is not the real gap, which is 2.5 - (-1) = 3.5 for the resting piece.
  EXPECT_FLOAT_EQ(piece->fDistance, 2.0f);
  EXPECT_TRUE(tw.log().Logged("height: 1"));
  EXPECT_FLOAT_EQ(Get<DragControl_00007>("Board/Canvas/Other")->imgHeight, 0.0f) << "only the active piece";
}

// One piece height and the tint it must give. The distance is 2.5 - pieceY, and the expected alpha
// falls evenly from 0.4 at the target height to 0 at two units: 0.4 * (1 - 0.5 / 2) = 0.3 for the
// first case.
struct TintCase {
  const char* name;
  float pieceY;  // the target height is 2.5
  bool tinted;
  // Compared only when tinted is true; the untinted cases carry 0 as a filler.
  float alpha;
};

/// Names the case in test output.
void PrintTo(const TintCase& c, std::ostream* os) { *os << c.name; }

class DragControl_00007TintTest : public DragControl_00007Test, public ::testing::WithParamInterface<TintCase> {};

TEST_P(DragControl_00007TintTest, TheMarkDarkensOnlyWithinTwiceTheSpriteHeightOfTheTarget) {
  const TintCase& c = GetParam();
  Press({-1, -1});
  // This small move begins the drag, and from here the piece keeps its offset to the finger. The
  // finger is then 0.12 above the piece's centre, which is why the next move adds 0.12 to the
  // height wanted for the piece.
  MoveTo({-1, -0.88f});
  MoveTo({-1, c.pieceY + 0.12f});
  EXPECT_TRUE(Near(WorldOf(kPiece00007), {-1, c.pieceY}));
  // During a drag fDistance is the live vertical gap to the target height, no longer the starting
  // value of 2.
  EXPECT_NEAR(piece->fDistance, 2.5f - c.pieceY, 1e-4f);
  Color tint = markTint();
  if (c.tinted) {
    // The mark turns black and its alpha alone carries how dark it looks.
    EXPECT_EQ(tint.r, 0);
    EXPECT_NEAR(tint.a, c.alpha, 1e-4f) << c.name;
  } else {
    // Out of range the colour is not written at all, so the mark still has its initial opaque
    // white.
    EXPECT_EQ(tint, Color(1, 1, 1, 1)) << c.name;
  }
  Release({-1, c.pieceY + 0.12f});
}

// The third and fourth cases sit a hundredth on either side of the two-unit limit. At 1.99 the
// alpha is 0.4 * (1 - 1.99 / 2) = 0.002, hence the tight tolerance in the test. The index serves
// as the test name because the case names contain spaces and dots, which gtest does not accept
// there.
INSTANTIATE_TEST_SUITE_P(Distances, DragControl_00007TintTest,
                         ::testing::Values(TintCase{"0.5 from the target height", 2.0f, true, 0.3f},
                                           TintCase{"1.5 from it", 1.0f, true, 0.1f},
                                           TintCase{"1.99 from it", 0.51f, true, 0.002f},
                                           TintCase{"2.01 from it: left as it was", 0.49f, false, 0},
                                           TintCase{"2.5 from it", 0.0f, false, 0}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(DragControl_00007Test, AReleaseBeforeSuccessGlidesBackInASecondAndTheFollowWaitsForIt) {
  // The release happens outside the zone, so it starts the one-second glide home and drops isDrag
  // until the glide ends.
  DragBy({-1, -1}, {0.5f, -2});
  EXPECT_FALSE(piece->isDrag);
  tw.Seconds(0.5);
  Vector3 gliding = WorldOf(kPiece00007);
  EXPECT_FALSE(Near(gliding, {-1, -1}));
  EXPECT_FALSE(Near(gliding, {0.5f, -2}));

  // A new drag begins during the return, but the piece keeps gliding instead of following.
  Press({gliding.x, gliding.y});
  MoveTo({gliding.x + 0.15f, gliding.y});
  MoveTo({gliding.x + 1, gliding.y - 1});
  // The finger went right and down, away from home, while the piece came nearer to it: the glide,
  // not the finger, is moving the piece.
  EXPECT_LT(Vector3::Distance(WorldOf(kPiece00007), {-1, -1}), Vector3::Distance(gliding, {-1, -1}));
  // With the 0.5 s already waited this passes the full second, so the glide has ended.
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(WorldOf(kPiece00007), {-1, -1})) << "back where it started";
  EXPECT_TRUE(piece->isDrag);
  // Back home, the gesture still in progress takes the piece along again.
  MoveTo({gliding.x + 1.5f, gliding.y - 1});
  // The piece's offset to the finger after the glide is not fixed by the test, so it takes the
  // position after one move as its base and checks that a further 0.5 of finger travel moves the
  // piece by 0.5.
  Vector3 once = WorldOf(kPiece00007);
  MoveTo({gliding.x + 2, gliding.y - 1});
  EXPECT_TRUE(Near(WorldOf(kPiece00007), once + Vector3(0.5f, 0)));
  Release({gliding.x + 2, gliding.y - 1});
  EXPECT_EQ(steps(), 0);
}

// The piece enters from x = -1, on the left half, which selects the lift and the moon rather than
// the slide to the right end. The step is reported on entry, the motion takes about half a second,
// and the completion follows later.
TEST_F(DragControl_00007Test, AZoneEntryOnTheLeftFadesTheMarkLiftsThePieceAndShowsTheMoon) {
  Press({-1, -1});
  MoveTo({-1, -0.88f});
  MoveTo({-1, 3.5f});  // the finger enters the zone
  EXPECT_EQ(steps(), 1) << "reported at once";
  EXPECT_TRUE(piece->isMoveEnd);
  // The finger goes on moving and lets go after the entry. Neither may pull the piece along or
  // start the glide home, or it would not end at height 2.5 below.
  MoveTo({0, 0});
  Release({0, 0});
  tw.Seconds(0.25);
  // Halfway through the fade the alpha is still above its end value of 0.4; the check 0.3 s later
  // finds it there.
  EXPECT_GT(markTint().a, 0.4f);
  tw.Seconds(0.3);
  EXPECT_NEAR(markTint().a, 0.4f, 1e-4f);
  EXPECT_FALSE(IsShown(kPiece00007)) << "replaced by the moon";
  EXPECT_TRUE(IsShown("Board/Canvas/Moon"));
  // The piece is hidden by now, so it is looked up with FindAny, and its final height shows that
  // the lift finished before the moon took over.
  EXPECT_NEAR(FindAny(kPiece00007)->transform()->position().y, 2.5f, 1e-3f);
  tw.Seconds(0.6);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

TEST_F(DragControl_00007Test, TheGlideBackTakesOneSecondToTheFrame) {
  DragBy({-1, -1}, {0.5f, -2});
  // Sixty frames make one second here, so 59 frames leave the glide one step short. The tolerance
  // of 1e-5 keeps a nearly arrived piece from passing as home.
  tw.Frames(59);
  EXPECT_FALSE(Near(WorldOf(kPiece00007), {-1, -1}, 1e-5f)) << "a frame before 1.0 s";
  EXPECT_FALSE(piece->isDrag);
  tw.Frames(1);
  EXPECT_TRUE(Near(WorldOf(kPiece00007), {-1, -1}, 1e-5f)) << "home at 1.0 s";
  EXPECT_TRUE(piece->isDrag);
}

// Two motions compete for the piece here: the glide towards x = -1 and the success slide towards x
// = 2.5. The entry has to end the first one, including what it would do on arrival.
TEST_F(DragControl_00007Test, AZoneEntryDuringTheGlideBackStopsTheGlideAndTheSuccessMotionEndsAtItsPlace) {
  DragBy({-1, -1}, {2, -2});
  tw.Seconds(0.2);
  Vector3 gliding = WorldOf(kPiece00007);
  // The side is what picks the success motion, so the test is meaningless if the glide has already
  // crossed the middle; the assertion stops it in that case.
  ASSERT_GT(gliding.x, 0) << "still on the right half";
  Press({gliding.x, gliding.y});
  MoveTo({gliding.x + 0.15f, gliding.y});
  MoveTo({0.5f, 3.5f});  // the finger enters the zone while the piece glides
  EXPECT_EQ(steps(), 1);
  Release({0.5f, 3.5f});
  // Long enough for the one-second glide to have finished too, so a glide left running would show
  // up as a wrong place or as isDrag set again.
  tw.Seconds(1.2);
  EXPECT_NEAR(WorldOf(kPiece00007).x, 2.5f, 1e-3f) << "at the right end, not back at its start";
  EXPECT_FALSE(piece->isDrag) << "the glide's end does not make it draggable again";
}

TEST_F(DragControl_00007Test, AZoneEntryOnTheRightSlidesThePieceToTheRightEnd) {
  Press({-1, -1});
  // This drag begins sideways, so the 0.12 offset is in x: with the finger at 0.5 the piece is at
  // 0.38, on the right half.
  MoveTo({-0.88f, -1});
  MoveTo({0.5f, 2});
  MoveTo({0.5f, 3.5f});
  EXPECT_EQ(steps(), 1);
  Release({0.5f, 3.5f});
  tw.Seconds(0.6);
  // The slide is horizontal: the height stays near the 2 it had before the finger went up into the
  // zone.
  EXPECT_TRUE(Near(WorldOf(kPiece00007), {2.5f, 2}, 0.13f));
  EXPECT_NEAR(WorldOf(kPiece00007).x, 2.5f, 1e-3f);
  EXPECT_TRUE(IsShown(kPiece00007));
  EXPECT_FALSE(IsShown("Board/Canvas/Moon"));
}

TEST_F(DragControl_00007Test, AFingerEnteringTheZoneWithoutDraggingThePieceDoesNothing) {
  Press({0, 2.5f});
  MoveTo({0, 3.0f});
  MoveTo({0, 3.5f});
  Release({0, 3.5f});
  // The zone announces the finger whether or not it carries something; the piece ignores the
  // message because it is not being dragged.
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange"), 1);
  EXPECT_EQ(steps(), 0);
  EXPECT_FALSE(piece->isMoveEnd);
}

TEST_F(DragControl_00007Test, TheOtherPieceNeitherDarkensTheMarkNorHearsTheZone) {
  Press({1.5f, -3});
  MoveTo({1.5f, -2.88f});
  // The other piece is now at 2.2 - 0.12 = 2.08, just 0.42 from the target height, where the
  // active piece would have darkened the mark clearly.
  MoveTo({1.5f, 2.2f});
  MoveTo({1.5f, 3.5f});
  Release({1.5f, 3.5f});
  EXPECT_EQ(markTint(), Color(1, 1, 1, 1));
  EXPECT_EQ(steps(), 0);
}

// Help needs no drag, so the piece is still directly under Canvas and is looked up there. It rests
// at x = -1, which gives the left-hand motion with the moon.
TEST_F(DragControl_00007Test, TheBoughtAnswerRunsTheSuccessMotionOfTheActivePieceOnly) {
  Help();
  EXPECT_EQ(steps(), 1);
  tw.Seconds(0.6);
  EXPECT_TRUE(IsShown("Board/Canvas/Moon"));
  EXPECT_FALSE(IsShown("Board/Canvas/Piece"));
  // The inactive piece hears the same help message and has to stay at its starting place.
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Other"), {1.5f, -3}));
  tw.Seconds(0.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

}  // namespace
}  // namespace velmora::test::levels
