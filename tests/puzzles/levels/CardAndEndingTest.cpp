// The card that a short drag turns over, the pictures that make an ending (pillow, dog, wolf) and
// level 24's hair, driven by gestures and by the completion they cause.
#include <gtest/gtest.h>

#include <ostream>

#include "puzzles/levels/CardMove.h"
#include "puzzles/levels/DragHair_00024.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;
using engine::Vector3;

namespace velmora::test::levels {
namespace {

// Plays three small level scripts from their first gesture or entrance to the completion they
// cause. The card swaps while it is still being dragged, and the picture that replaces it then
// animates in and completes the level. In the ending the pillow's arrival broadcasts the
// completion, and the dog and the wolf respond to that message. Hair is either pulled far enough
// by the finger or moved by the bought answer. Across all of them the level must complete once,
// whichever route ends first.
class CardMoveTest : public LevelScriptTest {
 protected:
  void SetUp() override { Load("Card"); }
  // Both halves are needed: during a faulty swap the two cards could be visible together, or
  // neither.
  bool turned() const { return IsShown("Board/Canvas/Turned") && !IsShown("Board/Canvas/Card"); }
};

struct CardCase {
  const char* name;
  float beyond;  // screen pixels from the card's centre the finger goes to, after the drag began 7 right of it
  bool swaps;
};

/// Names the case in test output.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class CardMoveDragTest : public CardMoveTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardMoveDragTest, ADragStepMoreThanTenPixelsFromTheCardSwapsItAtOnce) {
  const CardCase& c = GetParam();
  Vector2 centre = Screen(0, -1);
  tw.Down(centre - Vector2(5, 0));
  tw.Move(centre + Vector2(7, 0));  // 12 from the press: the drag begins, 7 from the card's centre
  EXPECT_FALSE(turned());
  // The limit is strict and measured from the card's centre, not from the press: at 10 pixels the
  // finger has travelled 15 from where it went down, yet nothing swaps, while 11 is enough.
  tw.Move(centre + Vector2(c.beyond, 0));
  EXPECT_EQ(turned(), c.swaps) << c.name << ": without waiting for the release";
  tw.Up(centre + Vector2(c.beyond, 0));
  EXPECT_EQ(turned(), c.swaps);
}

INSTANTIATE_TEST_SUITE_P(Distances, CardMoveDragTest,
                         ::testing::Values(CardCase{"10 from the centre", 10, false}, CardCase{"11 from it", 11, true},
                                           CardCase{"back to 3 from it", 3, false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(CardMoveTest, TheTurnedCardGrowsUprightAndCompletesTheLevelOnce) {
  tw.Down(Screen(0, -1));
  // One move does both jobs: 12 pixels from the press is enough to begin the drag, and also more
  // than 10 from the centre, so the card turns at once.
  tw.Move(Screen(0, -1) + Vector2(12, 0));
  ASSERT_TRUE(turned());
  engine::Transform* card = Find("Board/Canvas/Turned")->transform();
  EXPECT_EQ(sounds.Count("Bolum 1- appear"), 1);
  EXPECT_NEAR(card->localScale().x, 0.1f, 1e-3f) << "starts small";
  EXPECT_NEAR(card->eulerAngles().z, 40, 0.01f) << "and tilted";
  tw.Up(Screen(0, -1) + Vector2(12, 0));
  // The entrance takes about a second, growing the card from 0.1 to 0.6 while it turns from 40
  // degrees to upright; the completion and the voice come with its end.
  tw.Seconds(1.05);
  EXPECT_NEAR(card->localScale().x, 0.6f, 1e-3f);
  EXPECT_NEAR(card->eulerAngles().z, 0, 0.01f);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(sounds.Count("Bolum 1- man oh!"), 1);
}

TEST_F(CardMoveTest, TheAnimationsEndEventCompletesFirstAndTheEntranceThenAddsNothing) {
  DragBy({0, -1}, {0.5f, -1});
  auto* card = Get<Velmora::CardMove>("Board/Canvas/Turned");
  // Stands in for the animation's own event by calling the handler by name after 0.3 s, well
  // before the entrance of about one second is over.
  card->Invoke("frameEventAnimationEnd", 0.3f);
  tw.Seconds(0.35);
  EXPECT_TRUE(tw.log().Logged("动画播放完了"));
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  // Runs past the end of the entrance, which would otherwise complete the level a second time.
  tw.Seconds(1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(sounds.Count("Bolum 1- man oh!"), 1);
}

TEST_F(CardMoveTest, TheBoughtAnswerTurnsTheCardAndTheLevelCompletesASecondLater) {
  Help();
  EXPECT_TRUE(tw.log().Logged("显示答案， 并直接过关 "));
  EXPECT_TRUE(turned());
  tw.Seconds(1.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

class EndingPicturesTest : public LevelScriptTest {};

TEST_F(EndingPicturesTest, ThePillowFliesInAndCompletesTheDogRunsBarkingAndTheWolfTakesTheSheepsPlace) {
  Load("Ending");
  EXPECT_TRUE(tw.log().Logged("dog 初始化"));
  EXPECT_EQ(sounds.Count("Bolum 1- appear"), 1);
  // The two waits bracket the pillow's flight: at 0.5 s it is still on its way and the sheep is
  // still there, at 1.05 s it has landed.
  tw.Seconds(0.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  EXPECT_TRUE(Find("Board/Canvas/Sheep")->activeSelf());
  tw.Seconds(0.55);
  engine::Transform* pillow = Find("Board/Canvas/Pillow")->transform();
  EXPECT_TRUE(Near(pillow->position(), {0, 0}));
  EXPECT_NEAR(pillow->localScale().x, 1, 1e-3f);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(sounds.Count("Bolum 2- woman oh!"), 1);

  // The completion sets the dog running and brings the wolf in.
  EXPECT_EQ(sounds.Count("Bolum 3- kopek havlamasi"), 1);
  EXPECT_FALSE(FindAny("Board/Canvas/Sheep")->activeSelf());
  tw.Seconds(0.15);
  EXPECT_NEAR(Get<engine::Image>("Board/Canvas/Wolf")->color.a, 1, 1e-3f);
  // About 1.05 s after the completion the dog has reached the end of its run.
  tw.Seconds(0.9);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Dog"), {2, 1}));
  tw.Seconds(2);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1) << "the pillow completes once";
}

class DragHair_00024Test : public LevelScriptTest {
 protected:
  void SetUp() override { Load("Level00024"); }
};

// The drag starts after the finger has moved 0.12, and the hair keeps that distance behind the
// finger. With the finger at 0.69 the hair is at 0.81, and at 0.67 it is at 0.79, past the limit
// of 0.2. The same lag explains the final place: a finger at y 0.3 leaves the hair at 0.42.
TEST_F(DragHair_00024Test, APullOfMoreThanATwoTenthsCompletesDuringTheDragAndTheHairStaysWhereItIsLetGo) {
  Press({0, 1});
  MoveTo({0, 0.88f});
  MoveTo({0, 0.69f});  // 0.19 from where it started: nothing yet
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  MoveTo({0, 0.67f});  // 0.21
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1) << "before the release";
  MoveTo({0.5f, 0.3f});
  Release({0.5f, 0.3f});
  tw.Seconds(0.6);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Hair"), {0.5f, 0.42f})) << "no glide back";
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

TEST_F(DragHair_00024Test, AShortPullGlidesBack) {
  DragBy({0, 1}, {0, 0.81f});
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  tw.Seconds(0.6);
  // Completion is what switches the glide off; at 0.19 it has not happened, so the hair returns to
  // its start within 0.6 s.
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Hair"), {0, 1}));
}

TEST_F(DragHair_00024Test, TheBoughtAnswerPullsTheHairDownInASecondThenCompletes) {
  Help();
  tw.Seconds(0.9);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  tw.Seconds(0.15);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Hair"), {0, -1.5f}));
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

TEST_F(DragHair_00024Test, HairLetGoWhileTheBoughtAnswerPullsItKeepsGoingTheAnswersWay) {
  Press({0, 1});
  MoveTo({0, 0.88f});  // held, 0.12 pulled: not yet enough
  Help();
  Release({0, 0.88f});
  float lastY = WorldOf("Board/Canvas/Hair").y;
  // The 63 frames cover 1.05 s, the length of the answer's pull. Checking each frame catches a
  // brief jump upwards that a look at the final position would miss; the small tolerance absorbs
  // rounding.
  for (int i = 0; i < 63; ++i) {
    tw.Frames(1);
    float y = WorldOf("Board/Canvas/Hair").y;
    EXPECT_LE(y, lastY + 1e-4f) << "no glide back up at frame " << i;
    lastY = y;
  }
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Hair"), {0, -1.5f}));
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

}  // namespace
}  // namespace velmora::test::levels
