// Level 19: grandpa looks out of the window while the bird is touched (tapped or slid across), for a
// while; the jar gives its cookie only then, and a hand in the jar while he watches is caught.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector2;

namespace velmora::test::levels {
namespace {

class Level00019Test : public LevelScriptTest {
 protected:
  void SetUp() override {
    GiveFaces(Build("Level00019"));
    tw.Frames(1);
  }
  std::string face() const { return FaceOf(Find("Board/Canvas/Grandpa")); }
  void tapJar() { tw.TapObject("Board/Canvas/Jar"); }
  float jarAngle() const { return Find("Board/Canvas/Jar")->transform()->localEulerAngles().z; }
};

TEST_F(Level00019Test, AHandInTheJarWhileHeWatchesIsCaughtAndCountsNothing) {
  tw.Find("Board/Canvas/Bubble")->SetActive(false);
  tapJar();
  tw.Frames(3);
  EXPECT_GT(std::fabs(jarAngle()), 0.5f) << "the jar wobbles";
  EXPECT_TRUE(IsShown("Board/Canvas/Bubble")) << "his line comes back";
  EXPECT_EQ(sounds.Count("wrongAnswer"), 1);
  tw.Seconds(2);
  EXPECT_FALSE(IsShown("Board/Canvas/Cookie"));
  EXPECT_EQ(Broadcasts("GameMainControlStepComplete"), 0);
  EXPECT_NEAR(jarAngle(), 0, 1e-3) << "back upright";
}

struct TouchCase {
  const char* name;
  bool slide;  // across the window from left to right, else a tap on the bird
};

/// Names the case in test output.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class Level00019TouchTest : public Level00019Test, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(Level00019TouchTest, TheBirdTurnsHisEyesAwayLongEnoughToTakeACookie) {
  if (GetParam().slide) {
    Press({0.6f, 0});
    MoveTo({1.5f, 0});
    MoveTo({2.8f, 0});
    Release({2.8f, 0});
  } else {
    tw.TapObject("Board/Canvas/Window");
  }
  tw.Frames(1);
  EXPECT_EQ(face(), "skin1") << "he looks at the bird";
  EXPECT_FALSE(IsShown("Board/Canvas/Bubble")) << "and says nothing while he looks away";
  EXPECT_EQ(sounds.Count("right"), 1) << "the bird sings";
  tw.Seconds(2.5);
  EXPECT_EQ(face(), "skin1") << "still looking, well after a first-time player's tap";
  tapJar();
  EXPECT_TRUE(IsShown("Board/Canvas/Cookie"));
  EXPECT_EQ(Broadcasts("GameMainControlStepComplete"), 1);
  tw.Seconds(1.5);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  EXPECT_EQ(face(), "skin0") << "he turns back to find a cookie missing";
  tw.Seconds(5);
  EXPECT_FALSE(IsShown("Board/Canvas/Bubble")) << "his old line does not come back over the solved scene";
}

INSTANTIATE_TEST_SUITE_P(Touches, Level00019TouchTest,
                         ::testing::Values(TouchCase{"tap", false}, TouchCase{"slide", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Level00019Test, HeLooksBackAfterAWhileAndTheJarIsGuardedAgain) {
  tw.TapObject("Board/Canvas/Window");
  tw.Seconds(3);
  tw.TapObject("Board/Canvas/Window");  // the bird again keeps him at the window
  tw.Seconds(3);
  EXPECT_EQ(face(), "skin1");
  tw.Seconds(1.5);
  EXPECT_EQ(face(), "skin0") << "back to the jar";
  EXPECT_TRUE(IsShown("Board/Canvas/Bubble"));
  tapJar();
  EXPECT_EQ(Broadcasts("GameMainControlStepComplete"), 0);
  EXPECT_FALSE(IsShown("Board/Canvas/Cookie"));
}

TEST_F(Level00019Test, TheBoughtAnswerTakesTheCookie) {
  Help();
  tw.Seconds(1.5);
  EXPECT_TRUE(IsShown("Board/Canvas/Cookie"));
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

}  // namespace
}  // namespace velmora::test::levels
