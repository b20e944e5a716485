// Draw on change, on the game itself: a level at rest draws no frame, every frame in which the
// picture changes is drawn, and what the renderer keeps from frame to frame (the target's pixels, a
// layer of what did not change) shows the same as drawing each frame whole.
#include <gtest/gtest.h>

#include <string>

#include "engine/Render.h"
#include "platform/engine.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TestWorld.h"

using velmora::test::LevelName;
using velmora::test::TestWorld;

namespace {

// The largest channel difference between two outputs, over every other pixel of every other row.
int largestDifference(const engine::OffscreenRenderer& a, const engine::OffscreenRenderer& b) {
  int most = 0;
  for (int y = 0; y < a.height(); y += 2)
    for (int x = 0; x < a.width(); x += 2) {
      engine::Pixel p = a.At(x, y), q = b.At(x, y);
      most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return most;
}

class DrawOnChangeTest : public testing::TestWithParam<int> {};

TEST_P(DrawOnChangeTest, ALevelAtRestDrawsNoFrameOverFiveSeconds) {
  const int number = GetParam();
  TestWorld tw;
  if (number > 1) engine::Prefs::SetInt("currentlevel", number - 1);
  tw.LoadScene("Scenes/Game");
  engine::OffscreenRenderer out(640, 960);
  int drawn = 0;
  for (int i = 0; i < 180; ++i) {  // the level comes in and settles
    tw.Frames(1);
    drawn += out.Draw(tw.world());
  }
  ASSERT_GT(drawn, 0);
  ASSERT_TRUE(tw.Active("Game/UIGameMain/GameMainScene/" + LevelName(number)));
  drawn = 0;
  for (int i = 0; i < 300; ++i) {
    tw.Frames(1);
    drawn += out.Draw(tw.world());
  }
  EXPECT_EQ(drawn, 0) << LevelName(number) << " at rest";
}

INSTANTIATE_TEST_SUITE_P(StillLevels, DrawOnChangeTest, testing::Values(1, 7, 21),
                         [](const testing::TestParamInfo<int>& info) { return LevelName(info.param); });

TEST(DrawOnChangeFramesTest, EveryFrameThatChangesIsDrawnAndLooksAsIfDrawnWhole) {
  TestWorld tw;
  tw.LoadScene("Scenes/Game");
  engine::OffscreenRenderer out(640, 960), whole(640, 960), before(640, 960);
  tw.Seconds(1);
  out.Draw(tw.world());
  whole.Draw(tw.world());
  // The level solved, the right mark, the pass view with its celebration (confetti, the skeleton,
  // the button's pop-in) over the finished level.
  tw.TapObject("Game/UIGameMain/GameMainScene/Level00001/ImgStar");
  int changed = 0, drawn = 0, worst = 0;
  for (int i = 0; i < 330; ++i) {
    before.Draw(tw.world());  // the last frame, drawn whole: what a frame is told apart from
    before.renderer().Invalidate();
    tw.Frames(1);
    // Both renderers take the rasters their workers made before this frame, so the two differ only
    // in what one keeps from frame to frame, not in their workers' timing.
    out.renderer().FinishRasters();
    whole.renderer().FinishRasters();
    whole.renderer().Invalidate();
    ASSERT_TRUE(whole.Draw(tw.world()));
    bool drew = out.Draw(tw.world());
    bool differs = largestDifference(whole, before) > 0;
    changed += differs;
    drawn += drew;
    if (differs) {
      EXPECT_TRUE(drew) << "frame " << i << " changed and was not drawn";
    }
    worst = std::max(worst, largestDifference(out, whole));
  }
  EXPECT_GT(changed, 120) << "the run moves";
  EXPECT_LE(drawn, changed + 10) << "frames that show the same are mostly not drawn again";
  // The first draw of a tint or a turn takes SDL's own path, later ones a baked copy: they round
  // apart by a step or two.
  EXPECT_LE(worst, 3);
}

}  // namespace
