// The raster workers (and their run without threads) and the disk cache of rasters in the data
// folder: a second renderer reads what the first made; a damaged entry is ignored and made again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "engine/render/RasterPool.h"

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
