// Level 6's pieces, driven by gestures: the edge thresholds on release and on zone entry, the slide
// to the end place, the steps counted by the level's controller, and the bought answer.
#include <gtest/gtest.h>

#include <ostream>

#include "puzzles/levels/DragControl_00006.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;
using engine::Vector3;
using Velmora::DragControl_00006;

namespace velmora::test::levels {
namespace {

constexpr const char* kA = "Board/Canvas/Holder/PieceA";

class DragControl_00006Test : public LevelScriptTest {
 protected:
  void SetUp() override { Load("Level00006"); }
  int steps() const { return Broadcasts("GameMainControlStepComplete"); }
  /// A piece lives under the holder once it has been dragged.
  Vector3 at(const char* name) const {
    engine::GameObject* held = Find("Board/Canvas")->transform()->Find(std::string("Holder/") + name)
                                   ? Find(std::string("Board/Canvas/Holder/") + name)
                                   : Find(std::string("Board/Canvas/") + name);
    return held->transform()->position();
  }
};

struct ReleaseCase {
  const char* name;
  const char* piece;
  Vector2 from, to;  // world units: the piece is moved by to - from
  bool arrives;
  float endX;  // where it rests
};

/// Names the case in test output.
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class DragControl_00006ReleaseTest : public DragControl_00006Test, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(DragControl_00006ReleaseTest, APieceArrivesOnlyWithinOneUnitOfItsSidesThreshold) {
  const ReleaseCase& c = GetParam();
  DragBy(c.from, c.to);
  EXPECT_EQ(steps(), c.arrives ? 1 : 0) << c.name;
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(at(c.piece), {c.endX, c.to.y})) << c.name;
  auto* piece = Find(std::string("Board/Canvas/Holder/") + c.piece)->GetComponent<DragControl_00006>();
  EXPECT_EQ(piece->isDrag, !c.arrives);
  EXPECT_FALSE(piece->isBegin);

  // A second drag moves a piece that has not arrived, and leaves an arrived one in its place.
  DragBy({c.endX, c.to.y}, {c.endX, c.to.y - 1});
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(at(c.piece), {c.endX, c.arrives ? c.to.y : c.to.y - 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, DragControl_00006ReleaseTest,
    ::testing::Values(ReleaseCase{"left, 0.5 from the threshold", "PieceA", {-1, 1}, {-3, 1}, true, -3},
                      ReleaseCase{"left, 1.5 from it", "PieceA", {-1, 1}, {-2, 1}, false, -2},
                      ReleaseCase{"left, 0.99 from it", "PieceA", {-1, 1}, {-2.51f, 1}, true, -3},
                      ReleaseCase{"left, 1.01 from it", "PieceA", {-1, 1}, {-2.49f, 1}, false, -2.49f},
                      ReleaseCase{"right, 0.99 from it", "PieceB", {1, -1}, {2.51f, -1}, true, 3},
                      ReleaseCase{"right, 1.01 from it", "PieceB", {1, -1}, {2.49f, -1}, false, 2.49f},
                      ReleaseCase{"right piece pushed left", "PieceB", {1, -1}, {-2.8f, -1}, true, -3}),
    [](const auto& info) { return std::to_string(info.index); });

struct UncoverCase {
  const char* name;
  Vector2 to;  // where piece A (from (-1, 1)) is let go; the sun covers x -1..0, y 0.5..1.5
  bool arrives;
  float endX;
};

void PrintTo(const UncoverCase& c, std::ostream* os) { *os << c.name; }

class DragControl_00006UncoverTest : public DragControl_00006Test, public ::testing::WithParamInterface<UncoverCase> {
 protected:
  void SetUp() override {
    Load("Level00006", {{R"({ "name": "Holder", "rect": { "size": [10, 10] } },)",
                         R"({ "name": "Holder", "rect": { "size": [10, 10] } },
                            { "name": "Sun", "rect": { "pos": [-50, 100], "size": [100, 100] } },)"},
                        {R"("newParent": "../Holder")", R"("newParent": "../Holder", "keepClear": "../Sun")"}});
  }
};

TEST_P(DragControl_00006UncoverTest, APieceLetGoClearOfWhatItHidesArrivesWhereverItIs) {
  const UncoverCase& c = GetParam();
  DragBy({-1, 1}, c.to);
  EXPECT_EQ(steps(), c.arrives ? 1 : 0);
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(at("PieceA"), {c.endX, c.to.y})) << "drifts out by its side's edge at its own height";
}

INSTANTIATE_TEST_SUITE_P(Sun, DragControl_00006UncoverTest,
                         ::testing::Values(UncoverCase{"pulled down below the sun", {-1, -0.2f}, true, -3},
                                           UncoverCase{"pulled down a little: still over it", {-1, 0.2f}, false, -1},
                                           UncoverCase{"pushed up a little: still over it", {-1, 1.4f}, false, -1},
                                           UncoverCase{"pushed right past it", {0.6f, 1}, true, 3}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(DragControl_00006Test, AZoneEntryDuringTheDragOfAPieceFarEnoughPlacesItThere) {
  Press({-1, 1});
  MoveTo({-1.2f, 1});
  MoveTo({-2.8f, 1});  // the piece at -2.6, past the threshold's reach, but not released
  EXPECT_EQ(steps(), 0);
  MoveTo({-2.8f, 3});  // the finger comes into the zone: the piece is tested where it is
  EXPECT_EQ(steps(), 1);
  MoveTo({-1, 3});
  Release({-1, 3});
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(WorldOf(kA), {-3, 1})) << "it slid to its end and no longer followed the finger";
  EXPECT_EQ(steps(), 1) << "the release of the drag that placed it reports nothing more";

  // Later gestures on the placed piece neither move it nor report.
  DragBy({-3, 1}, {-1, 1});
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(WorldOf(kA), {-3, 1}));
  EXPECT_EQ(steps(), 1);
}

TEST_F(DragControl_00006Test, AZoneEntryTooFarFromTheEdgeLeavesTheTestToTheRelease) {
  Press({-1, 1});
  MoveTo({-1.2f, 1});
  MoveTo({-2.0f, 2.0f});
  MoveTo({-2.5f, 3});  // into the zone with the piece 1.38 from the threshold
  EXPECT_EQ(steps(), 0);
  MoveTo({-3.0f, 3});  // inside the zone, far enough, but its entry is spent
  EXPECT_EQ(steps(), 0);
  Release({-3.0f, 3});
  EXPECT_EQ(steps(), 1);
}

TEST_F(DragControl_00006Test, ThePieceFollowsThroughTheEnterCameraWithoutCheckingTheConversion) {
  FindAny("Board/SideCanvas/Veil")->SetActive(true);
  tw.Frames(1);
  // Grabbed under the UI camera; over the veil the side camera (a unit to the right) sees the
  // finger, so the piece jumps a unit further than the finger went.
  Press({1, -1});
  MoveTo({1.12f, -1});
  MoveTo({1.5f, 0.2f});
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Holder/PieceB"), {1.38f, 0.2f}));
  MoveTo({1.7f, 1.0f});
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Holder/PieceB"), {2.58f, 1.0f}));
  Release({1.7f, 1.0f});
  EXPECT_EQ(steps(), 1) << "where the piece is, 0.92 from the threshold, not where the finger is";
}

TEST_F(DragControl_00006Test, AFingerSlidingIntoTheZoneWithoutAPieceReportsNothing) {
  Press({-2.6f, 1.5f});
  MoveTo({-2.6f, 2});
  MoveTo({-2.6f, 3});
  Release({-2.6f, 3});
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange"), 1);
  EXPECT_EQ(steps(), 0);
}

TEST_F(DragControl_00006Test, TheBoughtAnswerSlidesEachActivePieceToItsSideAndReportsAStepForEach) {
  Help();
  EXPECT_EQ(steps(), 2);
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/PieceA"), {-3, 1}));
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/PieceB"), {3, -1}));
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/PieceC"), {0, -3})) << "not an active piece";
  tw.Seconds(0.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1) << "two steps finish the level a second later";
}

TEST_F(DragControl_00006Test, APieceThatHadArrivedStillReportsForTheBoughtAnswer) {
  DragBy({-1, 1}, {-3, 1});
  ASSERT_EQ(steps(), 1);
  Help();
  EXPECT_EQ(steps(), 3);
  tw.Seconds(1.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

}  // namespace
}  // namespace velmora::test::levels
