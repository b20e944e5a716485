// The raster workers (and their run without threads) and the disk cache of rasters in the data
// folder: a second renderer reads what the first made; a damaged entry is ignored and made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Render.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "engine/internal/FontFile.h"
#include "engine/render/RasterPool.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

const std::string kRasterFixtures = std::string(VELMORA_SOURCE_DIR) + "/tests/render/fixtures/";

bool sameRasterPixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch, static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                    size_t(a->w) * 4) != 0)
      return false;
  return true;
}

// How far apart two rasters of one size are: the largest step of alpha anywhere, and of colour where
// either is not fully transparent (the colour under a transparent pixel is never seen).
int rasterStepsApart(SDL_Surface* a, SDL_Surface* b) {
  int largest = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      auto at = [x, y](SDL_Surface* s) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
      };
      uint32_t p = at(a), q = at(b);
      bool seen = (p >> 24) != 0 || (q >> 24) != 0;
      for (int shift = 0; shift < 32; shift += 8) {
        if (!seen && shift < 24) continue;
        largest = std::max(largest, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
      }
    }
  return largest;
}

TEST(RasterBandsTest, APictureMadeInBandsIsThePictureMadeWhole) {
  struct Case {
    const char* file;
    int width, height;
  };
  // The large pictures of the first screen, at their sizes there, and one stretched to another aspect.
  const Case cases[] = {{"UI/panel.svg", 580, 820},
                        {"UI/bg_pattern.svg", 640, 1400},
                        {"LevelPics/L000/L00/L0/sky.svg", 600, 520},
                        {"UI/panel.svg", 300, 700}};
  for (const Case& c : cases) {
    auto sprite = Sprite::LoadFile(std::string(VELMORA_SOURCE_DIR) + "/resources/" + c.file);
    std::string why;
    SDL_Surface* whole = render::Rasterise(*sprite, c.width, c.height, &why, 1);
    SDL_Surface* banded = render::Rasterise(*sprite, c.width, c.height, &why, 4);
    ASSERT_TRUE(whole && banded) << c.file << ": " << why;
    ASSERT_EQ(banded->w, whole->w) << c.file;
    ASSERT_EQ(banded->h, whole->h) << c.file;
    // Edges that cross a band's top or bottom are rasterised from other starting points: a step of
    // rounding at most.
    EXPECT_LE(rasterStepsApart(whole, banded), 2) << c.file << " " << c.width << "x" << c.height;
    SDL_FreeSurface(whole);
    SDL_FreeSurface(banded);
  }
  EXPECT_EQ(render::RasterBands(100, 100), 1);
  EXPECT_GE(render::RasterBands(640, 1400), std::min(2, int(std::thread::hardware_concurrency())));
}

class RasterPoolTest : public testing::TestWithParam<int> {};

TEST_P(RasterPoolTest, EveryJobComesBackWithThePixelsOfTheRasteriser) {
  auto sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
  render::RasterPool pool(GetParam());
  for (int size = 10; size < 60; size += 10) {
    auto job = std::make_unique<render::RasterJob>();
    job->sprite = sprite;
    job->width = job->height = size;
    pool.Submit(std::move(job));
  }
  pool.WaitAll();
  auto done = pool.Collect();
  ASSERT_EQ(done.size(), 5u);
  for (auto& job : done) {
    std::string why;
    SDL_Surface* direct = render::Rasterise(*sprite, job->width, job->height, &why);
    EXPECT_TRUE(sameRasterPixels(job->pixels, direct)) << job->width;
    SDL_FreeSurface(direct);
    SDL_FreeSurface(job->pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, RasterPoolTest, testing::Values(0, 1, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("WithoutThreads")
                                                  : std::to_string(info.param) + "Workers";
                         });

TEST(RasterPoolTest, WithoutThreadsCollectRunsWhatWasSubmitted) {
  render::RasterPool pool(0);
  auto job = std::make_unique<render::RasterJob>();
  job->sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
  job->width = job->height = 16;
  pool.Submit(std::move(job));
  auto done = pool.Collect();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NE(done[0]->pixels, nullptr);
  SDL_FreeSurface(done[0]->pixels);
}

// A frame waits for what it needs, not for a picture made at rest behind it: with the only worker
// held by such a picture, the waiting caller makes the needed one itself.
TEST(RasterPoolTest, WaitingForNeededJobsLeavesTheOthersRunning) {
  render::RasterPool pool(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  auto blocker = std::make_unique<render::RasterJob>();
  blocker->make = [&started, released](FontFaces&, std::string*) {
    started.set_value();
    released.wait();
    return SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  };
  pool.Submit(std::move(blocker));
  started.get_future().wait();
  auto needed = std::make_unique<render::RasterJob>();
  needed->sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
  needed->width = needed->height = 16;
  needed->needed = true;
  pool.Submit(std::move(needed));
  // Should the wait take the held job's end too, this lets it go rather than hang the suite.
  std::atomic<bool> waited{false};
  std::thread guard([&] {
    for (int i = 0; i < 500 && !waited; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    release.set_value();
  });
  pool.WaitNeeded();
  bool heldStillRunning = !pool.idle();
  waited = true;
  guard.join();
  EXPECT_TRUE(heldStillRunning);
  auto done = pool.CollectNeeded();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NE(done[0]->pixels, nullptr);
  pool.WaitAll();
  for (auto* list : {&done}) (void)list;
  auto rest = pool.Collect();
  ASSERT_EQ(rest.size(), 1u);
  for (auto& j : done) SDL_FreeSurface(j->pixels);
  for (auto& j : rest) SDL_FreeSurface(j->pixels);
}

// A picture asked for at rest and then needed by a frame is waited for like any needed one.
TEST(RasterPoolTest, AJobAskedForEarlierIsWaitedForOnceAFrameNeedsIt) {
  render::RasterPool pool(0);
  auto sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
  for (int size : {16, 24}) {
    auto job = std::make_unique<render::RasterJob>();
    job->sprite = sprite;
    job->width = job->height = size;
    pool.Submit(std::move(job));
  }
  pool.WaitNeeded();
  EXPECT_TRUE(pool.CollectNeeded().empty()) << "nothing needed yet";
  pool.Promote(sprite.get(), 24, 24);
  pool.WaitNeeded();
  auto done = pool.CollectNeeded();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]->width, 24);
  SDL_FreeSurface(done[0]->pixels);
  auto rest = pool.Collect();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0]->width, 16);
  SDL_FreeSurface(rest[0]->pixels);
}

// One a worker finished before the frame came to need it is handed over with the needed ones.
TEST(RasterPoolTest, AJobFinishedBeforeAFrameNeedsItIsHandedOverWithTheNeededOnes) {
  render::RasterPool pool(1);
  auto sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
  auto job = std::make_unique<render::RasterJob>();
  job->sprite = sprite;
  job->width = job->height = 20;
  pool.Submit(std::move(job));
  for (int i = 0; i < 500 && !pool.idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(pool.idle());
  pool.Promote(sprite.get(), 20, 20);
  pool.WaitNeeded();
  auto done = pool.CollectNeeded();
  ASSERT_EQ(done.size(), 1u);
  SDL_FreeSurface(done[0]->pixels);
}

// Without workers every raster is made in the frame that needs it; its cache file is not: the
// collects of the next frames write one file each, and waiting for everything writes the rest.
TEST(RasterPoolTest, WithoutThreadsTheCacheFilesOfAFrameAreWrittenInTheFramesAfter) {
  fs::path dir = fs::temp_directory_path() / ("velmora-deferred-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
  render::RasterPool pool(0);
  std::vector<std::string> files;
  for (int size : {16, 24, 32}) {
    auto job = std::make_unique<render::RasterJob>();
    job->sprite = sprite;
    job->width = job->height = size;
    job->cacheFile = (dir / render::RasterCacheName(*sprite, size, size)).string();
    job->needed = true;
    files.push_back(job->cacheFile);
    pool.Submit(std::move(job));
  }
  auto written = [&] {
    int n = 0;
    for (auto& f : files) n += fs::exists(f);
    return n;
  };
  pool.WaitNeeded();
  auto done = pool.CollectNeeded();
  EXPECT_EQ(done.size(), 3u);
  EXPECT_EQ(written(), 0) << "the frame waited for pixels only";
  EXPECT_TRUE(pool.Collect().empty());
  EXPECT_EQ(written(), 1);
  pool.WaitAll();
  EXPECT_EQ(written(), 3);
  for (auto& j : done) {
    SDL_Surface* kept = render::ReadCachedRaster(j->cacheFile, j->width, j->height);
    EXPECT_TRUE(sameRasterPixels(kept, j->pixels)) << j->width;
    SDL_FreeSurface(kept);
    SDL_FreeSurface(j->pixels);
  }
  fs::remove_all(dir);
}

// A picture that fails on a worker sets SDL's error text on that thread; the worker must free it when
// it ends (the leak check of the sanitizer suite sees it otherwise).
TEST(RasterPoolTest, AWorkerThatFailsAPictureLeavesNothingBehindWhenItEnds) {
  std::string file =
      (fs::temp_directory_path() / ("velmora-worker-broken-" + std::to_string(::getpid()) + ".png")).string();
  {
    std::ofstream f(file, std::ios::binary);
    const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                  0,    0,   8,   0,   0,    0,    8,    8,    6, 0, 0, 0,  0,   0,   0,   0};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
    f << "this is not image data";
  }
  {
    render::RasterPool pool(1);
    auto job = std::make_unique<render::RasterJob>();
    job->sprite = Sprite::LoadFile(file);
    pool.Submit(std::move(job));
    // Collect, not WaitAll: a waiting caller could take the job itself, and then no worker failed.
    std::vector<std::unique_ptr<render::RasterJob>> done;
    while (done.empty()) {
      done = pool.Collect();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(done[0]->pixels, nullptr);
    EXPECT_FALSE(done[0]->error.empty());
  }
  fs::remove(file);
}

class DiskCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    Debug::SetQuiet(true);
    Screen::SetSize(640, 960);
    data = fs::temp_directory_path() / ("velmora-rasters-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    Application::SetPersistentDataPath(data.string());
    Camera* camera = GameObject::Create("UI Camera")->AddComponent<Camera>();
    camera->orthographicSize = 4.8f;
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>()->worldCamera = camera;
    GameObject* picture = GameObject::Create("Picture", canvas->transform(), true);
    picture->rectTransform()->SetSizeDelta({200, 120});
    picture->AddComponent<Image>()->sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
    world.Frames(1);
  }
  void TearDown() override { fs::remove_all(data); }

  /// A new renderer's first frame: how many rasters it read from the disk, and its middle row.
  int drawFresh(std::vector<Pixel>* row = nullptr) {
    OffscreenRenderer out(640, 960);
    out.Draw(world);
    if (row)
      for (int x = 200; x < 440; ++x) row->push_back(out.At(x, 480));
    return out.renderer().stats().fromDiskCache;
  }

  std::vector<fs::path> entries() const {
    std::vector<fs::path> out;
    if (fs::exists(data / "rasters"))
      for (auto& e : fs::directory_iterator(data / "rasters"))
        if (e.path().extension() == ".px") out.push_back(e.path());
    return out;
  }

  World world;
  fs::path data;
};

TEST_F(DiskCacheTest, TheSecondStartReadsTheRastersTheFirstMade) {
  std::vector<Pixel> made, read;
  EXPECT_EQ(drawFresh(&made), 0);
  ASSERT_EQ(entries().size(), 1u) << "one picture at one size";
  EXPECT_EQ(drawFresh(&read), 1);
  EXPECT_EQ(read, made);
}

// Another version of the game may draw a picture otherwise: it makes its own entries.
TEST_F(DiskCacheTest, EntriesOfAnotherVersionOfTheGameAreNotRead) {
  const std::string version = Application::version();
  drawFresh();
  Application::SetVersion(version + ".1");
  EXPECT_EQ(drawFresh(), 0);
  EXPECT_EQ(drawFresh(), 1);
  Application::SetVersion(version);
  EXPECT_EQ(drawFresh(), 1) << "its own entries are still there";
  EXPECT_EQ(entries().size(), 2u);
}

TEST_F(DiskCacheTest, ADamagedOrForeignEntryIsIgnoredAndMadeAgain) {
  std::vector<Pixel> made;
  drawFresh(&made);
  ASSERT_EQ(entries().size(), 1u);
  const fs::path entry = entries()[0];
  const std::string good = [&] {
    std::ifstream in(entry, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  flipped[flipped.size() - 3] ^= 0x5a;
  std::string otherSize = good;
  otherSize[4] ^= 1;  // the width in the header
  const Damage damages[] = {{"empty", ""},
                            {"cut short", good.substr(0, good.size() / 2)},
                            {"a pixel changed", flipped},
                            {"another size", otherSize},
                            {"not ours", "PNG but not really"}};
  for (const Damage& d : damages) {
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << d.bytes;
    std::vector<Pixel> row;
    EXPECT_EQ(drawFresh(&row), 0) << d.what;
    EXPECT_EQ(row, made) << d.what << ": drawn right all the same";
    EXPECT_EQ(drawFresh(), 1) << d.what << ": made again, and read the next time";
  }
}

// A phone's app or a page ends without a goodbye: the folder is kept to its size during a run too.
TEST_F(DiskCacheTest, TheFolderIsKeptToItsSizeWhileTheGameRuns) {
  fs::create_directories(data / "rasters");
  const std::string junk(1 << 20, 'x');
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  int made = 0;
  for (uintmax_t total = 0; total <= render::kCacheBytes; total += junk.size(), ++made) {
    fs::path f = data / "rasters" / ("old" + std::to_string(made) + ".px");
    std::ofstream(f, std::ios::binary) << junk;
    fs::last_write_time(f, old);
  }
  OffscreenRenderer out(640, 960);
  for (int i = 0; i <= render::kPruneAfterDraws; ++i) {
    out.renderer().Invalidate();
    out.Draw(world);
  }
  out.renderer().FinishRasters();
  uintmax_t total = 0;
  for (auto& e : fs::directory_iterator(data / "rasters")) total += e.file_size();
  EXPECT_LE(total, render::kCacheBytes);
  EXPECT_LT(entries().size(), size_t(made) + 1) << "old entries went";
  bool ours = false;
  for (auto& e : entries()) ours = ours || e.filename().string().rfind("old", 0) != 0;
  EXPECT_TRUE(ours) << "the picture drawn now is kept";
}

// Pruning goes by age: an entry read back is made young again, at most once a day.
TEST_F(DiskCacheTest, AnEntryReadBackIsMadeYoungAgainOnceADay) {
  drawFresh();
  ASSERT_EQ(entries().size(), 1u);
  const fs::path entry = entries()[0];
  const auto now = fs::file_time_type::clock::now();
  struct Case {
    std::chrono::hours age;
    bool renewed;
  };
  for (Case c : {Case{std::chrono::hours(72), true}, Case{std::chrono::hours(2), false}}) {
    fs::last_write_time(entry, now - c.age);
    EXPECT_EQ(drawFresh(), 1);
    auto age = now - fs::last_write_time(entry);
    EXPECT_EQ(age < std::chrono::hours(1), c.renewed) << c.age.count() << " h old";
  }
}

TEST(RasterCachePruneTest, TheOldestEntriesGoUntilTheFolderFits) {
  fs::path dir = fs::temp_directory_path() / ("velmora-prune-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 5; ++i) {
    fs::path f = dir / ("e" + std::to_string(i) + ".px");
    std::ofstream(f, std::ios::binary) << std::string(1000, 'x');
    fs::last_write_time(f, now - std::chrono::hours(10 - i));  // e0 the oldest
  }
  std::ofstream(dir / "notes.txt") << std::string(5000, 'y');  // not an entry: left alone
  render::PruneRasterCache(dir.string(), 2500);
  EXPECT_FALSE(fs::exists(dir / "e0.px"));
  EXPECT_FALSE(fs::exists(dir / "e1.px"));
  EXPECT_FALSE(fs::exists(dir / "e2.px"));
  EXPECT_TRUE(fs::exists(dir / "e3.px"));
  EXPECT_TRUE(fs::exists(dir / "e4.px"));
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
  render::PruneRasterCache(dir.string(), 2500);
  EXPECT_TRUE(fs::exists(dir / "e3.px")) << "a folder that fits is left as it is";
  fs::remove_all(dir);
}

}  // namespace
