// Level 11, driven by gestures: drops on the markers, the glide, tip, stream and return of the
// bottle, the characters' reactions and completion, the pouring zones, the bought answer, failures.
#include <gtest/gtest.h>

#include <ostream>

#include "framework/MsgCenter.h"
#include "puzzles/levels/BottleControl_00011.h"
#include "puzzles/levels/DragConreol_00011.h"
#include "puzzles/levels/DragEndRangeTest2.h"
#include "puzzles/levels/RoleControl_00011.h"
#include "puzzles/levels/WaterControl_00011.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;
using engine::Vector3;
using Velmora::DragConreol_00011;
using Velmora::RoleControl_00011;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MoveInDistance;
using Velmora::Messages::MsgCenter;

namespace velmora::test::levels {
namespace {

// Follows the bottle of level 11 through its whole cycle, with the standard timing as the
// yardstick. A hit sends a pour message, on which the bottle glides to the pouring spot in 0.2 s,
// tips for 2 s and makes a stream; that stream ends 2.2 s later with a message the characters
// react to, and the bottle then turns upright in 2 s and goes home in 1 s. The waits in the tests
// are sums of these parts. The bought answer uses a 1 s glide and must win over a drag or return
// in progress.
constexpr const char* kBottle = "Board/Canvas/Bottle";
constexpr const char* kLaugh = "Bolum 10- Monster laugh";
constexpr const char* kDisgust = "Bolum 10- disgusting";

class Level00011Test : public LevelScriptTest {
 protected:
  void SetUp() override { open(); }
  // Each edit is a pair of texts, the first replaced by the second in the level's template before
  // it is built. The faces are supplied before the frame that follows, and drag is looked up last,
  // because it belongs to the level just built.
  void open(const Edits& edits = {}) {
    GiveFaces(Build("Level00011", edits));
    tw.Frames(1);
    drag = Get<DragConreol_00011>(kBottle);
  }
  RoleControl_00011* role(const char* name) const {
    return Get<RoleControl_00011>(std::string("Board/Canvas/") + name);
  }
  std::string face(const char* name) const { return FaceOf(Find(std::string("Board/Canvas/") + name + "/Face")); }
  // The angle is not wrapped into 0..360: a bottle tipped to the right reads -90, which the zone
  // cases rely on.
  float tilt() const { return Find(kBottle)->transform()->eulerAngles().z; }
  int streams() const {
    int n = 0;
    // Counts the streams that exist now, by component and object name. A finished stream removes
    // itself, so a pour that is over shows up in the GameMainWaterOver count instead.
    for (auto* w : engine::GameObject::FindObjectsOfType<Velmora::WaterControl_00011>())
      if (w->name() == "Water_00011") ++n;
    return n;
  }
  int completes() const { return Broadcasts("GameMainControlComplete"); }
  /// Drags the bottle from its start by `by` (world units) and lets it go.
  void dropBy(Vector2 by) { DragBy({0, -3}, Vector2(0, -3) + by); }
  // Null until open() has run, which matters to the timing tests, as their set-up does not call
  // it.
  DragConreol_00011* drag = nullptr;
};

TEST_F(Level00011Test, ADropJustInsideTheRightMarkerPoursAndTheRightCharacterCompletesTheLevelOnce) {
  // The bottle goes from (0, -3) to (-2, -0.49); the marker is at (-2, 0.5), so the gap is 0.99,
  // inside the limit of 1.
  dropBy({-2, 2.51f});  // 0.99 below A's marker
  double dropped = Now();
  EXPECT_TRUE(tw.log().Logged("name: Marker"));
  EXPECT_TRUE(tw.log().Logged("isOver True"));
  // The message carries the tipping side and the pouring spot, which lies at y 3, above the marker
  // that was hit.
  EXPECT_EQ(spy.Count("msg", "GameMainDragEnterRange2 Left (-2, 3, 0)"), 1) << spy.Dump();
  EXPECT_FALSE(drag->IsDrag());
  EXPECT_TRUE(drag->IsMoveEnd());
  EXPECT_TRUE(role("RoleA")->IsEnter());
  EXPECT_TRUE(role("RoleA")->IsOver());

  tw.Seconds(0.21);
  EXPECT_TRUE(Near(WorldOf(kBottle), {-2, 3})) << "at the pouring spot in 0.2 s";
  // Now 1.21 s after the drop, about halfway through the tipping that runs from 0.2 s to 2.2 s;
  // the stream must not exist until it ends.
  tw.Seconds(1.0);
  EXPECT_GT(tilt(), 10);
  EXPECT_LT(tilt(), 89);
  EXPECT_EQ(streams(), 0);
  tw.Seconds(1.0);
  EXPECT_NEAR(tilt(), 90, 0.01f) << "tipped left";
  ASSERT_EQ(streams(), 1);
  engine::GameObject* stream = Find("Board/Canvas/Water_00011");
  EXPECT_TRUE(Near(stream->transform()->position(), {-2, 3}, 0.02f)) << "made where the bottle is";
  EXPECT_FLOAT_EQ(stream->GetComponent<Velmora::WaterControl_00011>()->moveY, 1.4f);

  // Waits to a point measured from the drop, so that rounding in the earlier waits does not add
  // up. The stream ends at about 0.2 + 2.0 + 2.2 = 4.4 s, between this check at 4.3 s and the next
  // at 4.45 s.
  tw.Seconds(dropped + 4.3 - Now());
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 0);
  tw.Seconds(0.15);
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 1);
  EXPECT_EQ(streams(), 0) << "the stream removes itself";
  EXPECT_EQ(completes(), 1);
  EXPECT_EQ(sounds.Count(kLaugh), 1);
  EXPECT_EQ(face("RoleA"), "skin1");
  EXPECT_EQ(face("RoleB"), "skin0") << "the others were not brought the bottle";

  tw.Seconds(2.05);
  EXPECT_NEAR(tilt(), 0, 0.01f) << "upright again";
  tw.Seconds(1.05);
  // The bottle is home about 7.5 s after the drop, and with its arrival the flags are reset so
  // that it can be dragged again.
  EXPECT_TRUE(Near(WorldOf(kBottle), {0, -3})) << "back where it started";
  EXPECT_TRUE(drag->IsDrag());
  EXPECT_FALSE(drag->IsBegin());
  EXPECT_FALSE(drag->IsMoveEnd()) << "a plain piece again: a later miss glides back";
  EXPECT_EQ(face("RoleA"), "skin1") << "the right character keeps laughing";
  EXPECT_EQ(completes(), 1);
}

TEST_F(Level00011Test, ADropOneHundredthTooFarGlidesBackAfterATenthOfASecond) {
  dropBy({-2, 2.49f});  // 1.01 below A's marker
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 0);
  EXPECT_FALSE(role("RoleA")->IsEnter());
  // The glide starts after 0.1 s, so at 0.08 s the bottle has not moved; at 0.38 s it is under
  // way, and at 0.63 s it is home.
  tw.Seconds(0.08);
  EXPECT_TRUE(Near(WorldOf(kBottle), {-2, -0.51f})) << "a short pause first";
  EXPECT_TRUE(drag->IsBegin());
  tw.Seconds(0.3);
  EXPECT_FALSE(Near(WorldOf(kBottle), {-2, -0.51f}));
  EXPECT_TRUE(drag->IsBegin()) << "no new drag while it glides back";
  tw.Seconds(0.25);
  EXPECT_TRUE(Near(WorldOf(kBottle), {0, -3}));
  EXPECT_TRUE(tw.log().Logged("向回移动"));
  EXPECT_TRUE(drag->IsDrag());
  EXPECT_FALSE(drag->IsBegin());
  EXPECT_FALSE(drag->IsMoveEnd());
}

// The comparison is strict: 1.0 misses and 0.9999 hits. Calling OnEndDrag directly avoids the
// rounding that screen coordinates and the drag's starting distance would bring in.
TEST_F(Level00011Test, ADropExactlyOneAwayFromAMarkerIsAMissAndJustInsideIsAHit) {
  // Placed, not dragged, so the distance is exactly what it says.
  const Vector3 marker = WorldOf("Board/Canvas/RoleA/Marker");
  engine::PointerEventData release;
  Find(kBottle)->transform()->SetPosition(marker - Vector3(0, 1, 0));
  drag->OnEndDrag(release);
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 0) << "exactly 1.0 away";
  EXPECT_FALSE(role("RoleA")->IsEnter());
  tw.Frames(1);
  // Clears the flag so that the second drop does not depend on what the first one left behind.
  drag->SetIsMoveEnd(false);
  Find(kBottle)->transform()->SetPosition(marker - Vector3(0, 0.9999f, 0));
  drag->OnEndDrag(release);
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 1) << "just inside";
}

TEST_F(Level00011Test, TheBottleHeldAnywhereFromTheMarkerUpToItsPouringSpotPoursThere) {
  struct Case {
    const char* what;
    Vector2 by;  // from the bottle's start (0, -3); A's marker is at (-2, 0.5), its pouring spot at (-2, 3)
    int pours;
  };
  const Case cases[] = {
      {"on the marker", {-2, 3.5f}, 1},
      {"halfway up, 0.9 to the side", {-2.9f, 5.25f}, 1},
      {"at the pouring spot", {-2, 6}, 1},
      {"0.99 above the pouring spot", {-2, 6.99f}, 1},
      {"1.01 above the pouring spot", {-2, 7.01f}, 0},
      {"halfway up, 1.01 to the side", {-3.01f, 5.25f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector3 marker = WorldOf("Board/Canvas/RoleA/Marker");
    ASSERT_TRUE(Near(marker, {-2, 0.5f}));
    engine::PointerEventData release;
    // The trace keeps counting across the cases, so each one is judged by the difference it makes.
    int before = Broadcasts("GameMainDragEnterRange2");
    drag->SetIsMoveEnd(false);
    // Position and drop follow each other without a frame between them, so a glide left over from
    // the previous case cannot shift the bottle first.
    Find(kBottle)->transform()->SetPosition(Vector3(0, -3, 0) + Vector3(c.by));
    drag->OnEndDrag(release);
    EXPECT_EQ(Broadcasts("GameMainDragEnterRange2") - before, c.pours);
    tw.Frames(1);
  }
}

TEST_F(Level00011Test, ADropNearTwoMarkersHandlesBothEachWithAPourOfItsOwn) {
  // The bottle ends at (0.75, 0.5), midway between markers at x 0 and x 1.5. The search does not
  // stop at the first match: both characters are flagged and both send a pour message.
  dropBy({0.75f, 3.5f});  // 0.75 from B's marker and from C's
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 2);
  EXPECT_TRUE(role("RoleB")->IsEnter());
  EXPECT_TRUE(role("RoleC")->IsEnter());
  EXPECT_FALSE(role("RoleA")->IsEnter());
  tw.Seconds(2.25);
  // Each of the two messages leads to its own stream, and later to its own end message.
  EXPECT_EQ(streams(), 2);
  tw.Seconds(2.3);
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 2);
  EXPECT_EQ(completes(), 0) << "neither is the right character";
  EXPECT_EQ(sounds.Count(kDisgust), 1) << "the sound does not restart while it plays";
}

TEST_F(Level00011Test, WaterOnAWrongCharacterShowsDisgustForTwoSecondsAndTheBottleCanBeDraggedAgain) {
  dropBy({0, 3.2f});  // 0.3 below B's marker
  // Just past the 4.4 s at which the stream ends, so the reaction is there but its 2 s have hardly
  // begun.
  tw.Seconds(4.5);
  ASSERT_EQ(Broadcasts("GameMainWaterOver"), 1);
  EXPECT_EQ(sounds.Count(kDisgust), 1);
  EXPECT_EQ(face("RoleB"), "skin1");
  EXPECT_EQ(completes(), 0);
  EXPECT_TRUE(tw.log().Logged("倒水结束通知，收到 False"));
  tw.Seconds(2.05);
  EXPECT_EQ(face("RoleB"), "skin0") << "the first face comes back after 2 s";
  tw.Seconds(1.1);
  ASSERT_TRUE(Near(WorldOf(kBottle), {0, -3}));

  // Dragged again, it follows the finger.
  Press({0, -3});
  // The first 0.12 starts the drag and remains as the distance between finger and bottle: the
  // finger at (1.12, -2) puts the bottle at (1, -2).
  MoveTo({0.12f, -3});
  MoveTo({1.12f, -2});
  EXPECT_TRUE(Near(WorldOf(kBottle), {1, -2}));
  Release({1.12f, -2});
}

TEST_F(Level00011Test, WaterPouredTwiceOnTheRightCharacterCompletesTheLevelOnce) {
  dropBy({-2, 3.2f});
  // Long enough for the full cycle of about 7.4 s; a second drop any earlier would meet a bottle
  // that is still busy.
  tw.Seconds(7.6);
  ASSERT_TRUE(Near(WorldOf(kBottle), {0, -3}));
  dropBy({-2, 3.2f});
  tw.Seconds(4.6);
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 2);
  EXPECT_EQ(completes(), 1);
}

// Unlike a drop, the bought answer marks all three characters as right, so each reports the
// completion when the water ends: three broadcasts from a single stream. The bottle takes 1 s to
// reach (-2, 1), below the spot that a drop uses, and then tips and pours as usual.
TEST_F(Level00011Test, TheBoughtAnswerPoursAboveTheRightMarkerAndEveryCharacterCompletesOnce) {
  Help();
  EXPECT_TRUE(role("RoleB")->IsOver());
  tw.Seconds(1.02);
  EXPECT_TRUE(Near(WorldOf(kBottle), {-2, 1}));
  tw.Seconds(2.0);
  EXPECT_NEAR(tilt(), 90, 0.01f);
  EXPECT_EQ(streams(), 1);
  tw.Seconds(2.25);
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 1);
  EXPECT_EQ(completes(), 3) << "one report per character";
  EXPECT_EQ(face("RoleA"), "skin1");
  EXPECT_EQ(face("RoleC"), "skin1");
  // More than 12 s have now passed since the answer, about twice the time after which a flag set
  // by a drop wears off.
  tw.Seconds(7);
  EXPECT_TRUE(role("RoleB")->IsEnter()) << "the bought answer's flags are not reset";
}

TEST_F(Level00011Test, ADropOnAMarkerWhileTheBottleGlidesBackPoursAtThePouringSpot) {
  dropBy({-3.01f, 3.5f});  // 1.01 left of A's marker: a miss
  // The pause of 0.1 s is over and the glide has just begun. Its way home leads down and to the
  // right, which first brings the bottle closer to the marker than the 1.01 at which it was let
  // go.
  tw.Seconds(0.12);
  Vector3 gliding = WorldOf(kBottle);
  Press({gliding.x, gliding.y});
  MoveTo({gliding.x + 0.12f, gliding.y});
  Release({gliding.x + 0.12f, gliding.y});
  ASSERT_EQ(Broadcasts("GameMainDragEnterRange2"), 1) << "the gliding bottle passed within reach of A's marker";
  // Had the glide home still been running, it would have finished by now and carried the bottle to
  // its start.
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(WorldOf(kBottle), {-2, 3})) << "at the pouring spot, not back home";
  tw.Seconds(1.7);
  EXPECT_EQ(streams(), 1);
}

// A finished pour has to clear the move-end flag, since a bottle that still carries it does not
// glide back from a miss.
TEST_F(Level00011Test, AfterAPourAMissGlidesBackAndTheBottleCanBeDraggedAgain) {
  dropBy({0, 3.2f});  // B, a wrong character
  tw.Seconds(7.6);
  ASSERT_TRUE(Near(WorldOf(kBottle), {0, -3}));
  dropBy({-2, 2.49f});  // a miss
  tw.Seconds(0.7);
  EXPECT_TRUE(Near(WorldOf(kBottle), {0, -3})) << "glided back";
  EXPECT_FALSE(drag->IsBegin());
  EXPECT_TRUE(drag->IsDrag());
}

TEST_F(Level00011Test, TheBoughtAnswerWhileTheBottleIsHeldTakesItFromTheFingerAndPoursOnce) {
  Press({0, -3});
  MoveTo({0.12f, -3});
  MoveTo({0.5f, -1});
  Help();
  MoveTo({0, 1});
  tw.Seconds(0.5);
  MoveTo({0, 3.2f});  // over B's marker
  Release({0, 3.2f});
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 0) << "the release is no drop";
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(WorldOf(kBottle), {-2, 1})) << "the finger did not pull it away";
  tw.Seconds(5);
  // A pour is either still running or has ended, so the sum counts each pour once whatever its
  // stage; a second pour would make it 2.
  EXPECT_EQ(streams() + Broadcasts("GameMainWaterOver"), 1) << "one pour";
  EXPECT_EQ(completes(), 3);
}

TEST_F(Level00011Test, TheBoughtAnswerWhileTheBottleTurnsUprightPoursAtTheAnswersPlaceAndKeepsTheBottle) {
  dropBy({0, 3.2f});  // B, a wrong character
  tw.Seconds(4.5);
  ASSERT_EQ(Broadcasts("GameMainWaterOver"), 1);
  tw.Seconds(1.5);  // the turn upright has half a second to go; the way home follows it
  // Guards the timing: if the bottle were already upright, the test would no longer catch the
  // answer in the middle of the turn.
  ASSERT_GT(tilt(), 1);
  Help();
  // This wait spans the moment at which the journey home would have begun, so a return that had
  // not been cancelled would show in the position and in IsDrag.
  tw.Seconds(1.02);
  EXPECT_TRUE(Near(WorldOf(kBottle), {-2, 1})) << "at the answer's place, not on the way home";
  EXPECT_FALSE(drag->IsDrag()) << "the way home did not hand the bottle back to the finger";

  // Mid-pour the finger cannot take the bottle away.
  tw.Seconds(2.1);
  ASSERT_EQ(streams(), 1);
  Press({-2, 1});
  MoveTo({-1.88f, 1});
  MoveTo({1, -2});
  EXPECT_TRUE(Near(WorldOf(kBottle), {-2, 1}));
  Release({1, -2});
  EXPECT_NEAR(Find("Board/Canvas/Water_00011")->transform()->position().x, -2, 0.02f)
      << "the stream runs from the answer's place";
  tw.Seconds(2.3);
  EXPECT_EQ(completes(), 3);
}

class Level00011TimingTest : public Level00011Test {
 protected:
  // Left empty on purpose: each timing test calls open() itself with the edits it needs, because
  // the timings and names are read from the template.
  void SetUp() override {}
};

TEST_F(Level00011TimingTest, ACharacterReactsOnlyWhenTheBottleWasBroughtWithinTheLastSixSeconds) {
  // Tipping for 4 s makes the stream end 6.4 s after the drop: too late for the face and the laugh,
  // not for the completion (which does not look at the recent visit).
  open({{"\"rotateTime\": 2.0", "\"rotateTime\": 4.0"}});
  dropBy({-2, 3.2f});
  // At 6.1 s the visit flag, set at the drop, has worn off, while the stream has about 0.3 s to
  // run.
  tw.Seconds(6.1);
  EXPECT_FALSE(role("RoleA")->IsEnter());
  tw.Seconds(0.4);
  ASSERT_EQ(Broadcasts("GameMainWaterOver"), 1);
  EXPECT_EQ(completes(), 1);
  EXPECT_EQ(sounds.Count(kLaugh), 0);
  // Face and laugh therefore come from separate steps: the laugh needs the recent visit, while the
  // completion sets the face by itself.
  EXPECT_EQ(face("RoleA"), "skin1") << "the completion itself shows the right character's second face";
  EXPECT_EQ(face("RoleB"), "skin0");
}

TEST_F(Level00011TimingTest, TheStreamAnnouncesItsEndTwoTenthsAfterItHasRun) {
  open({{"\"rotateTime\": 2.0", "\"rotateTime\": 0.5"}});
  dropBy({-2, 3.2f});
  double dropped = Now();
  while (streams() == 0 && Now() - dropped < 2) tw.Frames(1);
  // The loop above gives up after 2 s, so a stream that never appears fails here instead of
  // hanging the test.
  ASSERT_EQ(streams(), 1);
  double made = Now();
  // The frame in which the stream appears is the reference for the checks below, which keeps them
  // independent of the glide and the tipping.
  EXPECT_NEAR(made - dropped, 0.2 + 0.5, 0.05) << "made once the bottle has tipped";
  engine::Transform* stream = Find("Board/Canvas/Water_00011")->transform();
  EXPECT_LT(stream->localScale().x, 0.2f);
  // Shortly before 2 s the stream has practically finished growing and falling, and from y 3 it is
  // down to about 1.6. Its end message follows at about 2.2 s, after a pause of two tenths.
  tw.Seconds(1.95);
  // Made at the pouring spot (y 3), it comes down by half its sprite's height.
  EXPECT_NEAR(stream->position().y, 3 - 1.4f, 0.01f);
  EXPECT_NEAR(stream->localScale().x, 1.0f, 0.01f);
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 0);
  tw.Seconds(0.3);
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 1);
  EXPECT_NEAR(FirstBroadcast("GameMainWaterOver") - made, 2.2, 0.04);
}

TEST_F(Level00011TimingTest, WithoutAStreamNameTheBottleStaysWhereItWasDroppedFlaggedAsPouring) {
  open({{"\"animationAfterEffectName\": \"Water_00011\"", "\"animationAfterEffectName\": \"\""}});
  dropBy({-2, 3.2f});
  tw.Seconds(6);
  EXPECT_TRUE(tw.log().Logged("没有指定后续的动画"));
  // The bottle is still at -3 + 3.2 = 0.2, so without a stream name even the glide to the pouring
  // spot at y 3 is left out.
  EXPECT_TRUE(Near(WorldOf(kBottle), {-2, 0.2f}));
  EXPECT_FALSE(drag->IsDrag());
  // These flags persist: the sequence that would reset them never starts, so the bottle cannot be
  // dragged again.
  EXPECT_TRUE(drag->IsMoveEnd());
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 0);
}

TEST_F(Level00011TimingTest, AMissingStreamTemplateLeavesTheBottleTipped) {
  open({{"\"animationAfterEffectName\": \"Water_00011\"", "\"animationAfterEffectName\": \"NoSuchStream\""}});
  dropBy({-2, 3.2f});
  tw.Seconds(6);
  EXPECT_TRUE(tw.log().Logged("goEffect is null"));
  // The template is looked up after the tipping, so unlike with an empty name the bottle glides
  // and tips first. Turning upright depends on a stream's end, which never comes here.
  EXPECT_NEAR(tilt(), 90, 0.01f);
  EXPECT_EQ(streams(), 0);
  EXPECT_EQ(Broadcasts("GameMainWaterOver"), 0);
}

TEST_F(Level00011TimingTest, AStreamNameThatLeavesTheResourcesIsRefusedAndTheBottleStaysTipped) {
  open({{"\"animationAfterEffectName\": \"Water_00011\"", "\"animationAfterEffectName\": \"../Levels/Level00001\""}});
  dropBy({-2, 3.2f});
  // Tipping ends at about 2.2 s, so by now the stream has been asked for. A name that climbs out
  // of the folder is handled like one that is not found.
  tw.Seconds(3);
  EXPECT_TRUE(tw.log().Logged("goEffect is null"));
  EXPECT_EQ(streams(), 0);
}

TEST_F(Level00011Test, ThePourMessageWithoutADragInProgressIsIgnored) {
  // Sends by hand the same message that a hit on A's marker would send. The bottle listens to it
  // but acts on it when a drag is in progress, which is not the case here.
  MsgCenter::Broadcast(MessageEventType::GameMainDragEnterRange2, MoveInDistance::Left, Vector3(-2, 3, 0));
  tw.Seconds(2.5);
  EXPECT_TRUE(Near(WorldOf(kBottle), {0, -3}));
  EXPECT_EQ(streams(), 0);
  EXPECT_TRUE(drag->IsDrag());
}

struct ZoneCase {
  const char* name;
  const char* role;
  Vector2 zone;  // world centre of the zone
  float tiltTo;  // Left tips to +90, Right to -90
  bool isOver;
};

/// Names the case in test output.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class Level00011ZoneTest : public Level00011Test, public ::testing::WithParamInterface<ZoneCase> {};

// A zone reacts when the finger enters it, without a release. The side it lies on, seen from its
// character's centre, decides the tipping direction: A's zone at x -1.5 is right of A, so the
// bottle tips to -90.
TEST_P(Level00011ZoneTest, TheBottleDraggedOverAZonePoursThereFromTheSideItCameFrom) {
  const ZoneCase& c = GetParam();
  Press({0, -3});
  MoveTo({0, -2.88f});
  // Stops one unit below the zone first, so that the next move is a clear entry from outside.
  MoveTo({c.zone.x, c.zone.y - 1});
  MoveTo({c.zone.x, c.zone.y});  // into the zone, which is drawn above the bottle
  EXPECT_TRUE(tw.log().Logged("拖入 "));
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 1) << c.name;
  EXPECT_TRUE(role(c.role)->IsEnter());
  EXPECT_EQ(role(c.role)->IsOver(), c.isOver);
  EXPECT_FALSE(drag->IsDrag()) << "the bottle stops following";
  // The finger moves on while the bottle glides; the bottle must end at the zone's centre and not
  // under the finger.
  MoveTo({c.zone.x, c.zone.y + 1});
  tw.Seconds(0.25);
  EXPECT_TRUE(Near(WorldOf(kBottle), {c.zone.x, c.zone.y})) << "it glided to the zone";
  // Let go there, the bottle is more than 1.0 from every marker: the drop adds no pour.
  Release({c.zone.x, c.zone.y + 1});
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 1);
  tw.Seconds(2.0);
  EXPECT_NEAR(tilt(), c.tiltTo, 0.01f);
  tw.Seconds(2.3);
  // Both zones pour, but the level completes for the right character alone.
  EXPECT_EQ(completes(), c.isOver ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, Level00011ZoneTest,
    ::testing::Values(ZoneCase{"A's zone lies right of A's centre: from the right", "RoleA", {-1.5f, 2}, -90, true},
                      ZoneCase{"C's zone lies left of C's centre: from the left", "RoleC", {1.5f, 2}, 90, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(Level00011Test, AFingerOverAZoneWithoutTheBottleOnlyLogs) {
  Press({1.5f, 1.0f});
  MoveTo({1.5f, 1.5f});
  MoveTo({1.5f, 2});
  Release({1.5f, 2});
  // The zone logs the entry before it looks for a bottle, so the log line by itself does not mean
  // that a pour has started.
  EXPECT_TRUE(tw.log().Logged("拖入 "));
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 0);
  EXPECT_FALSE(role("RoleC")->IsEnter());
}

TEST_F(Level00011Test, AZoneWhoseClaimIsTakenByAnotherIdRefusesTheBottle) {
  // The message carries an id, and a zone with another id closes itself: C's isEnter turns false
  // while A's stays true. A closed zone then ignores the bottle, which goes on following the
  // finger.
  MsgCenter::Broadcast(MessageEventType::GameMainDragEnterRange3, 1);
  EXPECT_FALSE(Get<Velmora::DragEndRangeTest2>("Board/Canvas/RoleC/Zone")->isEnter);
  EXPECT_TRUE(Get<Velmora::DragEndRangeTest2>("Board/Canvas/RoleA/Zone")->isEnter) << "its own id";
  Press({0, -3});
  MoveTo({0, -2.88f});
  MoveTo({1.5f, 1});
  MoveTo({1.5f, 2});
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 0);
  EXPECT_TRUE(drag->IsDrag());
  Release({1.5f, 2});
}

TEST_F(Level00011Test, TheContactLoggersWriteTheBottlesTriggerContacts) {
  // Up through the logger's trigger below B, then into C's zone.
  Press({0, -3});
  MoveTo({0, -2.88f});
  MoveTo({0, -1.6f});
  // Gives the contact check frames to run in, since moving the finger alone does not produce the
  // trigger's log line.
  tw.Frames(2);
  EXPECT_EQ(tw.log().Count("collision Bottle"), 1) << tw.log().Dump();
  MoveTo({1.5f, 1.3f});  // the bottle's top in C's zone, the finger still below it
  tw.Frames(2);
  EXPECT_EQ(tw.log().Count("collision Bottle"), 2);
  // Touching a zone with the bottle's body writes to the log and nothing more; a pour needs the
  // finger itself inside the zone.
  EXPECT_EQ(Broadcasts("GameMainDragEnterRange2"), 0);
  Release({1.5f, 1.3f});
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

TEST_F(Level00011Test, TheRecentVisitLastsSixSecondsToTheFrame) {
  RoleControl_00011* b = role("RoleB");
  b->SetIsEnter(true);
  // At 60 frames a second, 6.0 s is 360 frames: after 359 the flag still stands, and the next
  // frame clears it.
  tw.Frames(359);
  EXPECT_TRUE(b->IsEnter()) << "a frame before 6.0 s";
  tw.Frames(1);
  EXPECT_FALSE(b->IsEnter()) << "at 6.0 s";
}

// Setting the flag again does not extend it. The flags are set at 0 s and 3 s, and at 6.05 s the
// first one's reset has already cleared it, although the second was set 3.05 s ago.
TEST_F(Level00011Test, TheRecentVisitWearsOffSixSecondsAfterEachFlag) {
  RoleControl_00011* b = role("RoleB");
  b->SetIsEnter(true);
  tw.Seconds(3);
  b->SetIsEnter(true);
  tw.Seconds(3.05);
  EXPECT_FALSE(b->IsEnter()) << "the first flag's reset runs 6 s after it, whatever came since";
}

}  // namespace
}  // namespace velmora::test::levels
