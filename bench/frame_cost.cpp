// Per-frame cost of the game, headless: plays a script on the game scene and times every frame's work
// on the main thread (CPU time, from the frame's input step to its render step), optionally with a
// software draw of each frame, and reports it against the 16.7 ms budget of 60 frames a second.
//   frame_cost [--resources DIR] [--data-dir DIR] [--scene PATH] [--script FILE] [--render] [--skip N]
// Without --script it runs 10 s of the scene. The first N frames (60) are left out of the figures:
// they wake the scene and draw its pictures for the first time, which tools/startup.sh measures. Run by tools/frame_cost.sh; tools/callgrind.sh counts
// the instructions of the same run.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/GameStart.h"
#include "engine/Application.h"
#include "engine/Prefs.h"
#include "engine/Registry.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/ScriptRunner.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"
#include "sdk/StandIns.h"


namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
// The busiest stretch is reported over this many frames (one second).
constexpr size_t kWindow = 60;

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Stands between the world and the headless backend to time each frame; the script runner still
// feeds input to the headless backend itself.
class TimedBackend : public engine::Backend {
 public:
  TimedBackend(engine::HeadlessBackend& inner, engine::OffscreenRenderer* draw) : inner_(inner), draw_(draw) {}
  void PollEvents(engine::World& world) override {
    start_ = threadCpuMs();
    inner_.PollEvents(world);
  }
  void Render(engine::World& world) override {
    inner_.Render(world);
    if (draw_) {
      draw_->Draw(world);
      rasterised.push_back(draw_->renderer().stats().rasterised);
    }
    costs.push_back(threadCpuMs() - start_);
    times.push_back(world.time());
  }
  std::vector<double> costs;    // ms of main-thread CPU per frame
  std::vector<double> times;    // game time at the frame
  std::vector<int> rasterised;  // textures made by the frame's draw (pictures at a new size, text layouts)

 private:
  engine::HeadlessBackend& inner_;
  engine::OffscreenRenderer* draw_;
  double start_ = 0;
};

struct Options {
  std::string resources, dataDir, script;
  std::string scene = "Scenes/Game";
  bool render = false;
  size_t skip = kWindow;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--render") {
      o.render = true;
      continue;
    }
    if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
    std::string v = argv[++i];
    if (a == "--resources") o.resources = v;
    else if (a == "--data-dir") o.dataDir = v;
    else if (a == "--scene") o.scene = v;
    else if (a == "--script") o.script = v;
    else if (a == "--skip") o.skip = size_t(std::stoul(v));
    else throw std::invalid_argument("unknown option " + a);
  }
  return o;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options o = parse(argc, argv);
    o.dataDir = velmora::bench::StartGame(o.resources, o.dataDir, "velmora-frames");
    // A player who answered the privacy panel on an earlier start: the run plays the level at once.
    engine::Prefs::SetInt("privacyconsent", 1);

    engine::HeadlessBackend headless;
    std::unique_ptr<engine::OffscreenRenderer> draw;
    if (o.render) draw = std::make_unique<engine::OffscreenRenderer>(engine::Screen::width(), engine::Screen::height());
    TimedBackend timed(headless, draw.get());
    int code = 0;
    {
      engine::World world;
      sdk::StandIns::Install({});
      world.SetBackend(&timed);
      std::shared_ptr<engine::Template> scene = engine::Resources::Load<engine::Template>(o.scene);
      if (!scene) throw std::runtime_error("no scene " + o.scene + " under " + engine::Resources::Root());
      world.LoadScene(*scene);
      if (o.script.empty()) {
        world.Advance(10.0f);
      } else {
        engine::ScriptRunner runner(world, headless);
        sdk::StandIns::AddScriptCommands(runner);
        if (!runner.RunFile(o.script)) {
          std::fprintf(stderr, "frame_cost: %s\n", runner.error().c_str());
          code = 1;
        }
      }
      world.NotifyQuit();
      world.SetBackend(nullptr);
    }
    if (timed.costs.size() <= o.skip)
      throw std::runtime_error("no frame ran after the first " + std::to_string(o.skip));
    const std::vector<double> c(timed.costs.begin() + long(o.skip), timed.costs.end());
    const std::vector<double> times(timed.times.begin() + long(o.skip), timed.times.end());
    double sum = 0;
    for (double x : c) sum += x;
    // The busiest second: the window of consecutive frames with the largest total.
    size_t n = std::min(kWindow, c.size()), best = 0;
    double window = 0, bestWindow = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      window += c[i];
      if (i >= n) window -= c[i - n];
      if (i + 1 >= n && window > bestWindow) {
        bestWindow = window;
        best = i + 1 - n;
      }
    }
    const double mean = sum / double(c.size());
    const double worstMean = bestWindow / double(n);
    std::printf("frames=%zu skipped=%zu render=%s mean_ms=%.3f median_ms=%.3f p95_ms=%.3f p99_ms=%.3f max_ms=%.3f\n",
                c.size(), o.skip, o.render ? "yes" : "no", mean, percentile(c, 0.5), percentile(c, 0.95),
                percentile(c, 0.99), *std::max_element(c.begin(), c.end()));
    std::printf("budget_fraction mean=%.4f p99=%.4f max=%.4f busiest_second_mean=%.4f busiest_second_from=%.2fs\n",
                mean / kBudgetMs, percentile(c, 0.99) / kBudgetMs, *std::max_element(c.begin(), c.end()) / kBudgetMs,
                worstMean / kBudgetMs, times[best]);
    if (o.render) {
      long total = 0, inBusiest = 0;
      for (size_t i = o.skip; i < timed.rasterised.size(); ++i) total += timed.rasterised[i];
      for (size_t i = best; i < best + n; ++i) inBusiest += timed.rasterised[o.skip + i];
      std::printf("rasterised textures=%ld busiest_second=%ld\n", total, inBusiest);
    }
    return code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frame_cost: %s\n", e.what());
    return 1;
  }
}
