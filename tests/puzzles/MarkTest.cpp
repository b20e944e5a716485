// The mark window (under both of its names): masking, hint and completion distances, the reveal and
// the bought answer, driven by pointer gestures on the mark board.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Render.h"
#include "puzzles/MarkControl.h"
#include "puzzles/MarkControl000.h"
#include "tests/puzzles/PuzzleTest.h"

using engine::Vector2;
using engine::Vector3;
using Velmora::MarkControl;

namespace velmora::test {
namespace {

// Slides a masking window over a hidden picture, or asks for the bought answer, and checks the two
// stages that follow: the window locks or arrives near its end point with a sound, and a second
// later the mask lifts, the answer shows and completion is broadcast once. LoadMark builds the
// board from edited fixture text, so the same tests can run under both component names or with
// fields left out. A test then slides, releases or calls Help, and lets time pass before it reads
// the results.
constexpr const char* kWindow = "MarkBoard/Canvas/Window";
constexpr const char* kHidden = "MarkBoard/Canvas/Window/Hidden";
constexpr const char* kBlack = "MarkBoard/Canvas/Window/Black";

// The search resumes after the inserted text. LoadMark's default replaces the type with itself,
// and resuming at the match would find it forever. The text to find must not be empty, since an
// empty one matches at every position and the loop would not end. Text that is not found leaves
// the input unchanged without a word.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class MarkTest : public PuzzleTest {
 protected:
  /// The mark board with its window under the component name `type`.
  MarkControl* LoadMark(const std::string& type = "MarkControl",
                        const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    // The closing quote is part of the search text, so only the whole type name matches.
    std::string text = replaceAll(FixtureText("Mark"), "\"type\": \"MarkControl\"", "\"type\": \"" + type + "\"");
    for (const auto& [from, to] : edits) text = replaceAll(text, from, to);
    LoadText(text, "Mark.json");
    auto* mark = Get<MarkControl>(kWindow);
    // Shows that the swap took effect, as Get finds the component under either name.
    EXPECT_EQ(mark->typeName(), type);
    return mark;
  }
  /// Presses the window where it starts (world (-2, 0)) and slides along y 0 to each screen x.
  void slideTo(std::initializer_list<float> xs) {
    // The finger stays down afterwards, so the caller can go on moving and must release it. The
    // press is at pixel 120; the first x has to be more than 10 pixels away to begin the drag.
    tw.Down(Screen(-2, 0));
    for (float x : xs) tw.Move({x, 480});
  }
  bool maskOn() const { return Find(kWindow)->GetComponent<engine::Mask>()->enabled(); }
  bool answerShown() const { return Find("MarkBoard/Canvas")->transform()->Find("Answer")->gameObject()->activeSelf(); }
};

// Loose bounds rather than one exact colour, so small differences in drawing do not matter.
bool reddish(engine::Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; }

TEST_F(MarkTest, TheHiddenPictureShowsOnlyThroughTheWindowAndStaysWhileTheWindowMoves) {
  // Has to come before the renderer is made. The last argument 0 keeps a driver already set in the
  // environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  LoadMark();
  engine::OffscreenRenderer out(640, 960);
  auto at = [&](float x, float y) {
    out.Draw(tw.world());
    Vector2 s = Screen(x, y);
    // Screen counts y from the bottom and the image counts rows from the top: world y 0.35 is
    // pixel 515, row 445.
    return out.At(int(s.x), 960 - int(s.y));
  };
  EXPECT_TRUE(reddish(at(-2, 0.35f))) << "seen through the window";
  EXPECT_FALSE(reddish(at(-1, 0.35f))) << "masked outside it";

  slideTo({140, 180, 220});
  EXPECT_TRUE(Near(WorldOf(kWindow), {-1, 0}));
  EXPECT_TRUE(Near(WorldOf(kHidden), {0, 0})) << "the hidden picture does not move with the window";
  EXPECT_TRUE(Near(WorldOf(kBlack), {0, 0}));
  EXPECT_TRUE(reddish(at(-1, 0.35f)));
  EXPECT_FALSE(reddish(at(-2, 0.35f)));
  tw.Up({220, 480});

  Help();
  // One second for the glide to the end and one for the wait before the reveal.
  tw.Seconds(2.1);
  EXPECT_FALSE(maskOn());
  EXPECT_TRUE(reddish(at(-2, 0.35f))) << "the reveal no longer clips the picture to the window";
  engine::Pixel answer = at(2, 3);
  EXPECT_TRUE(answer.g > 200 && answer.r < 60) << "the answer picture is shown";
}

struct DistanceCase {
  const char* name;
  float screenX;  // the window's centre; `End` is at world x 0.3 = screen x 350
  bool locks;
};

void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }

class MarkDistanceTest : public MarkTest,
                         public ::testing::WithParamInterface<std::tuple<std::string, DistanceCase>> {};

TEST_P(MarkDistanceTest, HintInsideHalfAUnitLockAndRevealOnlyStrictlyInsideThreeTenths) {
  const auto& [type, c] = GetParam();
  MarkControl* mark = LoadMark(type);
  // The stop at 280 is still 0.7 from the end, outside the hint distance, so the hint has to come
  // from the last position.
  slideTo({140, 200, 280, c.screenX});
  EXPECT_GE(sounds.Count("hint"), 1) << c.name;
  EXPECT_EQ(sounds.Count("found"), c.locks ? 1 : 0);
  EXPECT_EQ(mark->isDrage, !c.locks);
  EXPECT_TRUE(Near(WorldOf(kHidden), {0, 0}));

  // The finger goes on: a locked window stays where the lock caught it.
  tw.Move({420, 480});
  tw.Up({420, 480});
  // For pixel 321 the lock holds the window at 0.01 rather than drawing it on to the end at 0.3.
  float expectedX = c.locks ? (c.screenX - 320) / 100 : 1.0f;
  EXPECT_TRUE(Near(WorldOf(kWindow), {expectedX, 0}));

  tw.Seconds(0.9);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0) << "the reveal waits a second";
  EXPECT_TRUE(maskOn());
  // 1.1 seconds since the finger stopped, just past the one-second wait.
  tw.Seconds(0.2);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), c.locks ? 1 : 0);
  EXPECT_EQ(maskOn(), !c.locks);
  EXPECT_EQ(answerShown(), c.locks);
  EXPECT_EQ(mark->isSendComplete, c.locks);
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, MarkDistanceTest,
    ::testing::Combine(::testing::Values(std::string("MarkControl"), std::string("MarkControl000")),
                       ::testing::Values(DistanceCase{"0.4 from the end", 310, false},
                                         DistanceCase{"exactly 0.3 from the end", 320, false},
                                         DistanceCase{"0.29 from the end", 321, true})),
    [](const auto& info) { return std::get<0>(info.param) + "_" + std::to_string(info.index % 3); });

class MarkHelpTest : public MarkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MarkHelpTest, TheBoughtAnswerGlidesTheWindowToTheEndAndReveals) {
  MarkControl* mark = LoadMark(GetParam());
  Help();
  // Dragging is shut off as soon as the answer is asked for, before the glide has moved the
  // window.
  EXPECT_FALSE(mark->isDrage);
  tw.Seconds(0.5);
  Vector3 halfway = WorldOf(kWindow);
  EXPECT_GT(halfway.x, -2);
  EXPECT_LT(halfway.x, 0.3f);
  EXPECT_TRUE(Near(WorldOf(kHidden), {0, 0}));
  EXPECT_TRUE(Near(WorldOf(kBlack), {0, 0}));
  EXPECT_EQ(sounds.Count("found"), 0);
  // 1.05 seconds in all: the glide has just ended and its sound has played, but the reveal is
  // still to come.
  tw.Seconds(0.55);
  EXPECT_TRUE(Near(WorldOf(kWindow), {0.3f, 0}));
  EXPECT_EQ(sounds.Count("found"), 1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  tw.Seconds(1.0);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_FALSE(maskOn());
  EXPECT_TRUE(answerShown());
  EXPECT_EQ(Find(kBlack)->GetComponent<engine::Image>()->color, engine::Color(1, 1, 1, 1));
  EXPECT_EQ(Find(kWindow)->GetComponent<engine::Image>()->color, engine::Color(1, 1, 1, 1));

  // A drag after the answer moves nothing.
  slideTo({200, 300});
  tw.Up({300, 480});
  EXPECT_TRUE(Near(WorldOf(kWindow), {0.3f, 0}));
}

TEST_P(MarkHelpTest, ABoughtAnswerAfterSuccessRevealsAgainWithoutASecondReport) {
  LoadMark(GetParam());
  slideTo({140, 200, 280, 321});
  tw.Up({321, 480});
  // Lets the first lock, wait and reveal finish, so that the answer is asked for on a level
  // already reported.
  tw.Seconds(1.5);
  ASSERT_EQ(Broadcasts("GameMainControlComplete"), 1);
  Help();
  tw.Seconds(2.2);
  EXPECT_TRUE(Near(WorldOf(kWindow), {0.3f, 0}));
  EXPECT_EQ(sounds.Count("found"), 2) << "the completion sound plays again";
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

INSTANTIATE_TEST_SUITE_P(BothNames, MarkHelpTest, ::testing::Values("MarkControl", "MarkControl000"));

TEST_F(MarkTest, WithoutTheOptionalPartsTheWindowStillCompletes) {
  MarkControl* mark =
      LoadMark("MarkControl",
               {{R"("mark": ".", )", ""}, {R"("_markBlack": "Black", )", ""}, {R"("_imgSource": "../Answer",)", ""}});
  // The edits match the fixture's text to the letter, and a miss changes nothing, so these checks
  // prove that the fields really are unset.
  ASSERT_FALSE(mark->mark);
  ASSERT_FALSE(mark->_markBlack);
  ASSERT_FALSE(mark->_imgSource);
  slideTo({140, 200, 280, 321});
  tw.Up({321, 480});
  tw.Seconds(1.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_TRUE(maskOn()) << "no window named, so nothing lifts its mask";
  EXPECT_FALSE(answerShown());
}

TEST_F(MarkTest, AWindowWithoutItsHiddenPictureSaysSoAndIgnoresTheAnswer) {
  LoadMark("MarkControl", {{R"("_markImage": "Hidden", )", ""}});
  EXPECT_TRUE(tw.log().Logged("MarkControl on MarkBoard/Canvas/Window: Start: _markImage is not set"));
  Help();
  // Longer than the two seconds a glide and reveal would take, so a late completion would be
  // caught.
  tw.Seconds(2.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  EXPECT_TRUE(Near(WorldOf(kWindow), {-2, 0}));
}

}  // namespace
}  // namespace velmora::test
