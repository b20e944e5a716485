// What the renderer's shortcuts (rasters made on workers and at rest, pictures drawn scaled while
// their size moves, the disk cache, draw on change, partial redraws over a kept layer) show against
// the plain way of drawing the same frame: every picture rasterised at exactly the size shown,
// before the frame, and the whole frame drawn. Every level's start and solved screens, while the
// game is drawn every frame as in a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/Render.h"
#include "platform/engine.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TestWorld.h"

using velmora::test::LevelCount;
using velmora::test::LevelName;
using velmora::test::TestWorld;
using velmora::test::TestWorldOptions;

namespace {

namespace fs = std::filesystem;

// Draws every frame after the headless backend's own step, as the window does.
class DrawingBackend : public engine::Backend {
 public:
  DrawingBackend(engine::HeadlessBackend& inner, engine::OffscreenRenderer& out) : inner_(inner), out_(out) {}
  void PollEvents(engine::World& world) override { inner_.PollEvents(world); }
  void Render(engine::World& world) override {
    inner_.Render(world);
    out_.Draw(world);
  }

 private:
  engine::HeadlessBackend& inner_;
  engine::OffscreenRenderer& out_;
};

struct Difference {
  int largest = 0;  // channel steps, pixel for pixel
  int visible = 0;  // pixels more than kSteps away from every reference pixel within one pixel of it
  int pixels = 0;
};

// Rounding apart: SDL's own tint and a baked copy differ by a step or two.
constexpr int kSteps = 3;

Difference compare(const engine::OffscreenRenderer& a, const engine::OffscreenRenderer& b) {
  auto apart = [](engine::Pixel p, engine::Pixel q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
  };
  Difference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      engine::Pixel p = a.At(x, y);
      int here = apart(p, b.At(x, y));
      d.largest = std::max(d.largest, here);
      ++d.pixels;
      if (here <= kSteps) continue;
      // A picture placed at whole pixels, or scaled from a raster of another size, moves its edges
      // by part of a pixel: such a pixel matches one next to it.
      int best = here;
      for (int dy = -1; dy <= 1 && best > kSteps; ++dy)
        for (int dx = -1; dx <= 1 && best > kSteps; ++dx) best = std::min(best, apart(p, b.At(x + dx, y + dy)));
      d.visible += best > kSteps;
    }
  return d;
}

class NothingLostTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    number_ = GetParam();
    TestWorldOptions options;
    options.serviceStandIns = true;
    tw_ = std::make_unique<TestWorld>(options);
    if (number_ > 1) engine::Prefs::SetInt("currentlevel", number_ - 1);
    reference_.renderer().SetStraightforward(true);
    previous_.renderer().SetStraightforward(true);
    earlier_.renderer().SetStraightforward(true);
    drawing_ = std::make_unique<DrawingBackend>(tw_->backend(), out_);
    tw_->world().SetBackend(drawing_.get());
    tw_->LoadScene("Scenes/Game");
  }
  void TearDown() override { tw_->world().SetBackend(&tw_->backend()); }

  /// The frame after the next, drawn the usual way (every frame) against the plain way; and whether
  /// anything on screen moved in that frame.
  /// The frame after the next two, drawn the usual way (every frame) against the plain way; and
  /// whether anything on screen moved over those three frames. A picture that came to rest is seen at
  /// rest in two draws before its raster is asked for, and shown in the draw after it is made.
  Difference againstReference(bool* moving) {
    engine::OffscreenRenderer* plain[3] = {&earlier_, &previous_, &reference_};
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
      if (i == 2) out_.renderer().FinishRasters();
      tw_->Frames(1);
      plain[i]->renderer().Invalidate();
      plain[i]->Draw(tw_->world());
      if (i > 0) moved = moved || compare(*plain[i], *plain[i - 1]).largest > 0;
    }
    *moving = moved;
    return compare(out_, reference_);
  }

  std::string level() const { return "Game/UIGameMain/GameMainScene/" + LevelName(number_); }

  int number_ = 0;
  std::unique_ptr<TestWorld> tw_;
  engine::OffscreenRenderer out_{640, 960}, reference_{640, 960}, previous_{640, 960}, earlier_{640, 960};
  std::unique_ptr<DrawingBackend> drawing_;
};

// Pictures whose size or turn moves (a pop-in, a wobble, a breathing character) are drawn scaled
// from a raster within a quarter of their size, or from a copy baked at whole pixels: inside their
// edges they blur or shift by more than a pixel here and there. At most this share of the screen may
// be more than kSteps apart from the plain drawing around it.
constexpr int kMovingShare = 40;  // 2.5 %

TEST_P(NothingLostTest, StartAndSolvedScreensLookAsDrawnThePlainWay) {
  const fs::path solution = fs::path(VELMORA_SOURCE_DIR) / "resources/Solutions" / (LevelName(number_) + ".txt");
  auto expectClose = [&](const char* moment) {
    bool moving = false;
    Difference d = againstReference(&moving);
    // A screen on which nothing moves is the plain drawing, to the rounding step.
    EXPECT_LE(d.visible, moving ? d.pixels / kMovingShare : 0)
        << LevelName(number_) << " " << moment << (moving ? " (moving)" : " (still)") << ": " << d.visible
        << " pixels apart, up to " << d.largest << " steps";
  };
  tw_->Seconds(1.0);
  ASSERT_TRUE(tw_->Active(level()));
  expectClose("start");
  ASSERT_TRUE(tw_->RunScriptFile(solution.string()));
  ASSERT_TRUE(tw_->WaitFor([&] { return tw_->Active("Game/UIGameMain/TipCorrect"); }, 10));
  tw_->Seconds(0.3);  // the right mark's pop-in, caught mid-way
  expectClose("solved, the mark coming");
  tw_->Seconds(1.0);
  expectClose("solved");
}

INSTANTIATE_TEST_SUITE_P(Levels, NothingLostTest, testing::Range(1, LevelCount() + 1),
                         [](const testing::TestParamInfo<int>& info) { return LevelName(info.param); });

}  // namespace
