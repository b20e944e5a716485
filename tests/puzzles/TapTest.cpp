// Taps and presses: the correction spot, the quarter-turn knob, the tap and reveal bases and the
// diagnostic tap picture, driven by pointer gestures on the tap board.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "framework/Strings.h"
#include "puzzles/ClickPoint.h"
#include "puzzles/ImageClick_13.h"
#include "puzzles/PointCircle.h"
#include "screen/SpineBlinkPlayer1.h"
#include "tests/puzzles/PuzzleTest.h"

using engine::Vector2;
using engine::Vector3;

namespace velmora::test {
namespace {

// Plays pointer gestures on one board that holds a correction spot, a turning knob, a tap picture
// and a reveal picture. Set-up loads the board afresh for each test, and the helpers read the
// outcome from three sides: the objects' state, the sounds started and the step messages
// broadcast. Timed behaviour is checked just before and just after its expected moment. The bought
// answer reaches the spot and the knob together, so tests that use it count the steps of both.
class TapTest : public PuzzleTest {
 protected:
  void SetUp() override { Load("Spots"); }
  bool markShown() const { return Find("TapBoard/Canvas/Spot")->transform()->Find("Mark")->gameObject()->activeSelf(); }
  int steps() const { return Broadcasts("GameMainControlStepComplete"); }
  float knobAngle() const {
    // Wraps the angle into 0..360 so that equal turns compare equal: -90 gives 270, and 270 gives
    // 630 modulo 360, again 270. Adding 360 first matters because fmod keeps the sign of its first
    // argument.
    float z = std::fmod(Find("TapBoard/Canvas/Knob")->transform()->eulerAngles().z + 360.0f, 360.0f);
    return z;
  }
  // The face counts as changed when its skeleton wears the very skin object the player holds as
  // skin1; this compares identity, not names.
  bool secondFace() const {
    auto* player = Get<Velmora::SpineBlinkPlayer1>("TapBoard/Canvas/Face");
    return player->skeletonAnimation->skeleton()->skin() == player->skin1;
  }
};

struct TapCase {
  const char* name;
  Vector2 at;  // screen pixels; the spot covers x 70..170, y 630..730
  bool hits;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class SpotTapTest : public TapTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(SpotTapTest, ATapOnTheSpotShowsTheMarkAndReportsAStep) {
  const TapCase& c = GetParam();
  tw.Tap(c.at);
  EXPECT_EQ(markShown(), c.hits) << c.name;
  EXPECT_EQ(steps(), c.hits ? 1 : 0);
  EXPECT_EQ(sounds.Count("ding"), c.hits ? 1 : 0);
  engine::Color tint = Find("TapBoard/Canvas/Spot")->GetComponent<engine::Image>()->color;
  // A hit leaves the spot's picture opaque white. The equality with c.hits also requires the
  // fixture to start with some other tint, or the misses would fail.
  EXPECT_EQ(tint == engine::Color(1, 1, 1, 1), c.hits);
  EXPECT_EQ(tw.Active("TapBoard/Canvas/Spot/Balloon"), !c.hits) << "what the tap replaces goes with it";
}

// Each tested edge gets a pair of points one pixel either side of it: with the left edge at x 70,
// 71 hits and 69 misses. The edge pixel itself is left open.
INSTANTIATE_TEST_SUITE_P(Edges, SpotTapTest,
                         ::testing::Values(TapCase{"centre", {120, 680}, true},
                                           TapCase{"left edge, inside", {71, 680}, true},
                                           TapCase{"left edge, one pixel out", {69, 680}, false},
                                           TapCase{"bottom edge, inside", {120, 631}, true},
                                           TapCase{"bottom edge, one pixel out", {120, 629}, false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(TapTest, ASecondTapDoesNothingAndTheBoughtAnswerShowsTheMarkAgain) {
  tw.Tap({120, 680});
  tw.Seconds(0.5);
  tw.Tap({120, 680});
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(sounds.Count("ding"), 1);
  // The bought answer goes past the block on repeated taps: it plays the sound and reports again
  // although the mark is already shown.
  Help();
  EXPECT_EQ(steps(), 2) << "the answer reports one more step";
  EXPECT_EQ(sounds.Count("ding"), 2);
  EXPECT_TRUE(markShown());
}

TEST_F(TapTest, APressThatSlidesOffTheSpotIsNoTap) {
  // The release at x 320 is well beyond the spot's right edge at 170, so press and release do not
  // fall on the same picture.
  tw.Drag({120, 680}, {320, 680});
  EXPECT_FALSE(markShown());
  EXPECT_EQ(steps(), 0);
  EXPECT_FALSE(Get<Velmora::PointCircle>("TapBoard/Canvas/Spot")->isClickEnd);
}

TEST_F(TapTest, EachPressTurnsTheKnobAQuarterAndReportsAStepWhenTheTurnEnds) {
  Vector2 knob = Screen(2, 2);
  tw.Tap(knob);
  // The turn lasts about 2 s: nothing is reported at 1.9 s, and by 2.1 s the step, the final angle
  // and the face's second skin have all arrived together.
  tw.Seconds(1.9);
  EXPECT_EQ(steps(), 0);
  EXPECT_FALSE(secondFace());
  tw.Seconds(0.2);
  EXPECT_EQ(steps(), 1);
  EXPECT_NEAR(knobAngle(), 270, 0.01);
  EXPECT_TRUE(secondFace());

  // Already at its angle: a press still runs a (still) turn and reports when it ends.
  tw.Tap(knob);
  tw.Seconds(2.1);
  EXPECT_EQ(steps(), 2);
  // The angle is a fixed target, not an increment: a second press leaves the knob at 270 and does
  // not take it on to 180.
  EXPECT_NEAR(knobAngle(), 270, 0.01);
}

// The second press comes 1 s into the first turn and does not cancel it. The reports fall due
// about 2 s after each press, so one is in by 2.1 s and the other by 3.1 s.
TEST_F(TapTest, PressesDuringATurnEachReportWhenTheirOwnTurnEnds) {
  Vector2 knob = Screen(2, 2);
  tw.Tap(knob);
  tw.Seconds(1);
  tw.Tap(knob);
  tw.Seconds(1.1);
  EXPECT_EQ(steps(), 1);
  tw.Seconds(1);
  EXPECT_EQ(steps(), 2);
}

TEST_F(TapTest, TheBoughtAnswerTurnsTheKnob) {
  Help();
  tw.Seconds(2.1);
  EXPECT_NEAR(knobAngle(), 270, 0.01);
  EXPECT_TRUE(markShown()) << "the spot answers too";
  EXPECT_EQ(steps(), 2) << "one from the spot, one from the knob";
}

TEST_F(TapTest, ATapPictureGetsTheTapAndKeepsItsTemplateFields) {
  auto* picture = Get<TapProbe>("TapBoard/Canvas/Picture");
  EXPECT_EQ(picture->showObject.get(), Find("TapBoard/Canvas/Reveal")->transform());
  EXPECT_EQ(picture->showObjectSound, "ding");
  EXPECT_EQ(picture->color, engine::Color(1, 0, 0, 1));
  EXPECT_TRUE(picture->isSource);
  tw.Tap(Screen(-2, -2));
  EXPECT_EQ(picture->taps, 1);
  EXPECT_EQ(picture->lastTap, Screen(-2, -2));
  // Screen(-2.5, -2) is pixel (70, 280), the picture's left edge, so the point tapped is (69,
  // 280).
  tw.Tap(Screen(-2.5f, -2) - Vector2(1, 0));
  tw.Drag(Screen(-2, -2), Screen(-1, -2));
  EXPECT_EQ(picture->taps, 1) << "a miss by a pixel and a slide are no taps";
  // Calling ShowSource directly must not pass through pointClick, so the count stays at one.
  picture->ShowSource();
  EXPECT_EQ(picture->taps, 1);
}

struct RevealCase {
  bool isMove, isScale, isCDEffect;
  std::vector<std::string> ran;
};

void PrintTo(const RevealCase& c, std::ostream* os) {
  *os << "move " << c.isMove << ", scale " << c.isScale << ", fill " << c.isCDEffect;
}

class RevealTest : public TapTest, public ::testing::WithParamInterface<RevealCase> {};

// Sets all three switches on the loaded picture before the call, so the template's own values play
// no part. The probe's list shows both which reveal ran and that no second one followed it.
TEST_P(RevealTest, ExactlyTheRevealTheSwitchesChooseRuns) {
  const RevealCase& c = GetParam();
  auto* reveal = Get<RevealProbe>("TapBoard/Canvas/Reveal");
  reveal->isMove = c.isMove;
  reveal->isScale = c.isScale;
  reveal->isCDEffect = c.isCDEffect;
  reveal->RunAnimation();
  EXPECT_EQ(reveal->ran, c.ran);
}

// The rows spell out the precedence: move and scale together win over everything, either one alone
// wins over the fill, and the fill runs when both are off. With no switch set nothing runs.
INSTANTIATE_TEST_SUITE_P(
    Switches, RevealTest,
    ::testing::Values(RevealCase{true, true, false, {"moveAndScale"}}, RevealCase{true, true, true, {"moveAndScale"}},
                      RevealCase{true, false, true, {"move"}}, RevealCase{false, true, true, {"scale"}},
                      RevealCase{false, false, true, {"showByCDEffect"}}, RevealCase{false, false, false, {}}));

TEST_F(TapTest, ARevealPictureReadsItsTemplateOverItsDefaults) {
  auto* reveal = Get<RevealProbe>("TapBoard/Canvas/Reveal");
  EXPECT_EQ(reveal->moveEnd.get(), Find("TapBoard/Canvas/Spot")->transform());
  EXPECT_FLOAT_EQ(reveal->moveTime, 0.5f);
  EXPECT_TRUE(reveal->isMove);
  EXPECT_FALSE(reveal->isScale);
  EXPECT_FLOAT_EQ(reveal->scaleTime, 1.0f);
  EXPECT_FALSE(reveal->isCDEffect);
  EXPECT_FLOAT_EQ(reveal->cdTime, 2.0f);
}

// Uses the plain fixture class, not the tap one, because the board's text has to be changed before
// it is loaded.
TEST_F(PuzzleTest, TheDiagnosticPictureLogsTheTapThroughTheLastUICamera) {
  std::string text = FixtureText("Spots");
  const std::string canvas = R"({ "name": "Canvas",)";
  // A second camera of that name, after the first: the canvas keeps the first, the picture the last.
  text.insert(
      text.find(canvas),
      R"({ "name": "UI Camera", "position": [5, 0, -10], "components": [ { "type": "Camera", "orthographicSize": 4.8, "depth": -2 } ] },
    )");
  LoadText(text, "Spots.json");
  auto* probe = Get<Velmora::ImageClick_13>("TapBoard/Canvas/Probe13");
  ASSERT_TRUE(probe->uiCamera);
  EXPECT_FLOAT_EQ(probe->uiCamera->transform()->position().x, 5);
  Vector2 tap = Screen(0.2f, -4);
  tw.Tap(tap);
  EXPECT_TRUE(tw.log().Logged("point: " + Velmora::ToText(tap)));
  // The tap at world (0.2, -4) is converted through the second camera, which stands 5 units to the
  // right, so x becomes 5.2; the logged z is the camera's own -10. Had the first camera been used,
  // x would be 0.2.
  EXPECT_TRUE(tw.log().Logged("posScreen: " + Velmora::ToText(Vector3(5.2f, -4, -10))));
  EXPECT_EQ(spy.Names("msg"), std::vector<std::string>{}) << "it reports nothing";
}

}  // namespace
}  // namespace velmora::test
