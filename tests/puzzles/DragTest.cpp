// The drag bases, the zone sensor and the drop markers, driven by pointer gestures on the drag board.
#include <gtest/gtest.h>

#include <ostream>

#include "puzzles/DragControl.h"
#include "puzzles/DragControlStop.h"
#include "puzzles/DragEnd.h"
#include "puzzles/DragEndRangeTest.h"
#include "puzzles/DragEndType.h"
#include "puzzles/MarkControl.h"
#include "tests/puzzles/PuzzleTest.h"

using engine::Vector2;
using engine::Vector3;
using Velmora::DragControl;
using Velmora::DragControlStop;

namespace velmora::test {
namespace {

// Plays pointer gestures on a board of draggable pictures and zones, then checks where the
// pictures end up, which flags they hold and what was broadcast or logged. Most gestures need a
// press, a first move past 10 pixels that begins the drag, and a second move that shows the
// travel, since a dragged picture holds the grabbed point from the first move on. Waits are chosen
// around the half-second glide back to the start. Two tests at the end use a board with two
// cameras instead.
constexpr const char* kDragPiece = "DragBoard/Canvas/Piece";
constexpr const char* kParented = "DragBoard/Canvas/Parented";
constexpr const char* kStopper = "DragBoard/Canvas/Stopper";

class DragTest : public PuzzleTest {
 protected:
  void SetUp() override { Load("Drag"); }
  // Looks the picture up by path at each call, so it gives the position of the moment and works
  // only while the picture keeps its parent.
  Vector3 pieceAt() const { return WorldOf(kDragPiece); }
};

TEST_F(DragTest, FollowsTheFingerKeepingTheGrabbedPointThenGlidesBackInHalfASecond) {
  auto* piece = Get<DragControl>(kDragPiece);
  Vector2 grab = Screen(-2, 0) + Vector2(30, 20);
  tw.Down(grab);
  // The drag begins at the first move past 10 pixels; the point under the finger there is held.
  tw.Move(grab + Vector2(40, 0));
  EXPECT_TRUE(Near(pieceAt(), {-2, 0})) << "no jump to centre the picture under the finger";
  tw.Move(grab + Vector2(140, -60));
  // 100 pixels right and 60 down since the drag began at +40, which is 1.0 and -0.6 world units.
  EXPECT_TRUE(Near(pieceAt(), {-2 + 1.0f, -0.6f}));
  EXPECT_TRUE(piece->IsBegin());
  tw.Up(grab + Vector2(140, -60));

  tw.Seconds(0.25);
  EXPECT_TRUE(piece->IsBegin()) << "still gliding back";
  EXPECT_FALSE(Near(pieceAt(), {-2, 0}));
  // 0.55 seconds since the release, just past the half-second glide. Arrival, not the release, is
  // what clears IsBegin.
  tw.Seconds(0.3);
  EXPECT_TRUE(Near(pieceAt(), {-2, 0}));
  EXPECT_FALSE(piece->IsBegin());
  EXPECT_TRUE(piece->IsDrag());
}

struct PressCase {
  const char* name;
  Vector2 press;  // screen pixels; the piece covers x 70..170, y 430..530
  // Whether the press is expected to take hold of the picture.
  bool grabs;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class DragPressTest : public DragTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DragPressTest, OnlyAPressOnThePictureDragsIt) {
  const PressCase& c = GetParam();
  tw.Down(c.press);
  tw.Move(c.press + Vector2(50, 0));
  // The first move only begins the drag and leaves the picture in place; this one carries it 100
  // pixels, from x -2 to -1, if the press took hold.
  tw.Move(c.press + Vector2(150, 0));
  EXPECT_EQ(!Near(pieceAt(), {-2, 0}), c.grabs) << c.name;
  EXPECT_EQ(Get<DragControl>(kDragPiece)->IsBegin(), c.grabs);
  tw.Up(c.press + Vector2(150, 0));
}

// The cases lie one pixel to either side of each edge, such as 71 and 69 around the left edge at
// 70; the edge pixels themselves are not pinned.
INSTANTIATE_TEST_SUITE_P(Edges, DragPressTest,
                         ::testing::Values(PressCase{"left edge, inside", {71, 480}, true},
                                           PressCase{"left edge, one pixel out", {69, 480}, false},
                                           PressCase{"right edge, inside", {169, 480}, true},
                                           PressCase{"right edge, one pixel out", {171, 480}, false},
                                           PressCase{"top edge, inside", {120, 529}, true},
                                           PressCase{"top edge, one pixel out", {120, 531}, false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(DragTest, ABeginDragDuringTheGlideBackIsIgnored) {
  tw.Drag(Screen(-2, 0), Screen(0, -1), 0.2);
  // Only a fifth of the glide's half second, so the picture is still under way when it is pressed
  // again.
  tw.Seconds(0.1);
  Vector3 gliding = pieceAt();
  ASSERT_FALSE(Near(gliding, {-2, 0}));
  // Aims at where the picture is now; a press at its start could miss it, and the test would then
  // pass without a second drag being refused.
  Vector2 onPiece = Screen(gliding.x, gliding.y);
  tw.Down(onPiece);
  tw.Move(onPiece + Vector2(60, 0));
  tw.Move(onPiece + Vector2(120, 80));
  // The picture keeps gliding towards its start instead of following.
  Vector3 now = pieceAt();
  EXPECT_LT(Vector3::Distance(now, {-2, 0}), Vector3::Distance(gliding, {-2, 0}));
  tw.Up(onPiece + Vector2(120, 80));
  // Longer than a whole glide, so the picture is home even if the second release started the glide
  // anew.
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(pieceAt(), {-2, 0}));
  EXPECT_FALSE(Get<DragControl>(kDragPiece)->IsBegin());
}

// The press and moves are the same kind that would drag the picture, so only the cleared flag can
// hold it still.
TEST_F(DragTest, WithDraggingOffTheGestureMovesNothingAndItsReleaseReArmsDragging) {
  auto* piece = Get<DragControl>(kDragPiece);
  piece->SetIsDrag(false);
  tw.Down(Screen(-2, 0));
  tw.Move(Screen(-1.5f, 0));
  tw.Move(Screen(-1, 0.5f));
  EXPECT_TRUE(Near(pieceAt(), {-2, 0}));
  EXPECT_FALSE(piece->IsBegin());
  tw.Up(Screen(-1, 0.5f));
  // Dragging is allowed again on arrival, so the half-second glide has to finish before the last
  // check.
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(pieceAt(), {-2, 0}));
  // Every end of a drag glides to the start and allows dragging when it arrives, even for a gesture
  // that was ignored: a script that wants the picture frozen sets isMoveEnd as well.
  EXPECT_TRUE(piece->IsDrag());
}

TEST_F(DragTest, APlacedPictureStaysWhereItIsReleased) {
  auto* piece = Get<DragControl>(kDragPiece);
  tw.Down(Screen(-2, 0));
  tw.Move(Screen(-1.8f, 0));
  tw.Move(Screen(0, -1));
  // Set before the release, because the release is where the choice between gliding and staying is
  // made.
  piece->SetIsMoveEnd(true);
  tw.Up(Screen(0, -1));
  tw.Seconds(1);
  // The drag began at x -1.8 and ended at 0, so the picture travels 1.8 from -2 and rests at
  // (-0.2, -1).
  EXPECT_TRUE(Near(pieceAt(), {-2 + 1.8f, -1}));
  EXPECT_TRUE(piece->IsBegin()) << "no glide, so the cycle ends placed";
}

TEST_F(DragTest, ANewParentTakesThePictureWhenTheDragBeginsAndKeepsIt) {
  engine::Transform* canvas = Find("DragBoard/Canvas")->transform();
  engine::Transform* holder = Find("DragBoard/Canvas/Holder")->transform();

  tw.Down(Screen(-2, 0));
  tw.Move(Screen(-1.8f, 0));
  EXPECT_EQ(Find(kDragPiece)->transform()->parent(), canvas) << "without newParent the parent stays";
  tw.Up(Screen(-1.8f, 0));

  tw.Down(Screen(2, 0));
  tw.Move(Screen(2.2f, 0));
  // The path now runs through Holder: once the drag has begun, the picture is no longer a direct
  // child of Canvas.
  EXPECT_EQ(Find("DragBoard/Canvas/Holder/Parented")->transform()->parent(), holder);
  EXPECT_TRUE(Near(WorldOf("DragBoard/Canvas/Holder/Parented"), {2, 0})) << "world position kept";
  tw.Move(Screen(1, -1));
  tw.Up(Screen(1, -1));
  tw.Seconds(0.6);
  EXPECT_EQ(Find("DragBoard/Canvas/Holder/Parented")->transform()->parent(), holder);
  // The glide leads back to the world position where the drag began, although the parent has
  // changed.
  EXPECT_TRUE(Near(WorldOf("DragBoard/Canvas/Holder/Parented"), {2, 0}));
}

TEST_F(DragTest, AStopPieceStaysWhereDroppedAndTheNextDragStartsThere) {
  tw.Down(Screen(0, -3));
  tw.Move(Screen(0.2f, -3));
  tw.Move(Screen(1.2f, -2));
  tw.Up(Screen(1.2f, -2));
  // Twice the time a glide takes, so a picture that wrongly went home would be seen there.
  tw.Seconds(1);
  Vector3 dropped = WorldOf(kStopper);
  // The drag began at (0.2, -3) and ended at (1.2, -2): one unit right and one up from (0, -3).
  EXPECT_TRUE(Near(dropped, {1, -2}));
  EXPECT_EQ(tw.log().Count("开始拖拽"), 1);
  EXPECT_EQ(tw.log().Count("结束拖拽"), 1);

  // A second gesture grabs it off-centre where it lies and moves it by the finger's travel.
  Vector2 grab = Screen(dropped.x, dropped.y) + Vector2(20, -20);
  tw.Down(grab);
  tw.Move(grab + Vector2(20, 0));
  tw.Move(grab + Vector2(-80, 0));
  tw.Up(grab + Vector2(-80, 0));
  // From +20 to -80 is 100 pixels to the left, one unit; the off-centre grab adds nothing.
  EXPECT_TRUE(Near(WorldOf(kStopper), dropped + Vector3(-1, 0)));
  EXPECT_EQ(tw.log().Count("开始拖拽"), 2);
  EXPECT_EQ(tw.log().Count("结束拖拽"), 2);
  // Checked with no wait after the release: with no glide to finish, the cycle ends at once.
  EXPECT_FALSE(Get<DragControlStop>(kStopper)->IsBegin());
}

// The flag stops the movement only: the begin and end handlers still run, and so the log lines
// appear and the end sets the flag again.
TEST_F(DragTest, AStopPieceWithDraggingOffStillLogsTheGestureAndIsReArmedByItsEnd) {
  auto* stopper = Get<DragControlStop>(kStopper);
  stopper->SetIsDrag(false);
  tw.Drag(Screen(0, -3), Screen(1, -2));
  EXPECT_TRUE(Near(WorldOf(kStopper), {0, -3}));
  EXPECT_EQ(tw.log().Count("开始拖拽"), 1);
  EXPECT_EQ(tw.log().Count("结束拖拽"), 1);
  EXPECT_TRUE(stopper->IsDrag());
}

struct ZoneCase {
  const char* name;
  Vector2 from, to;  // world units
  int broadcasts;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ZoneTest : public DragTest, public ::testing::WithParamInterface<ZoneCase> {};

// A dragged picture stays under the finger, so it hides a zone drawn below it from the pointer,
// while a zone drawn above it is still entered.
TEST_P(ZoneTest, TheZoneHearsThePointerOnlyWhereItIsOnTop) {
  const ZoneCase& c = GetParam();
  tw.Drag(Screen(c.from.x, c.from.y), Screen(c.to.x, c.to.y));
  tw.Frames(2);
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange"), c.broadcasts) << c.name << "\n" << spy.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, ZoneTest,
    ::testing::Values(ZoneCase{"finger slides in from an empty spot", {0, -1}, {2, 2.5f}, 1},
                      ZoneCase{"picture dragged into the zone drawn above it", {-2, 0}, {2, 2.5f}, 1},
                      ZoneCase{"picture dragged into a zone drawn below it", {-2, 0}, {-2, 2.5f}, 0},
                      ZoneCase{"finger slides past the zones", {0, -1}, {0, 1}, 0}),
    [](const auto& info) { return std::to_string(info.index); });

// No button is pressed here. Each fed position gets a frame of its own, since two fed in one frame
// could hide an entry or an exit.
TEST_F(DragTest, EveryEntryOfTheHoveringMouseBroadcastsAndLeavingSaysNothing) {
  engine::Input::FeedMouseMove(Screen(2, 1));
  tw.Frames(1);
  engine::Input::FeedMouseMove(Screen(2, 2.5f));
  tw.Frames(1);
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange"), 1);
  engine::Input::FeedMouseMove(Screen(2, 1));
  tw.Frames(1);
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange"), 1);
  engine::Input::FeedMouseMove(Screen(2.5f, 2.6f));
  tw.Frames(1);
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange"), 2);
}

TEST_F(DragTest, MarkersAndSortingZonesCarryWhatTheTemplateSays) {
  auto* target = Get<Velmora::DragEnd>("DragBoard/Canvas/Target");
  EXPECT_TRUE(target->IsSource());
  target->SetIsSource(false);
  EXPECT_FALSE(target->isSource);

  auto* zone = Get<ZoneProbe>("DragBoard/Canvas/SortZone");
  EXPECT_EQ(zone->Type(), Velmora::DragEndType::Rugby);
  // The base's pointer handlers take a tap on the zone and do nothing with it.
  tw.Tap(Screen(-2.5f, -3));
  EXPECT_EQ(zone->checks, 0);
  zone->Check();
  EXPECT_EQ(zone->checks, 1);
  EXPECT_EQ(int(Velmora::DragEndType::Football), 0);
  EXPECT_EQ(int(Velmora::DragEndType::Rugby), 1);
  // Count stands last, so its value is the number of kinds before it; a new kind placed ahead of
  // it changes this number.
  EXPECT_EQ(int(Velmora::DragEndType::Count), 2);
}

// Each drag converts the pointer through the camera its behaviour names: the picture through the
// camera that sees the pointer now (enter), the mark window through the one that saw the press.
TEST_F(PuzzleTest, EachDragConvertsThroughTheCameraItsBehaviourNames) {
  Load("TwoCameras");
  tw.Down({120, 480});
  tw.Move({140, 480});
  tw.Move({300, 480});
  // The drag began at pixel 140, 0.2 units right of the centre, so pixel 300, world x -0.2, puts
  // the centre at -0.4.
  EXPECT_TRUE(Near(WorldOf("TwoCameras/Canvas/Piece"), {-0.4f, 0}));
  tw.Move({500, 480});  // over the veil: the side camera sees the pointer
  // Pixel 500 is x 1.8 for the first camera and 2.8 for the side camera one unit further right;
  // less the held 0.2 that makes 2.6.
  EXPECT_TRUE(Near(WorldOf("TwoCameras/Canvas/Piece"), {1.8f + 1 - 0.2f, 0}));
  tw.Up({500, 480});

  tw.Down({120, 180});
  tw.Move({140, 180});
  tw.Move({500, 180});
  // Still 1.8 at pixel 500, without the side camera's extra unit. The window also centres on the
  // finger, so no grab offset is taken off.
  EXPECT_TRUE(Near(WorldOf("TwoCameras/Canvas/Window"), {1.8f, -3}));
  tw.Up({500, 180});
}

TEST_F(PuzzleTest, AMarkWindowWhoseConversionFailsStaysWhereItWas) {
  Load("TwoCameras");
  tw.Down({120, 180});
  tw.Move({140, 180});
  // The first move already centred the window on pixel 140, so this is the place it has to keep.
  ASSERT_TRUE(Near(WorldOf("TwoCameras/Canvas/Window"), {-1.8f, -3}));
  // Without the camera of the press there is no ray to meet the window's plane.
  engine::Destroy(Find("TwoCameras/UI Camera"));
  tw.Frames(1);
  tw.Move({300, 180});
  tw.Move({350, 200});
  EXPECT_TRUE(Near(WorldOf("TwoCameras/Canvas/Window"), {-1.8f, -3}));
  // A failed conversion does not lock the window: dragging stays allowed.
  EXPECT_TRUE(Get<Velmora::MarkControl>("TwoCameras/Canvas/Window")->isDrage);
  tw.Up({350, 200});
}

}  // namespace
}  // namespace velmora::test
