// The slide levels 19 and 29, driven by finger slides: which exits turn the head, the tap picture a
// head turn brings out, and the bought answer.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/EventSystem.h"
#include "puzzles/levels/ImgEnterExit_00019.h"
#include "puzzles/levels/ImgEnterExit_00029.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;

namespace velmora::test::levels {
namespace {

// Both levels stand in one scene and share one character. A slide over one level's picture can
// thus be checked to leave the other's tap picture hidden, but the face alone does not tell which
// level turned the head.
class SlideLevelsTest : public LevelScriptTest {
 protected:
  void SetUp() override {
    GiveFaces(Build("Slides"));
    tw.Frames(1);
  }
  /// A finger pressed at `from`, sliding through `via` to `to` (world units).
  void slide(Vector2 from, Vector2 via, Vector2 to) {
    // The stop at `via` matters: the pointer has to be seen over the picture before it can leave
    // it, and a single jump from `from` to `to` could pass over the picture unnoticed.
    Press(from);
    MoveTo(via);
    MoveTo(to);
    Release(to);
  }
  std::string face() const { return FaceOf(Find("Board/Canvas/Character")); }
  // True only if the object at `path` is the very first hit at its own screen point. Anything
  // lying over it, or no hit at all, gives false.
  bool takesTaps(const std::string& path) const {
    Vector2 at = tw.ScreenPoint(path);
    auto hits = engine::EventSystem::RaycastAll(at);
    return !hits.empty() && hits.front().gameObject.get() == Find(path);
  }
};

TEST_F(SlideLevelsTest, Level19ARightExitBringsOutTheTapPictureAndTurnsTheHeadWithItsSoundAndNoReport) {
  EXPECT_EQ(face(), "skin0");
  slide({-3, 0}, {-1.5f, 0}, {0, 0});
  EXPECT_TRUE(tw.log().Logged("转头"));
  EXPECT_TRUE(IsShown("Board/Canvas/Tap19"));
  EXPECT_TRUE(takesTaps("Board/Canvas/Tap19")) << "made a raycast target";
  EXPECT_EQ(face(), "skin1");
  EXPECT_EQ(sounds.Count("right"), 1) << "the bird sings";
  tw.Seconds(1.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  EXPECT_EQ(face(), "skin1") << "the right picture keeps the second face";

  // The slide alone reported nothing. The level completes only through this tap on the picture
  // that the slide brought out.
  tw.TapObject("Board/Canvas/Tap19");
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1) << "the brought-out picture takes the tap";
}

struct ExitCase {
  const char* name;
  Vector2 from, via, to;  // world units; Pic19 spans x -2.5..-0.5, Pic29 x 0.5..2.5, both y -0.5..0.5
  bool turns19;
  bool turns29;
};

/// Names the case in test output.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class SlideExitTest : public SlideLevelsTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(SlideExitTest, Level19TurnsOnlyOnExitsToTheRightAndLevel29OnExitsAwayFromTheStartX) {
  const ExitCase& c = GetParam();
  slide(c.from, c.via, c.to);
  EXPECT_EQ(IsShown("Board/Canvas/Tap19"), c.turns19) << c.name;
  EXPECT_EQ(IsShown("Board/Canvas/Tap29"), c.turns29) << c.name;
  // Counting the log line, not just finding it, also shows that one slide is handled as one exit.
  EXPECT_EQ(tw.log().Count("。。。。00029"), c.turns29 ? 1 : 0);
  EXPECT_EQ(face(), c.turns19 || c.turns29 ? "skin1" : "skin0");
}

// Level 19 ignores an exit to the left that level 29 accepts on its own picture. The last two
// cases differ only in where they end: from x 1.5 to 1.5 is no turn, while 1.51, one pixel at 100
// pixels a unit, is enough.
INSTANTIATE_TEST_SUITE_P(
    Exits, SlideExitTest,
    ::testing::Values(
        ExitCase{"19: out to the left", {-0.2f, 0}, {-1.5f, 0}, {-3, 0}, false, false},
        ExitCase{"19: pressed inside, out the top", {-1.5f, 0}, {-1.5f, 0.3f}, {-1.5f, 1}, false, false},
        ExitCase{"29: out to the right", {0.2f, 0}, {1.5f, 0}, {3, 0}, false, true},
        ExitCase{"29: out to the left", {3, 0}, {1.5f, 0}, {0.2f, 0}, false, true},
        ExitCase{"29: pressed inside, out the top at the same x", {1.5f, 0}, {1.5f, 0.3f}, {1.5f, 1}, false, false},
        ExitCase{"29: out the top a pixel to the right", {1.5f, 0}, {1.5f, 0.3f}, {1.51f, 1}, false, true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(SlideLevelsTest, Level29AWrongPictureShowsTheSecondFaceForTwoSeconds) {
  // Same x range as Pic29 but at y -2.5, well below its lower edge at -0.5, so the slide crosses a
  // different picture.
  slide({0.2f, -2.5f}, {1.5f, -2.5f}, {3, -2.5f});
  EXPECT_EQ(face(), "skin1");
  tw.Seconds(2.05);
  EXPECT_EQ(face(), "skin0");
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

TEST_F(SlideLevelsTest, TheBoughtAnswerTurnsTheHeadForTheRightPicturesOnly) {
  Help();
  EXPECT_TRUE(IsShown("Board/Canvas/Tap19"));
  EXPECT_TRUE(IsShown("Board/Canvas/Tap29"));
  EXPECT_EQ(face(), "skin1");
  // Longer than the two seconds a wrong picture's face lasts: had one turned the head, it would be
  // back to skin0 by now.
  tw.Seconds(2.1);
  EXPECT_EQ(face(), "skin1") << "no wrong picture turned it";
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

}  // namespace
}  // namespace velmora::test::levels
