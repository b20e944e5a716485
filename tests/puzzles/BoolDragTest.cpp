// The two-place drag: the reaction and completion places, the logs, and the bought answer.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "puzzles/BoolDrag.h"
#include "screen/SpineBlinkPlayer1.h"
#include "tests/puzzles/PuzzleTest.h"

using engine::Vector2;
using engine::Vector3;
using Velmora::BoolDrag;

namespace velmora::test {
namespace {

// Plays the BoolDrag fixture with a simulated finger or the bought answer, then checks where the
// piece ends and which messages, sounds and logs came out. A drop within a unit of `End` brings
// the reaction message, one within a unit of `EndComplete` the completion, and the completion is
// reported once per level. The piece starts directly under Canvas and moves under Holder when a
// drag begins or the answer is bought, so this path finds it only after that.
constexpr const char* kBoolPiece = "BoolBoard/Canvas/Holder/Piece";
constexpr const char* kSpare = "BoolBoard/Canvas/Spare";

class BoolDragTest : public PuzzleTest {
 protected:
  void SetUp() override { Load("BoolDrag"); }
  /// Grabs the piece (centre at world (-2, 0)) so that the drag begins with the finger on its centre,
  /// and drops it with its centre at `to`.
  void dropAt(Vector2 to) {
    // Pressing does not begin the drag; the 0.2 unit move after it does. The offset from finger to
    // centre is taken then, so it is zero and the centre lands exactly at `to`.
    tw.Down(Screen(-2.2f, 0));
    tw.Move(Screen(-2, 0));
    tw.Move(Screen(to.x, to.y));
    tw.Up(Screen(to.x, to.y));
  }
  /// The completion messages in the order they were broadcast.
  std::vector<std::string> reports() const {
    std::vector<std::string> out;
    // Finding the name at position 0 is a prefix test, so it keeps the reaction message, whose
    // name adds a 0, as well as the completion.
    for (const std::string& text : spy.Texts("msg"))
      if (text.rfind("GameMainControlComplete", 0) == 0) out.push_back(text);
    return out;
  }
};

struct DropCase {
  const char* name;
  Vector2 drop;
  Vector2 endComplete;  // `End` stays at (1, 0)
  std::vector<std::string> reports;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DropCase's namespace;
// failures then show the case's name.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class BoolDropTest : public BoolDragTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(BoolDropTest, ADropReportsWhatItIsNear) {
  const DropCase& c = GetParam();
  Find("BoolBoard/Canvas/EndComplete")->transform()->SetPosition(Vector3(c.endComplete));
  dropAt(c.drop);
  EXPECT_TRUE(Near(WorldOf(kBoolPiece), Vector3(c.drop))) << "the piece stays where it is dropped";
  EXPECT_EQ(reports(), c.reports) << c.name;
  // The completion comes last and the reaction first, so back and front tell them apart; the empty
  // check must precede both.
  bool completes = !c.reports.empty() && c.reports.back() == "GameMainControlComplete";
  EXPECT_EQ(sounds.Count("win"), completes ? 1 : 0);
  bool reacts = !c.reports.empty() && c.reports.front() == "GameMainControlComplete0 1";
  EXPECT_EQ(tw.log().Count("操作完成0"), reacts ? 1 : 0);
  auto* hero = Get<Velmora::SpineBlinkPlayer1>("BoolBoard/Canvas/Hero");
  EXPECT_EQ(hero->skeletonAnimation->skeleton()->skin() == hero->skin1, reacts) << "the character tagged 1 reacts";
}

INSTANTIATE_TEST_SUITE_P(
    Places, BoolDropTest,
    ::testing::Values(
        DropCase{"half a unit from the reaction place, three from the end",
                 {1, 0.5f},
                 {1, -2.5f},
                 {"GameMainControlComplete0 1"}},
        DropCase{"near the end only", {1, -1.75f}, {1, -2.5f}, {"GameMainControlComplete"}},
        DropCase{"within a unit of both: the reaction first",
                 {1, -0.4f},
                 {1, -0.8f},
                 {"GameMainControlComplete0 1", "GameMainControlComplete"}},
        DropCase{"just over a unit from both", {1, 1.02f}, {1, -2.5f}, {}},
        DropCase{"just inside a unit of the reaction place", {1, 0.98f}, {1, -2.5f}, {"GameMainControlComplete0 1"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(BoolDragTest, EveryGestureLogsAndTheLevelCompletesOnceThoughDraggingGoesOn) {
  dropAt({1, -2.5f});
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(tw.log().Count("开始拖拽"), 1);
  EXPECT_EQ(tw.log().Count("结束拖拽"), 1);
  EXPECT_EQ(tw.log().Count("操作完成"), 1);
  EXPECT_EQ(Find(kBoolPiece)->transform()->parent(), Find("BoolBoard/Canvas/Holder")->transform());

  // Still draggable: back to the reaction place, which reacts again; the level is not reported twice.
  Vector2 grab = Screen(1, -2.5f);
  tw.Down(grab);
  // The drag begins here with the finger 0.2 units right of the centre, and that offset is kept:
  // releasing at x = 1.2 puts the piece at x = 1.
  tw.Move(grab + Vector2(20, 0));
  tw.Move(Screen(1.2f, 0));
  tw.Up(Screen(1.2f, 0));
  EXPECT_TRUE(Near(WorldOf(kBoolPiece), {1, 0}));
  EXPECT_EQ(Broadcasts("GameMainControlComplete0"), 1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(sounds.Count("win"), 1);
  EXPECT_EQ(tw.log().Count("开始拖拽"), 2);
  EXPECT_EQ(tw.log().Count("结束拖拽"), 2);
}

TEST_F(BoolDragTest, TheBoughtAnswerGlidesOnlyTheHelpPieceToTheEnd) {
  Help();
  // Halfway through the glide the piece is already under Holder but nothing is reported; 1.05
  // seconds in, it has arrived.
  tw.Seconds(0.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  EXPECT_EQ(Find(kBoolPiece)->transform()->parent(), Find("BoolBoard/Canvas/Holder")->transform());
  tw.Seconds(0.55);
  EXPECT_TRUE(Near(WorldOf(kBoolPiece), {1, -2.5f}));
  EXPECT_TRUE(Near(WorldOf(kSpare), {-2, -3})) << "isGetHelp false: the spare piece ignores the answer";
  EXPECT_EQ(reports(), std::vector<std::string>{"GameMainControlComplete"});
  EXPECT_EQ(sounds.Count("win"), 1);
}

TEST_F(BoolDragTest, ABoughtAnswerAfterSuccessOnlyGlides) {
  // About 0.71 units from the end: near enough to complete, yet far enough to leave the answer a
  // glide to make.
  dropAt({0.5f, -2});
  ASSERT_EQ(Broadcasts("GameMainControlComplete"), 1);
  Help();
  tw.Seconds(1.1);
  EXPECT_TRUE(Near(WorldOf(kBoolPiece), {1, -2.5f}));
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(sounds.Count("win"), 1) << "the sound belongs to the once-only completion";
}

TEST_F(BoolDragTest, WithDraggingOffTheGestureStillBeginsButThePieceStays) {
  auto* piece = Get<BoolDrag>("BoolBoard/Canvas/Piece");
  piece->SetIsDrag(false);
  dropAt({1, -2.5f});
  // Found under Holder, so beginning the gesture still changes the parent although the position
  // stays.
  EXPECT_TRUE(Near(WorldOf(kBoolPiece), {-2, 0}));
  EXPECT_EQ(tw.log().Count("开始拖拽"), 1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

// Uses PuzzleTest itself, since BoolDragTest would load the intact fixture in SetUp.
TEST_F(PuzzleTest, APieceWithoutItsPlacesSaysSo) {
  std::string text = FixtureText("BoolDrag");
  // The fixture must contain exactly this text: otherwise find returns npos and replace throws.
  text.replace(text.find(R"("end": "../End", )"), std::string(R"("end": "../End", )").size(), "");
  LoadText(text, "BoolDrag.json");
  EXPECT_TRUE(tw.log().Logged("BoolDrag on BoolBoard/Canvas/Piece: Start: end is not set"));
  Help();
  tw.Seconds(1.5);
  // The path has no Holder: without its end the piece ignores the answer and is not even moved to
  // another parent.
  EXPECT_TRUE(Near(WorldOf("BoolBoard/Canvas/Piece"), {-2, 0}));
}

}  // namespace
}  // namespace velmora::test
