// Slides across a picture: which exits turn the character's head, the faces, the once-only
// completion and the bought answer.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "puzzles/ImgEnterExit.h"
#include "puzzles/RoleControl.h"
#include "screen/SpineBlinkPlayer1.h"
#include "tests/puzzles/PuzzleTest.h"

using engine::Vector2;
using Velmora::ImgEnterExit;
using Velmora::SpineBlinkPlayer1;

namespace velmora::test {
namespace {

// Slides a finger over the pictures of the Slide board and checks the character's face, the
// sounds, the log and the completion broadcasts that follow. Points are given in world units and
// turned into screen points before they reach the pointer. Since the completion trails the turn by
// a second, the tests step the clock to just before and just after that moment. The tests on plain
// PuzzleTest take the fixture as text, cut one field out and load the result, so the unedited
// Slide board is never loaded by this fixture's SetUp first.
class SlideTest : public PuzzleTest {
 protected:
  void SetUp() override { Load("Slide"); }
  /// True while the character shows its second face.
  bool secondFace(const std::string& role) const {
    // The face is read from the skin the skeleton wears at this moment, so the checks see what is
    // drawn and not what was asked for.
    auto* player = Get<SpineBlinkPlayer1>("SlideBoard/Canvas/" + role + "/Face");
    return player->skeletonAnimation->skeleton()->skin() == player->skin1;
  }
  /// A finger pressed at `from` and slid to `to` (world units), then lifted.
  void slide(Vector2 from, Vector2 to) { tw.Drag(Screen(from.x, from.y), Screen(to.x, to.y)); }
  // The lookup goes through the parent's transform and has to find the object while it is
  // inactive: the cases that expect false read activeSelf from it.
  bool shown() const { return Find("SlideBoard/Canvas")->transform()->Find("Shown")->gameObject()->activeSelf(); }
};

struct SlideCase {
  const char* name;
  Vector2 from, to;  // world units; the right picture covers x -2.5..-0.5, y -1..1
  bool turns;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SlideCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideDirectionTest : public SlideTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideDirectionTest, OnlyLeavingToTheRightOfTheStartTurnsTheHead) {
  const SlideCase& c = GetParam();
  slide(c.from, c.to);
  EXPECT_EQ(secondFace("RoleRight"), c.turns) << c.name;
  EXPECT_EQ(shown(), c.turns);
  EXPECT_EQ(sounds.Count("turn"), c.turns ? 1 : 0);
  EXPECT_EQ(tw.log().Count("转头"), c.turns ? 1 : 0);
  EXPECT_GE(tw.log().Count("滑出"), 1) << "every exit is logged";
  // Goes past the one-second delay, so the cases that expect no completion would also catch a late
  // one.
  tw.Seconds(1.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), c.turns ? 1 : 0);
}

// The last case enters and leaves at x -1.5: an exit level with the start is not to its right, so
// the comparison is strict. Tests are named by index because the case names hold spaces and
// commas, which GoogleTest does not take in test names.
INSTANTIATE_TEST_SUITE_P(
    Slides, SlideDirectionTest,
    ::testing::Values(SlideCase{"slides in from the left, out to the right", {-3, 0}, {0, 0}, true},
                      SlideCase{"slides in from the right, out to the left", {0, 0}, {-3, 0}, false},
                      SlideCase{"pressed inside, out to the right", {-1.5f, 0}, {0, 0.2f}, true},
                      SlideCase{"pressed inside, out to the left", {-1.5f, 0}, {-3, 0.2f}, false},
                      SlideCase{"straight up: out at the x it came in", {-1.5f, -1.5f}, {-1.5f, 1.5f}, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(SlideTest, APressAndASlideInAreLoggedAsTheStartOfTheSlide) {
  tw.Down(Screen(-1.5f, 0));
  EXPECT_EQ(tw.log().Count("按下"), 1);
  // startPos holds the pressed point in screen pixels, widened to a Vector3, not the world
  // position.
  EXPECT_EQ(Get<ImgEnterExit>("SlideBoard/Canvas/Right")->startPos, engine::Vector3(Screen(-1.5f, 0)));
  tw.Up(Screen(-1.5f, 0));
  // Starts at x -3, left of the picture's edge at -2.5, and stops inside at -2, so the finger
  // enters without crossing to the other side.
  slide({-3, 0.5f}, {-2, 0.5f});
  EXPECT_GE(tw.log().Count("滑入"), 1);
}

TEST_F(SlideTest, AWrongPictureShowsTheSecondFaceForTwoSecondsEveryTimeAndReportsNothing) {
  // The second round shows that the wrong picture is not spent by its first turn, and that its
  // face can change again after the reset.
  for (int round = 0; round < 2; ++round) {
    slide({0, 0}, {3, 0});
    EXPECT_TRUE(secondFace("RoleWrong")) << "round " << round;
    tw.Seconds(1.9);
    EXPECT_TRUE(secondFace("RoleWrong"));
    // 1.9 s and then 0.2 s put the two checks at 1.9 and 2.1, either side of the two-second reset.
    tw.Seconds(0.2);
    EXPECT_FALSE(secondFace("RoleWrong")) << "round " << round;
  }
  EXPECT_TRUE(Get<SpineBlinkPlayer1>("SlideBoard/Canvas/RoleWrong/Face")->isAutoReset);
  EXPECT_EQ(sounds.Count("turn"), 2);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  EXPECT_FALSE(secondFace("RoleRight"));
}

TEST_F(SlideTest, TheRightPictureReportsOnceASecondAfterItsFirstTurn) {
  slide({-3, 0}, {0, 0});
  tw.Seconds(0.9);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  tw.Seconds(0.2);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  slide({-3, 0}, {0, 0});
  // Longer than the one-second delay, so a second completion from this slide would have arrived by
  // the check below.
  tw.Seconds(1.5);
  EXPECT_EQ(sounds.Count("turn"), 2) << "the head turns again";
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_TRUE(secondFace("RoleRight")) << "the right picture leaves the second face";
}

TEST_F(SlideTest, TheBoughtAnswerTurnsOnlyTheRightPictureAndCompletesASecondLater) {
  Help();
  EXPECT_TRUE(secondFace("RoleRight"));
  EXPECT_FALSE(secondFace("RoleWrong"));
  EXPECT_TRUE(shown());
  EXPECT_EQ(sounds.Count("turn"), 1);
  tw.Seconds(0.9);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  tw.Seconds(0.2);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(tw.log().Count("。。。。trunHead"), 1);
}

TEST_F(PuzzleTest, TheRightPictureWithoutAnObjectToShowStillTurnsAndCompletes) {
  std::string text = FixtureText("Slide");
  const std::string show = R"("showObject": "../Shown",)";
  // If the fixture no longer holds this exact text, find returns npos and replace throws, so the
  // test cannot pass on an unedited board.
  text.replace(text.find(show), show.size(), "");
  LoadText(text, "Slide.json");
  tw.Drag(Screen(-3, 0), Screen(0, 0));
  tw.Seconds(1.1);
  EXPECT_EQ(sounds.Count("turn"), 1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_FALSE(Find("SlideBoard/Canvas")->transform()->Find("Shown")->gameObject()->activeSelf());
}

TEST_F(PuzzleTest, APictureWithoutItsCharacterSaysSo) {
  std::string text = FixtureText("Slide");
  const std::string rc = R"("rc": "../RoleWrong", )";
  text.replace(text.find(rc), rc.size(), "");
  LoadText(text, "Slide.json");
  // Reported without any gesture: loading the board is enough, because the check runs in Start.
  EXPECT_TRUE(tw.log().Logged("ImgEnterExit on SlideBoard/Canvas/Wrong: Start: rc is not set"));
}

TEST_F(PuzzleTest, ACharacterWithoutItsPlayerSaysSoWhenItsHeadShouldTurn) {
  std::string text = FixtureText("Slide");
  // The leading comma is cut together with the field, which keeps the remaining JSON valid.
  const std::string player = R"(, "player": "Face")";
  text.replace(text.find(player), player.size(), "");
  LoadText(text, "Slide.json");
  tw.Drag(Screen(-3, 0), Screen(0, 0));
  EXPECT_TRUE(tw.log().Logged("RoleControl on SlideBoard/Canvas/RoleRight: player is not set"));
}

}  // namespace
}  // namespace velmora::test
