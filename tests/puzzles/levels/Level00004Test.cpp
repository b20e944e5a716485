// Level 4, driven by gestures: the free piece under the finger, the target's trigger completing the
// level once for a listed piece, the bought answer's glide into it, and the target's wiring checks.
#include <gtest/gtest.h>

#include <ostream>

#include "puzzles/levels/BoolDrag_00004.h"
#include "puzzles/levels/ColliderTest_0004.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;
using engine::Vector3;

namespace velmora::test::levels {
namespace {

// This piece keeps its place in the hierarchy while it is dragged, so the one path is good before,
// during and after a gesture.
constexpr const char* kPiece00004 = "Board/Canvas/Piece";

class Level00004Test : public LevelScriptTest {
 protected:
  void SetUp() override { Load("Level00004"); }
  int completes() const { return Broadcasts("GameMainControlComplete"); }
};

TEST_F(Level00004Test, ThePieceCentreFollowsTheFingerAndStaysWhereItIsDropped) {
  // Grabbed off-centre, the piece jumps to put its centre under the finger.
  Vector2 grab = Screen(-2, -2) + Vector2(30, -20);
  // The raw pointer calls take pixels, which this test needs to hold the piece at an exact
  // distance from its centre.
  tw.Down(grab);
  tw.Move(grab + Vector2(12, 0));
  // The finger is 30 + 12 = 42 pixels right of and 20 below the old centre. At 100 pixels a unit
  // that is (-1.58, -2.2), and the centre is exactly there: no grab offset is kept.
  EXPECT_TRUE(Near(WorldOf(kPiece00004), {-2 + 0.42f, -2.2f}));
  tw.Move(Screen(-1, 0));
  EXPECT_TRUE(Near(WorldOf(kPiece00004), {-1, 0}));
  tw.Up(Screen(-1, 0));
  // A second is given for a glide home to show itself; the free piece has none and stays at the
  // drop point.
  tw.Seconds(1);
  EXPECT_TRUE(Near(WorldOf(kPiece00004), {-1, 0}));
  // Two moves belong to the same gesture, so the start and the end are each logged once.
  EXPECT_EQ(tw.log().Count("开始拖拽"), 1);
  EXPECT_EQ(tw.log().Count("结束拖拽"), 1);
  EXPECT_EQ(completes(), 0);
}

TEST_F(Level00004Test, ThePieceFollowsThroughTheEnterCamera) {
  // The veil starts inactive, so it is found with FindAny, and the frame after it lets the
  // activation take effect before the pointer goes down.
  FindAny("Board/SideCanvas/Veil")->SetActive(true);
  tw.Frames(1);
  tw.Down(Screen(-2, -2));
  tw.Move(Screen(-1.5f, -2));
  // Over the veil the side camera (one unit to the right) sees the pointer.
  tw.Move({450, 380});
  // The main camera would put pixel (450, 380) at (1.3, -1). The side camera stands one unit to
  // the right and gives (2.3, -1), so the position comes from the camera that sees the pointer
  // now, not from the one where the drag began.
  EXPECT_TRUE(Near(WorldOf(kPiece00004), {2.3f, -1}));
  tw.Up({450, 380});
}

// One approach to the target. The completes flag sets three expectations together: the broadcast,
// the success sound and the target's own isSendComplete.
struct EntryCase {
  const char* name;
  const char* piece;
  Vector2 from;  // world units
  Vector2 to;    // where the piece's centre ends (free piece) or how far it moves (two-place piece)
  bool completes;
};

/// Names the case in test output.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class Level00004EntryTest : public Level00004Test, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Level00004EntryTest, OnlyAListedPieceReachingTheTriggerCompletesTheLevel) {
  const EntryCase& c = GetParam();
  // The free and the stray piece put their centre under the finger, so they can be steered with
  // plain screen points. The two-place piece goes through the fixture's drag helper instead.
  if (std::string(c.piece) == "TwoPlace") {
    DragBy(c.from, c.to);
  } else {
    tw.Down(Screen(c.from.x, c.from.y));
    // Twelve pixels on both axes are enough to begin the drag before the real path starts.
    tw.Move(Screen(c.from.x, c.from.y) + Vector2(12, 12));
    // Six equal steps carry the piece along the line; the last one lands exactly on c.to, so the
    // one-pixel cases end where they say.
    for (int i = 1; i <= 6; ++i)
      tw.Move(Screen(c.from.x + (c.to.x - c.from.x) * i / 6, c.from.y + (c.to.y - c.from.y) * i / 6));
    tw.Up(Screen(c.to.x, c.to.y));
  }
  // Trigger contacts are noticed as frames run, so the result is read a few frames after the
  // release.
  tw.Frames(3);
  EXPECT_EQ(completes(), c.completes ? 1 : 0) << c.name << "\n" << spy.Dump();
  EXPECT_EQ(sounds.Count("right"), c.completes ? 1 : 0);
  EXPECT_EQ(Get<Velmora::ColliderTest_0004>("Board/Canvas/Target")->isSendComplete, c.completes);
}

// The target's centre is (2, 2) and the edges meet when the centres are 1.5 apart, at 0.5. A piece
// at 0.51 overlaps by one pixel and one at 0.49 misses by one, checked from the left and from
// below. The stray piece goes right in and still counts for nothing, because the target looks at
// its list.
INSTANTIATE_TEST_SUITE_P(
    Pieces, Level00004EntryTest,
    ::testing::Values(EntryCase{"free piece overlapping by a pixel", "Piece", {-2, -2}, {0.51f, 2}, true},
                      EntryCase{"free piece a pixel short", "Piece", {-2, -2}, {0.49f, 2}, false},
                      EntryCase{"free piece a pixel under the target", "Piece", {-2, -2}, {2, 0.49f}, false},
                      EntryCase{"free piece right in", "Piece", {-2, -2}, {2, 2}, true},
                      EntryCase{"stray piece, not listed", "Stray", {-2, 2}, {2, 2}, false},
                      EntryCase{"two-place piece, listed, collider on its child", "TwoPlace", {-2, -4}, {2, 2}, true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(Level00004Test, EnteringAgainCompletesNoMore) {
  tw.Down(Screen(-2, -2));
  tw.Move(Screen(-1.8f, -2));
  tw.Move(Screen(2, 2));
  tw.Frames(2);
  // Three units left of the target's centre is well past the 1.5 at which contact ends, so the
  // trigger is left and the next move is a true second entry.
  tw.Move(Screen(-1, 0));
  tw.Frames(2);
  tw.Move(Screen(2, 2));
  tw.Up(Screen(2, 2));
  tw.Frames(2);
  // The first entry sets isSendComplete, and the second is logged but broadcasts nothing.
  EXPECT_EQ(completes(), 1);
  EXPECT_EQ(tw.log().Count("拖入目标 Piece"), 2) << "each entry is seen";
}

// Help merely moves the piece. The completion comes from the target's trigger when the piece
// arrives, the same way as for a drag.
TEST_F(Level00004Test, TheBoughtAnswerGlidesThePieceIntoTheTargetWhichCompletesTheLevel) {
  Help();
  tw.Seconds(0.5);
  Vector3 halfway = WorldOf(kPiece00004);
  EXPECT_GT(halfway.x, -2);
  EXPECT_LT(halfway.x, 2);
  // Together with the first wait this is 1.05 s, just past the one-second glide.
  tw.Seconds(0.55);
  EXPECT_TRUE(Near(WorldOf(kPiece00004), {2, 2}));
  EXPECT_EQ(completes(), 1);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Stray"), {-2, 2})) << "a piece without a place stays";
  // A second request finds the piece already in place and the completion already sent, so the
  // count must stay at 1 after another full glide time.
  Help();
  tw.Seconds(1.1);
  EXPECT_EQ(completes(), 1);
}

TEST_F(Level00004Test, TheReactionRoutineIsLeftToTheTemplate) {
  tw.TapObject("Board/Canvas/BtnReact");
  tw.TapObject("Board/Canvas/BtnReact");
  // The button sends a message of its own, GameMainControlComplete0 with the value 1, on both
  // taps. The spy compares the whole text, and the real completion message stays unsent.
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete0 1"), 2);
  EXPECT_EQ(completes(), 0);
}

// Derived from the common base and not from Level00004Test, whose SetUp would load the unedited
// level first.
class Level00004WiringTest : public LevelScriptTest {};

TEST_F(Level00004WiringTest, AListedObjectWithoutADragPieceIsAnErrorNamingIt) {
  // The edit swaps the second list entry for an object without a drag component. Paths in the list
  // start from the target, so ../Far is Board/Canvas/Far, and the error counts entries from 0,
  // hence arrDrag[1].
  Load("Level00004", {{"\"arrDrag\": [\"../Piece\", \"../TwoPlace\"]", "\"arrDrag\": [\"../Piece\", \"../Far\"]"}});
  EXPECT_TRUE(
      tw.log().Logged("ColliderTest_0004 on Board/Canvas/Target: Start: arrDrag[1] (Board/Canvas/Far) "
                      "carries neither a BoolDrag nor a BoolDrag_00004"));
}

}  // namespace
}  // namespace velmora::test::levels
