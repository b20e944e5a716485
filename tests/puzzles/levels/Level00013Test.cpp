// Level 13's sorting, driven by gestures: zone lists kept on every release, the 1.3 reach, the kind
// that goes first, completion when each zone holds one kind and every ball is placed.
#include <gtest/gtest.h>

#include <ostream>

#include "flow/LevelControl_00013.h"
#include "framework/MsgCenter.h"
#include "puzzles/levels/DragControl_00013.h"
#include "puzzles/levels/MoveEndRangeControl_00013.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;
using engine::Vector3;
using Velmora::DragControl_00013;
using Velmora::DragEndType;
using Velmora::MoveEndRangeControl_00013;

namespace velmora::test::levels {
namespace {

constexpr const char* kSettle = "Bolum 3- yerine yerlesme sesi";

class Level00013Test : public LevelScriptTest {
 protected:
  // Load runs one frame after building, so the balls and zones have been through Start before the
  // first drag.
  void SetUp() override { Load("Level00013"); }
  MoveEndRangeControl_00013* zone(const char* name) const {
    return Get<MoveEndRangeControl_00013>(std::string("Board/Canvas/") + name);
  }
  /// Drags a ball from where it lies to `to` (world units).
  void put(const char* ball, Vector2 to) {
    // The start is read afresh on each call, because earlier drops and slides have moved the ball.
    // DragBy shifts it by `to` minus that start, so its centre ends on `to`: F1 lying at (-2.1,
    // -2) and put at (-1.5, -1.3) travels (0.6, 0.7).
    Vector3 at = WorldOf(std::string("Board/Canvas/") + ball);
    DragBy(at.xy(), to);
  }
  int completes() const { return Broadcasts("GameMainControlComplete"); }
};

// The drop order matters. F1 goes first and settles which kind belongs to which zone; R2 goes
// last, because completion is announced by the drop that leaves all four balls sorted. Until then
// ZoneA lists two balls and ZoneB one.
TEST_F(Level00013Test, TheFourthBallPutInPlaceCompletesTheLevelWithEachZoneHoldingOneKind) {
  put("F1", {-2.1f, -2});
  EXPECT_EQ(zone("ZoneA")->Type(), DragEndType::Football) << "the first ball in sets the kinds";
  EXPECT_EQ(zone("ZoneB")->Type(), DragEndType::Rugby);
  EXPECT_EQ(Get<DragControl_00013>("Board/Canvas/F1")->endType, DragEndType::Football);
  put("R1", {0.9f, -2});
  put("F2", {-0.9f, -2});
  EXPECT_EQ(zone("ZoneA")->arrDragCount(), 2);
  EXPECT_EQ(zone("ZoneB")->arrDragCount(), 1);
  EXPECT_EQ(completes(), 0);
  put("R2", {2.1f, -2});
  EXPECT_EQ(completes(), 1);
  EXPECT_TRUE(Get<DragControl_00013>("Board/Canvas/R2")->isPass);
  EXPECT_FALSE(Get<DragControl_00013>("Board/Canvas/F1")->isPass) << "the ball whose drop completed announces";

  // Balls stay draggable afterwards; dropping the same ball again in its zone announces nothing more.
  put("R2", {1.5f, -1.3f});
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/R2"), {1.5f, -1.3f}));
  EXPECT_EQ(zone("ZoneB")->arrDragCount(), 2);
  // The count runs over the whole test, so 1 means that the second drop of R2 added no broadcast.
  EXPECT_EQ(completes(), 1);
}

class Level00013SlotTest : public Level00013Test {
 protected:
  // Only ZoneA gets places, since the first edit matches the zone whose `other` is ZoneB. Fixture
  // positions are 100 to a world unit: SlotA0 at (-190, -180) lies at (-1.9, -1.8), SlotA1 at
  // (-1.1, -1.8). The test fails if the fixture no longer contains one of the replaced texts.
  void SetUp() override {
    Load("Level00013",
         {{R"("other": "../ZoneB" })", R"("other": "../ZoneB", "slots": ["../SlotA0", "../SlotA1"] })"},
          {R"({ "name": "F1",)", R"({ "name": "SlotA0", "rect": { "pos": [-190, -180], "size": [10, 10] } },
                                 { "name": "SlotA1", "rect": { "pos": [-110, -180], "size": [10, 10] } },
                                 { "name": "F1",)"},
          {R"("dragEndType": 0 })", R"("dragEndType": 0, "mixedSoundName": "wrongAnswer" })"},
          {R"("dragEndType": 1 })", R"("dragEndType": 1, "mixedSoundName": "wrongAnswer" })"}});
  }
};

// Places follow the order of the zone's list, not the spot of the drop. F2 is second and gets
// SlotA1; once F1 is off the list F2 is first and moves to SlotA0. The 0.3 s waits let the balls
// reach their places before positions are read.
TEST_F(Level00013SlotTest, BallsLetGoOnEachOtherSettleSideBySideInTheirZonesPlaces) {
  put("F1", {-1.5f, -2});
  put("F2", {-1.45f, -2.05f});  // right on top of the first
  tw.Seconds(0.3);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/F1"), {-1.9f, -1.8f})) << "the first in takes the first place";
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/F2"), {-1.1f, -1.8f}));
  // Taken out, the first leaves its place to the one still there.
  put("F1", {0, 1});
  tw.Seconds(0.3);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/F2"), {-1.9f, -1.8f}));
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/F1"), {0, 1})) << "outside the zones a ball stays where it is let go";
  EXPECT_EQ(sounds.Count("wrongAnswer"), 0);
}

TEST_F(Level00013SlotTest, ABallPutInWithTheOtherKindShakesAndStaysThereAsTheSortingDecides) {
  put("F1", {-1.5f, -2});
  put("R1", {-1.5f, -2});
  EXPECT_EQ(sounds.Count("wrongAnswer"), 1);
  // The angle is sampled during the shake and again at 0.5 s; the later reading alone would also
  // pass if the ball had never moved.
  tw.Seconds(0.1);
  EXPECT_GT(std::abs(Find("Board/Canvas/R1")->transform()->localEulerAngles().z), 1.0f) << "it shakes";
  tw.Seconds(0.4);
  EXPECT_NEAR(Find("Board/Canvas/R1")->transform()->localEulerAngles().z, 0, 1e-3f);
  EXPECT_EQ(zone("ZoneA")->arrDragCount(), 2) << "it is in the basket all the same";
  // F2 matches ZoneA's kind, yet the sound plays, because the zone's whole content is judged and
  // R1 is still in it.
  put("F2", {-1.5f, -2});
  EXPECT_EQ(sounds.Count("wrongAnswer"), 2) << "the basket is still mixed";
  // With R1 gone ZoneA holds F1 and F2 only, so neither this drop nor R2's meets a mixed zone.
  put("R1", {1.5f, -2});
  put("R2", {1.5f, -2});
  EXPECT_EQ(sounds.Count("wrongAnswer"), 2);
  EXPECT_EQ(completes(), 1);
}

TEST_F(Level00013Test, ARugbyBallAmongTheFootballsHoldsCompletionBackUntilItIsMovedOut) {
  put("F1", {-2.1f, -2});
  put("F2", {-0.9f, -2});
  put("R1", {-1.5f, -1.3f});
  put("R2", {1.5f, -2});
  // All four balls are placed, three and one, so only the mix in ZoneA can be holding completion
  // back.
  EXPECT_EQ(zone("ZoneA")->arrDragCount() + zone("ZoneB")->arrDragCount(), 4);
  EXPECT_FALSE(zone("ZoneA")->isArrDragFull());
  EXPECT_EQ(completes(), 0);
  put("R1", {1.5f, -1.3f});
  EXPECT_EQ(zone("ZoneA")->arrDragCount(), 2);
  EXPECT_EQ(completes(), 1);
  EXPECT_TRUE(Get<DragControl_00013>("Board/Canvas/R1")->isPass);
}

// Both spots are in reach of ZoneA, 0.6 to its left and 0.7 above it, so the release is handled
// twice for one ball. A list that merely appended would count F1 twice.
TEST_F(Level00013Test, DroppingABallASecondTimeInTheSameZoneKeepsItListedOnce) {
  put("F1", {-2.1f, -2});
  put("F1", {-1.5f, -1.3f});
  EXPECT_EQ(zone("ZoneA")->arrDragCount(), 1);
  EXPECT_EQ(zone("ZoneB")->arrDragCount(), 0);
}

TEST_F(Level00013Test, EveryReleasePlaysTheSettlingSoundAlsoOutsideTheZones) {
  // This spot is about 2.55 from ZoneA's centre, well past the 1.3 reach.
  put("F1", {-2, 0.5f});
  EXPECT_EQ(sounds.Count(kSettle), 1);
  EXPECT_EQ(zone("ZoneA")->arrDragCount(), 0);
  tw.Seconds(0.3);
  put("F1", {-2.1f, -2});
  EXPECT_EQ(sounds.Count(kSettle), 2);
}

struct ReachCase {
  const char* name;
  Vector2 to;  // world units; ZoneA is at (-1.5, -2)
  // Also decides the expected endType: Football when listed, Count when no zone took the ball.
  bool listed;
};

/// Names the case in test output.
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class Level00013ReachTest : public Level00013Test, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(Level00013ReachTest, ABallIsListedOnlyStrictlyWithinOnePointThreeOfAZone) {
  const ReachCase& c = GetParam();
  put("F1", c.to);
  EXPECT_EQ(zone("ZoneA")->arrDragCount(), c.listed ? 1 : 0) << c.name;
  EXPECT_EQ(Get<DragControl_00013>("Board/Canvas/F1")->endType, c.listed ? DragEndType::Football : DragEndType::Count);
}

// The cases straddle the limit by 0.01 units, one screen pixel: from ZoneA's y of -2, 1.29 up is
// -0.71 and 1.31 up is -0.69. Tests are named by index because gtest allows no spaces or dots in
// such names.
INSTANTIATE_TEST_SUITE_P(Reach, Level00013ReachTest,
                         ::testing::Values(ReachCase{"1.29 above the zone", {-1.5f, -0.71f}, true},
                                           ReachCase{"1.31 above it", {-1.5f, -0.69f}, false},
                                           ReachCase{"1.29 to its left", {-2.79f, -2}, true},
                                           ReachCase{"1.31 to its left", {-2.81f, -2}, false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(Level00013Test, LeavingAZoneTakesTheBallOffItsList) {
  put("F1", {-2.1f, -2});
  ASSERT_EQ(zone("ZoneA")->arrDragCount(), 1);
  // A football entering ZoneB does not retype the zone; it is F1's endType that changes.
  put("F1", {1.5f, -2});
  EXPECT_EQ(zone("ZoneA")->arrDragCount(), 0);
  EXPECT_EQ(zone("ZoneB")->arrDragCount(), 1);
  EXPECT_EQ(Get<DragControl_00013>("Board/Canvas/F1")->endType, DragEndType::Rugby)
      << "the ball takes the kind of the zone it went into, which the first drop made Rugby";
}

TEST_F(Level00013Test, ARetypeOfTheZonesWaitsForTheControllersFirstStep) {
  MoveEndRangeControl_00013* a = zone("ZoneA");
  a->SetTypeChange(DragEndType::Rugby);
  EXPECT_EQ(a->Type(), DragEndType::Football) << "no step counted yet";
  Velmora::Messages::MsgCenter::Broadcast(Velmora::Messages::MessageEventType::GameMainControlStepComplete);
  // The same call takes effect once a step has been broadcast, and ZoneB receives the opposite
  // kind although only ZoneA was asked.
  a->SetTypeChange(DragEndType::Rugby);
  EXPECT_EQ(a->Type(), DragEndType::Rugby);
  EXPECT_EQ(zone("ZoneB")->Type(), DragEndType::Football);
}

// Derives from LevelScriptTest directly, so no SetUp loads the unedited board before the test
// loads its own.
class Level00013WiringTest : public LevelScriptTest {};

TEST_F(Level00013WiringTest, AZoneListEntryWithoutASortingZoneIsAnErrorNamingIt) {
  // The pattern runs on into F2's entry to pin the edit to F1's list. R2 exists on the board but
  // is a ball, so the path resolves and the missing component is what gets reported, with its
  // index and full path.
  Load("Level00013",
       {{"\"arrEnd\": [\"../ZoneA\", \"../ZoneB\"], \"dragEndType\": 0 } ] },\n        { \"name\": \"F2\"",
         "\"arrEnd\": [\"../ZoneA\", \"../R2\"], \"dragEndType\": 0 } ] },\n        { \"name\": \"F2\""}});
  EXPECT_TRUE(
      tw.log().Logged("DragControl_00013 on Board/Canvas/F1: Start: arrEnd[1] (Board/Canvas/R2) carries no "
                      "MoveEndRangeControl_00013"));
}

}  // namespace
}  // namespace velmora::test::levels
