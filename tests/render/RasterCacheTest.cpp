// The raster workers (and their run without threads) and the disk cache of rasters in the data
// folder: a second renderer reads what the first made; a damaged entry is ignored and made again.
#include <SDL_image.h>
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

#include <sched.h>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Render.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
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

// A file of `bytes` bytes that begins as the cache's entries do (damaged after that): the cache's own.
void writeOwnEntry(const fs::path& file, size_t bytes) {
  std::string content(bytes, 'x');
  std::memcpy(content.data(), "VRS1", 4);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

uintmax_t folderBytes(const fs::path& dir) {
  uintmax_t total = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

// A raster of `w` × `h` in one colour, as runs.
std::vector<uint32_t> flatRuns(int w, int h, uint32_t argb) { return {uint32_t(w) * uint32_t(h), argb}; }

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

// The rasteriser's RGBA bytes become ARGB8888 by our own loop: the very values SDL's conversion gives,
// half-transparent pixels (the panel's shadow) included.
TEST(RasteriseTest, APictureHasThePixelsOfSdlsRasteriserAsSdlConvertsThem) {
  struct Case {
    const char* file;
    int width, height;
  };
  const Case cases[] = {{"UI/panel.svg", 560, 720}, {"UI/bg_pattern.svg", 640, 1400}, {"UI/btn_close.svg", 90, 90}};
  for (const Case& c : cases) {
    const std::string path = std::string(VELMORA_SOURCE_DIR) + "/resources/" + c.file;
    auto sprite = Sprite::LoadFile(path);
    SDL_RWops* rw = SDL_RWFromConstMem(sprite->bytes().data(), int(sprite->bytes().size()));
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, c.width, c.height);
    SDL_RWclose(rw);
    ASSERT_NE(raw, nullptr) << c.file;
    SDL_Surface* want = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    std::string why;
    // In bands where it is large enough to be cut (as RasterBands cuts only large ones).
    for (int bands : {1, c.width * c.height >= 240000 ? 4 : 1}) {
      SDL_Surface* got = render::Rasterise(*sprite, c.width, c.height, &why, bands);
      if (bands == 1) EXPECT_TRUE(sameRasterPixels(got, want)) << c.file;
      else EXPECT_LE(rasterStepsApart(got, want), 2) << c.file << " in bands";
      SDL_FreeSurface(got);
    }
    SDL_FreeSurface(want);
    SDL_FreeSurface(raw);
  }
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

// A frame waits for its rasters' pixels, not their cache files, and the files are not written while
// it is being made (on one core the workers' writes took turns with the frame): the collect of the
// next frame lets them go (without workers one file a collect), and waiting for everything writes
// the rest.
TEST(RasterPoolTest, TheCacheFilesOfAFrameAreWrittenInTheFramesAfter) {
  fs::path dir = fs::temp_directory_path() / ("velmora-deferred-" + std::to_string(::getpid()));
  auto sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
  for (int threads : {0, 2}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    render::RasterPool pool(threads);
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
    EXPECT_EQ(done.size(), 3u) << threads << " workers";
    // Workers that would write now do so within this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(written(), 0) << threads << " workers: the frame waited for pixels only";
    EXPECT_TRUE(pool.Collect().empty());
    if (threads == 0) {
      EXPECT_EQ(written(), 1);
    }
    pool.WaitAll();
    EXPECT_EQ(written(), 3) << threads << " workers";
    for (auto& j : done) {
      SDL_Surface* kept = render::ReadCachedRaster(j->cacheFile, j->width, j->height);
      EXPECT_TRUE(sameRasterPixels(kept, j->pixels)) << j->width;
      SDL_FreeSurface(kept);
      SDL_FreeSurface(j->pixels);
    }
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
  const size_t junk = 1 << 20;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  int made = 0;
  for (uintmax_t total = 0; total <= render::kCacheBytes; total += junk, ++made) {
    fs::path f = data / "rasters" / ("old" + std::to_string(made) + ".px");
    writeOwnEntry(f, junk);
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
    writeOwnEntry(f, 1000);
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


// The folder sits beside the store where other programs can write: pruning removes only the game's
// own entries and the leftovers of its killed writes, and follows no link.
TEST(RasterCachePruneTest, OnlyTheGamesOwnEntriesAndLeftoversGoAndNoLinkIsFollowed) {
  fs::path root = fs::temp_directory_path() / ("velmora-prune-own-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::path dir = root / "rasters", elsewhere = root / "elsewhere";
  fs::create_directories(dir);
  fs::create_directories(elsewhere);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  auto make = [&](const fs::path& f, bool own, size_t bytes) {
    if (own) writeOwnEntry(f, bytes);
    else std::ofstream(f, std::ios::binary) << std::string(bytes, 'y');
    fs::last_write_time(f, old);
  };
  make(dir / "ours.px", true, 4000);
  make(dir / "foreign.px", false, 4000);
  make(elsewhere / "target.px", true, 4000);
  fs::create_symlink(elsewhere / "target.px", dir / "link.px");
  make(dir / "ours.px.part123", true, 40000);      // a write killed long ago
  make(dir / "cut.px.part9", false, 10);           // killed before its header was whole
  writeOwnEntry(dir / "writing.px.part5", 40000);  // being written now
  render::PruneRasterCache(dir.string(), 0);
  struct Case {
    fs::path file;
    bool kept;
  };
  const Case cases[] = {{dir / "ours.px", false},         {dir / "foreign.px", true},
                        {dir / "link.px", true},          {elsewhere / "target.px", true},
                        {dir / "ours.px.part123", false}, {dir / "cut.px.part9", false},
                        {dir / "writing.px.part5", true}};
  for (const Case& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(c.file)), c.kept) << c.file;
  EXPECT_EQ(fs::last_write_time(elsewhere / "target.px"), old) << "the link's target is not touched";

  // A cache folder that is itself a link: nothing in its target goes.
  fs::remove_all(dir);
  make(elsewhere / "also.px", true, 4000);
  fs::create_directory_symlink(elsewhere, dir);
  render::PruneRasterCache(dir.string(), 0);
  EXPECT_TRUE(fs::exists(elsewhere / "also.px"));
  EXPECT_TRUE(fs::exists(elsewhere / "target.px"));
  fs::remove_all(root);
}

TEST(RasterCacheReadTest, AnEntryReachedThroughALinkIsNotReadNorRenewed) {
  fs::path dir = fs::temp_directory_path() / ("velmora-read-link-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string real = (dir / "real.px").string(), link = (dir / "link.px").string();
  ASSERT_TRUE(render::WriteRasterRuns(real, 4, 4, flatRuns(4, 4, 0xFFFF0000)));
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(72);
  fs::last_write_time(real, old);
  fs::create_symlink(real, link);
  EXPECT_EQ(render::ReadCachedRaster(link, 4, 4), nullptr);
  EXPECT_EQ(fs::last_write_time(real), old);
  SDL_Surface* direct = render::ReadCachedRaster(real, 4, 4);
  EXPECT_NE(direct, nullptr) << "read directly, it is an entry";
  SDL_FreeSurface(direct);
  fs::remove_all(dir);
}

// A block whose size is known only once laid out (a text) is read back only within its bounds; a
// picture only at the size asked for. The header is checked against the file before any allocation.
TEST(RasterCacheReadTest, AnEntryIsReadOnlyAtASizeItsAskerCanHave) {
  fs::path dir = fs::temp_directory_path() / ("velmora-read-size-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "e.px").string();
  ASSERT_TRUE(render::WriteRasterRuns(file, 600, 900, flatRuns(600, 900, 0xFFFF0000)));
  struct Case {
    const char* what;
    int width, height, maxWidth, maxHeight;
    bool read;
  };
  const Case cases[] = {{"a picture of its size", 600, 900, 0, 0, true},
                        {"a picture of another size", 600, 899, 0, 0, false},
                        {"a text block within its bounds", 0, 0, 640, 960, true},
                        {"a text block larger than its box", 0, 0, 510, 60, false},
                        {"a text block with no bounds", 0, 0, 0, 0, false}};
  for (const Case& c : cases) {
    SDL_Surface* got = render::ReadCachedRaster(file, c.width, c.height, c.maxWidth, c.maxHeight);
    EXPECT_EQ(got != nullptr, c.read) << c.what;
    if (got) SDL_FreeSurface(got);
  }
  // A header that claims more runs than the file holds.
  std::string bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const uint32_t runs = 600 * 900;
  std::memcpy(bytes.data() + 12, &runs, 4);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(render::ReadCachedRaster(file, 600, 900), nullptr);
  fs::remove_all(dir);
}

// A picture read into a new texture's memory is made there when its entry fails: the rasteriser
// draws over that memory as over a new texture's, so an entry whose runs stop short of its size must
// not leave the rows it filled behind.
TEST(RasterCacheReadTest, AnEntryThatFailsHalfWayLeavesTheTextureMemoryAsNew) {
  fs::path dir = fs::temp_directory_path() / ("velmora-read-into-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "e.px").string();
  struct Case {
    const char* what;
    std::vector<uint32_t> runs;
    bool read;
  };
  const Case cases[] = {{"whole", flatRuns(40, 30, 0xFF00FF00), true},
                        {"runs short of the last row", flatRuns(40, 29, 0xFF00FF00), false},
                        {"runs past the last row", {40 * 30 - 5, 0xFF00FF00, 10, 0xFFFF0000}, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(render::WriteRasterRuns(file, 40, 30, c.runs)) << c.what;
    const int pitch = 48 * 4;
    std::vector<uint32_t> memory(48 * 30, 0);
    EXPECT_EQ(render::ReadCachedRasterInto(file, 40, 30, memory.data(), pitch), c.read) << c.what;
    const auto lit = std::count_if(memory.begin(), memory.end(), [](uint32_t p) { return p != 0; });
    EXPECT_EQ(lit, c.read ? 40 * 30 : 0) << c.what;
  }
  fs::remove_all(dir);
}

// The prune and a late write took turns badly: a write just after the prune counted the folder took
// it past its cap.
TEST(RasterCachePruneTest, AWriteAfterThePruneKeepsTheFolderToItsCap) {
  fs::path dir = fs::temp_directory_path() / ("velmora-prune-write-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 4; ++i) {
    writeOwnEntry(dir / ("e" + std::to_string(i) + ".px"), 10000);
    fs::last_write_time(dir / ("e" + std::to_string(i) + ".px"), now - std::chrono::hours(10 - i));
  }
  render::PruneRasterCache(dir.string(), 40000);
  EXPECT_EQ(folderBytes(dir), 40000u) << "it fitted";
  ASSERT_TRUE(render::WriteRasterRuns((dir / "late.px").string(), 8, 8, flatRuns(8, 8, 0xFF00FF00)));
  EXPECT_LE(folderBytes(dir), 40000u);
  EXPECT_TRUE(fs::exists(dir / "late.px"));
  EXPECT_FALSE(fs::exists(dir / "e0.px")) << "the oldest made room";
  fs::remove_all(dir);
}

// The cache keeps clear of the store: with little free space it gives back what it holds and writes
// nothing that would take the disk under the store's margin.
TEST(RasterCacheWriteTest, WithLittleFreeSpaceTheCachePrunesItselfAndWritesNothingThatTakesTheStoresRoom) {
  fs::path dir = fs::temp_directory_path() / ("velmora-free-space-" + std::to_string(::getpid()));
  const uintmax_t MiB = uintmax_t(1) << 20;
  struct Case {
    const char* what;
    uintmax_t freeBytes;  // before anything is pruned
    int entriesOfOneMiB;
    bool written;
    int entriesLeft;
  };
  const Case cases[] = {{"plenty", 1024 * MiB, 3, true, 3},
                        {"120 KB free, the cache holds 3 MiB", 120 * 1024, 3, false, 0},
                        {"7 MiB free, the cache holds 3 MiB", 7 * MiB, 3, true, 1}};
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < c.entriesOfOneMiB; ++i) {
      writeOwnEntry(dir / ("e" + std::to_string(i) + ".px"), size_t(MiB));
      fs::last_write_time(dir / ("e" + std::to_string(i) + ".px"), now - std::chrono::hours(10 - i));
    }
    const uintmax_t held = folderBytes(dir);
    // What is freed by the cache's removals is free again.
    render::SetFreeSpaceProbe([&](const std::string&) { return c.freeBytes + (held - folderBytes(dir)); });
    const bool written = render::WriteRasterRuns((dir / "new.px").string(), 8, 8, flatRuns(8, 8, 0xFF0000FF));
    render::SetFreeSpaceProbe(nullptr);
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_EQ(fs::exists(dir / "new.px"), c.written) << c.what;
    int left = 0;
    for (int i = 0; i < c.entriesOfOneMiB; ++i) left += fs::exists(dir / ("e" + std::to_string(i) + ".px"));
    EXPECT_EQ(left, c.entriesLeft) << c.what;
    EXPECT_EQ(c.entriesLeft == 0 || fs::exists(dir / ("e" + std::to_string(c.entriesOfOneMiB - 1) + ".px")), true)
        << c.what << ": the youngest stay longest";
  }
  fs::remove_all(dir);
}

// The cap itself, not compared with its own constant: the page keeps 8 MiB, everything else 32 MiB.
TEST_F(DiskCacheTest, TheFolderHoldsThirtyTwoMebibytesAndNoMore) {
#ifdef __EMSCRIPTEN__
  const int mib = 8;
#else
  const int mib = 32;
#endif
  fs::create_directories(data / "rasters");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  for (int extra : {-1, 2}) {
    for (auto& e : entries()) fs::remove(e);
    for (int i = 0; i < mib + extra; ++i) {
      writeOwnEntry(data / "rasters" / ("old" + std::to_string(i) + ".px"), size_t(1) << 20);
      fs::last_write_time(data / "rasters" / ("old" + std::to_string(i) + ".px"), old);
    }
    { OffscreenRenderer(640, 960).Draw(world); }  // pruned when it is done
    const uintmax_t total = folderBytes(data / "rasters");
    if (extra < 0) EXPECT_GE(total, uintmax_t(mib - 1) << 20) << "under the cap nothing goes";
    else EXPECT_LE(total, uintmax_t(mib) << 20);
    EXPECT_GT(total, (uintmax_t(mib) << 20) - (uintmax_t(2) << 20)) << "only what the cap needs goes";
  }
}

// Pruning scans the folder: once a run after its first draws and when the renderer is done, not on
// every draw.
TEST_F(DiskCacheTest, TheFolderIsPrunedOnceARunAndWhenTheRendererIsDone) {
  fs::create_directories(data / "rasters");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  int n = 0;
  auto overfill = [&] {
    for (uintmax_t total = folderBytes(data / "rasters"); total <= render::kCacheBytes; total += 1 << 20, ++n) {
      writeOwnEntry(data / "rasters" / ("old" + std::to_string(n) + ".px"), size_t(1) << 20);
      fs::last_write_time(data / "rasters" / ("old" + std::to_string(n) + ".px"), old);
    }
  };
  overfill();
  {
    OffscreenRenderer out(640, 960);
    auto draws = [&](int count) {
      for (int i = 0; i < count; ++i) {
        out.renderer().Invalidate();
        out.Draw(world);
      }
      out.renderer().FinishRasters();
    };
    draws(render::kPruneAfterDraws - 1);
    EXPECT_GT(folderBytes(data / "rasters"), render::kCacheBytes) << "not pruned before its first draws are done";
    draws(2);
    EXPECT_LE(folderBytes(data / "rasters"), render::kCacheBytes) << "pruned once after them";
    overfill();
    draws(3 * render::kPruneAfterDraws);
    EXPECT_GT(folderBytes(data / "rasters"), render::kCacheBytes) << "and not again while the run goes on";
  }
  EXPECT_LE(folderBytes(data / "rasters"), render::kCacheBytes) << "pruned when the renderer is done";
}

// A text block's entry claiming the whole screen (one red 640 × 960 block) once painted over the
// privacy panel on every start: an entry larger than its text's box can be is made again.
TEST_F(DiskCacheTest, ATextEntryOfAnotherSizeThanItsBoxCanHaveIsIgnoredAndMadeAgain) {
  GameObject* label = GameObject::Create("Label", GameObject::Find("Canvas")->transform(), true);
  label->rectTransform()->SetAnchoredPosition({0, 300});
  label->rectTransform()->SetSizeDelta({300, 60});
  Text* text = label->AddComponent<Text>();
  text->text = "关卡";
  text->fontSize = 30;
  text->color = Color::white();  // the block is drawn tinted by it
  world.Frames(1);
  drawFresh();
  fs::path textEntry;
  for (auto& e : entries())
    if (e.filename().string()[0] == 't') textEntry = e;
  ASSERT_FALSE(textEntry.empty());
  ASSERT_TRUE(render::WriteRasterRuns(textEntry.string(), 640, 960, flatRuns(640, 960, 0xFFFF0000)));
  OffscreenRenderer out(640, 960);
  out.Draw(world);
  out.renderer().FinishRasters();
  uint32_t head[3] = {};
  std::ifstream(textEntry, std::ios::binary).read(reinterpret_cast<char*>(head), sizeof head);
  EXPECT_LT(head[1], 300u) << "made again and kept at its own width";
  int red = 0;
  for (int y = 0; y < 960; y += 8)
    for (int x = 0; x < 640; x += 8) {
      Pixel p = out.At(x, y);
      red += p.r > 200 && p.g < 60 && p.b < 60;
    }
  EXPECT_EQ(red, 0);
}

// A frame's new texts are asked for first (no texture to make for them on the main thread), then
// its pictures the largest first, wherever they are drawn: the frame waits for the last of them,
// and a panel drawn over everything was asked for last. Without workers they are made in the order
// asked, and the next frames write their cache files one each in that order.
TEST(RasterPoolTest, AFramesNewTextsAndThenPicturesTheLargestFirstAreMadeFirst) {
  const fs::path data = fs::temp_directory_path() / ("velmora-largest-first-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  Application::SetPersistentDataPath(data.string());
  ::setenv("VELMORA_RASTER_THREADS", "0", 1);
  Screen::SetSize(640, 960);
  {
    World world;
    Camera* camera = GameObject::Create("UI Camera")->AddComponent<Camera>();
    camera->orthographicSize = 4.8f;
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>()->worldCamera = camera;
    struct Picture {
      const char* file;
      float w, h, x;
    };
    // Drawn in this order, side by side: a small one, a large one, a middling one.
    const Picture pictures[] = {
        {"halves.svg", 40, 30, -200}, {"white.svg", 300, 400, 0}, {"top-bottom.svg", 120, 90, 200}};
    for (const Picture& p : pictures) {
      GameObject* go = GameObject::Create(p.file, canvas->transform(), true);
      go->rectTransform()->SetSizeDelta({p.w, p.h});
      go->rectTransform()->SetAnchoredPosition({p.x, 0});
      go->AddComponent<Image>()->sprite = Sprite::LoadFile(kRasterFixtures + p.file);
    }
    GameObject* label = GameObject::Create("Label", canvas->transform(), true);
    label->rectTransform()->SetSizeDelta({300, 60});
    label->rectTransform()->SetAnchoredPosition({0, 300});
    label->AddComponent<Text>()->text = "关卡";
    world.Frames(1);
    OffscreenRenderer out(640, 960);
    out.Draw(world);
    std::vector<std::string> order;
    for (int frame = 0; frame < 4; ++frame) {
      out.Draw(world);
      for (auto& e : fs::directory_iterator(data / "rasters"))
        if (e.path().extension() == ".px") {
          const std::string name = e.path().filename().string();
          if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        }
      ASSERT_EQ(order.size(), size_t(frame + 1)) << "one file a frame";
    }
    auto sizeOf = [](const std::string& name) { return name.substr(name.find('-') + 1); };
    EXPECT_EQ(order[0][0], 't') << order[0] << ": the text's block first";
    EXPECT_EQ(sizeOf(order[1]), "300x400.px");
    EXPECT_EQ(sizeOf(order[2]), "120x90.px");
    EXPECT_EQ(sizeOf(order[3]), "40x30.px");
  }
  ::unsetenv("VELMORA_RASTER_THREADS");
  fs::remove_all(data);
}

// The raster workers follow the cores the process may use: one core gets one worker and no bands.
TEST(RasterPoolCoresTest, WorkersAndBandsFollowTheCoresTheProcessMayUse) {
#ifdef __linux__
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cpus;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &all)) cpus.push_back(i);
  ::unsetenv("VELMORA_RASTER_THREADS");
  struct Case {
    int cores, workers, bands;
  };
  for (Case c : {Case{1, 1, 1}, Case{3, 2, 3}, Case{8, 4, 4}}) {
    if (int(cpus.size()) < c.cores) continue;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int i = 0; i < c.cores; ++i) CPU_SET(cpus[size_t(i)], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    EXPECT_EQ(render::UsableCores(), c.cores);
    EXPECT_EQ(render::RasterPool::DefaultThreads(), c.workers) << c.cores << " cores";
    EXPECT_EQ(render::RasterBands(1170, 2532), c.bands) << c.cores << " cores";
  }
  sched_setaffinity(0, sizeof all, &all);
#else
  GTEST_SKIP() << "affinity is Linux's";
#endif
}

// A frame waits for what it needs: a job it needs, new or promoted, goes before every job made at
// rest, and the needed ones among themselves in the order they came.
TEST(RasterPoolTest, NeededAndPromotedJobsGoBeforeTheOthers) {
  render::RasterPool pool(0);  // no workers: the queue runs in its order when collected
  auto sprite = Sprite::LoadFile(kRasterFixtures + "halves.svg");
  auto submit = [&](int size, bool needed) {
    auto job = std::make_unique<render::RasterJob>();
    job->sprite = sprite;
    job->width = job->height = size;
    job->needed = needed;
    pool.Submit(std::move(job));
  };
  submit(10, false);
  submit(20, false);
  submit(30, true);
  submit(40, false);
  pool.Promote(sprite.get(), 40, 40);
  submit(50, true);
  std::vector<int> order;
  for (auto& job : pool.Collect()) {
    order.push_back(job->width);
    SDL_FreeSurface(job->pixels);
  }
  EXPECT_EQ(order, (std::vector<int>{30, 40, 50, 10, 20}));
}

}  // namespace
