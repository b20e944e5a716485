// The clue-and-pick levels 15 and 17, driven by taps: clues counted when their fill ends (15) or
// starts (17), premature picks answered by the evidence picture, the 1.5 s tap cool-down, wrong and
// right picks, and the bought answer through the level's controller.
#include <gtest/gtest.h>

#include <ostream>

#include "flow/LevelControl.h"
#include "puzzles/levels/ImgClick_00015.h"
#include "puzzles/levels/ImgClick_00017.h"
#include "puzzles/levels/ImgShow_00017.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector3;

namespace velmora::test::levels {
namespace {

// Runs one set of tests over two levels that share their rules but differ in which picture is
// tapped, which one fills and when a clue is counted; those differences travel in the test
// parameter. A typical test taps both clues, waits for the fills, then picks a suspect and watches
// the controller's count, the evidence picture and the broadcasts. Because a picked picture
// refuses taps for 1.5 s, the waits between taps decide whether a tap is ignored or taken. Tests
// that hold for level 17 alone, or need an edited fixture, have their own classes.
struct ClueLevel {
  const char* fixture;
  const char* clue1;  // what the player taps to reveal a clue
  const char* clue2;
  const char* fill1;  // the picture that fills
  const char* right;
  const char* wrong;
  double countedAfter;  // seconds from the clue's tap to its count
  float evidenceY;      // where the evidence picture waits
};

/// Names the case in test output.
void PrintTo(const ClueLevel& c, std::ostream* os) { *os << c.fixture; }

// In level 15 the clue itself fills and is counted a second later, at the end of the fill. In
// level 17 a separate picture fills and the clue is counted at once.
constexpr ClueLevel kLevel15{"Level00015", "Clue1", "Clue2", "Clue1", "Suspect", "Innocent", 1.0, -3};
constexpr ClueLevel kLevel17{"Level00017", "ClueTap1", "ClueTap2", "Show1", "Answer1", "Answer2", 0.0, -3.5f};

class ClueLevelTest : public LevelScriptTest, public ::testing::WithParamInterface<ClueLevel> {
 protected:
  void SetUp() override { Load(GetParam().fixture); }
  std::string at(const char* name) const { return std::string("Board/Canvas/") + name; }
  void tap(const char* name) { tw.TapObject(at(name)); }
  Velmora::LevelControl* controller() const { return Get<Velmora::LevelControl>("Board"); }
  // The clues are tapped back to back, as one clue's cool-down does not hold up the other. The
  // wait of 1.1 s covers both one-second fills. A failed ASSERT leaves only this helper, not the
  // test that called it.
  void collectClues() {
    tap(GetParam().clue1);
    tap(GetParam().clue2);
    tw.Seconds(1.1);
    ASSERT_EQ(controller()->countStepCurrent, 2);
  }
  Vector3 evidence() const { return WorldOf("Board/Canvas/Evidence"); }
  float evidenceScale() const { return Find("Board/Canvas/Evidence")->transform()->localScale().x; }
};

TEST_P(ClueLevelTest, AClueIsCountedWhenItsFillEndsInLevel15AndWhenItStartsInLevel17) {
  const ClueLevel& c = GetParam();
  engine::Image* fill = Get<engine::Image>(at(c.fill1));
  // Taken before the tap because the tap itself uses up frames; the tolerance of 0.05 s below
  // absorbs them.
  double tapped = Now();
  tap(c.clue1);
  EXPECT_EQ(controller()->countStepCurrent, c.countedAfter == 0 ? 1 : 0);
  tw.Seconds(0.5);
  EXPECT_GT(fill->fillAmount, 0.1f);
  EXPECT_LT(fill->fillAmount, 1.0f);
  EXPECT_EQ(controller()->countStepCurrent, c.countedAfter == 0 ? 1 : 0);
  // 0.5 s and 0.55 s go just past the one-second fill, so by now the clue is counted in both
  // levels.
  tw.Seconds(0.55);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
  EXPECT_EQ(controller()->countStepCurrent, 1);
  EXPECT_NEAR(FirstBroadcast("GameMainControlStepSelect") - tapped, c.countedAfter, 0.05);

  // A clue counts once, however often it is tapped.
  tw.Seconds(1.6);
  // The 1.6 s before this tap exceed the cool-down, so the unchanged count cannot be put down to a
  // tap that came too early.
  tap(c.clue1);
  tw.Seconds(1.1);
  EXPECT_EQ(controller()->countStepCurrent, 1);
  EXPECT_EQ(Broadcasts("GameMainControlStepSelect"), 1);
}

TEST_P(ClueLevelTest, APickBeforeTheCluesShowsTheEvidenceAndTheNextTapIsTakenOnlyAfterOneAndAHalfSeconds) {
  const ClueLevel& c = GetParam();
  tap(c.clue1);
  tw.Seconds(1.1);
  tap(c.right);  // one clue of two
  tw.Seconds(1.0);
  EXPECT_NEAR(evidence().y, 0, 1e-3f) << "risen in a second";
  EXPECT_NEAR(evidenceScale(), 1, 1e-3f);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 0);

  tap(c.right);  // within 1.5 s of the pick: ignored
  // Had the ignored tap started a new rise, the picture would be on its way up here; finding it at
  // its waiting place shows that the tap was dropped.
  tw.Seconds(0.55);
  EXPECT_NEAR(evidence().y, c.evidenceY, 1e-3f) << "put back half a second after the rise, and it stays";
  EXPECT_LT(evidenceScale(), 0.02f);

  tap(c.right);  // 1.6 s after the pick: taken, the evidence rises again
  tw.Seconds(0.5);
  // Half a second into the new rise it must have climbed more than half a unit: above -2.5 in
  // level 15 and above -3 in level 17.
  EXPECT_GT(evidence().y, c.evidenceY + 0.5f);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 0);
}

TEST_P(ClueLevelTest, AWrongPickIsTakenAgainExactlyOneAndAHalfSecondsLater) {
  const ClueLevel& c = GetParam();
  collectClues();
  tap(c.wrong);
  ASSERT_EQ(Broadcasts("GameMainControlFail"), 1);
  // 1.5 s is 90 frames at 60 a second. The 87 here and the 2 of the first tap make 89, so the next
  // tap is refused. That refused tap's own frames carry the clock past 90, and since it does not
  // restart the cool-down, the third tap is taken.
  tw.Frames(90 - 3);  // the tap itself took two frames; one frame short of 1.5 s
  tap(c.wrong);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 1) << "within the cool-down";
  tap(c.wrong);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 2) << "past 1.5 s";
}

TEST_P(ClueLevelTest, WithoutACluesCountEveryPickShowsTheEvidence) {
  const ClueLevel& c = GetParam();
  // Set before the clues are collected: with -1, even two counted clues do not open the pick, and
  // the right picture is treated as a premature one.
  Get<Velmora::LevelControl>("Board")->countStep = -1;
  collectClues();
  tap(c.right);
  tw.Seconds(0.9);
  EXPECT_GT(evidence().y, c.evidenceY + 2);
  // 2.4 s after the pick in all, well beyond the second a right pick would need to complete.
  tw.Seconds(1.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

TEST_P(ClueLevelTest, AWrongPickFailsAtMostOncePerOneAndAHalfSecondsAndTheRightOneCompletesOnceASecondLater) {
  const ClueLevel& c = GetParam();
  collectClues();
  tap(c.wrong);
  tap(c.wrong);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 1);
  tw.Seconds(1.55);
  tap(c.wrong);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 2);

  // Follows the wrong pick without a wait and is still taken: the cool-down belongs to each
  // picture, not to the level.
  tap(c.right);
  EXPECT_EQ(Get<engine::Image>(at(c.right))->color, engine::Color(0, 1, 0, 1)) << "shown as the answer";
  tw.Seconds(0.95);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  tw.Seconds(0.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  // Outlasts the cool-down, so the next tap is not refused for being early, and the completion
  // still stays at one.
  tw.Seconds(1.5);
  tap(c.right);
  tw.Seconds(1.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 2);
}

TEST_P(ClueLevelTest, TheBoughtAnswerRevealsEveryClueAndCompletesTwoAndAHalfSecondsLater) {
  const ClueLevel& c = GetParam();
  Help();
  tw.Seconds(1.1);
  EXPECT_FLOAT_EQ(Get<engine::Image>(at(c.fill1))->fillAmount, 1.0f);
  EXPECT_EQ(controller()->countStepCurrent, 2);
  // 1.1 s and 1.35 s make 2.45 s, just short of the 2.5 s; the next 0.1 s crosses it.
  tw.Seconds(1.35);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  tw.Seconds(0.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(Get<engine::Image>(at(c.right))->color, engine::Color(0, 1, 0, 1));
}

// The fixture names hold only letters and digits, so they can serve as test names as they are.
INSTANTIATE_TEST_SUITE_P(Levels, ClueLevelTest, ::testing::Values(kLevel15, kLevel17),
                         [](const auto& info) { return std::string(info.param.fixture); });

class Level00017ClueTest : public LevelScriptTest {
 protected:
  void SetUp() override { Load("Level00017"); }
};

TEST_F(Level00017ClueTest, AClueTapShowsItsHiddenPictureAndPlaysItsSoundOnceForGood) {
  EXPECT_FALSE(IsShown("Board/Canvas/Show2"));
  tw.TapObject("Board/Canvas/ClueTap2");
  EXPECT_TRUE(IsShown("Board/Canvas/Show2"));
  EXPECT_EQ(sounds.Count("right"), 1);
  tw.Seconds(1.05);
  EXPECT_FLOAT_EQ(Get<engine::Image>("Board/Canvas/Show2")->fillAmount, 1.0f);
  // The reveal clears its own switch, so the fill cannot be started a second time.
  EXPECT_FALSE(Get<Velmora::ImgShow_00017>("Board/Canvas/Show2")->isCDEffect) << "spent by its reveal";
  // Clue pictures have no cool-down: their one tap never comes back.
  tw.Seconds(2);
  tw.TapObject("Board/Canvas/ClueTap2");
  EXPECT_EQ(sounds.Count("right"), 1);
  EXPECT_EQ(Broadcasts("GameMainControlStepSelect"), 1);
}

class ClueLevelWiringTest : public LevelScriptTest {};

TEST_F(ClueLevelWiringTest, APickWithoutTheLevelsControllerIsAnErrorNamingThePicture) {
  // The text to replace runs on to the name of the next object, which ties the edit to the picture
  // just before Innocent. It has to match the fixture's line breaks and indentation exactly.
  Load("Level00015", {{"\"l15\": \"../..\",\n                            \"imgEvidence\": \"../Evidence\" } ] },\n     "
                       "   { \"name\": \"Innocent\"",
                       "\"l15\": null,\n                            \"imgEvidence\": \"../Evidence\" } ] },\n        { "
                       "\"name\": \"Innocent\""}});
  // No clue is collected first: the missing controller is reported on the pick itself, with the
  // picture's path in the log.
  tw.TapObject("Board/Canvas/Suspect");
  EXPECT_TRUE(tw.log().Logged("l15 is not set"));
  EXPECT_TRUE(tw.log().Logged("Board/Canvas/Suspect"));
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

}  // namespace
}  // namespace velmora::test::levels
