// The engine's SVG rasteriser makes SDL_image's pixels to the byte, for every picture the game ships,
// and draws a dashed stroke the same whatever memory it is given.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/render/RasterPool.h"
#include "engine/render/SvgRaster.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(VELMORA_SOURCE_DIR) / "resources";

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// SDL_image's raster as ARGB8888 values, row by row.
std::vector<uint32_t> sdlImagePixels(const std::string& svg, int w, int h, int* outW, int* outH) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  std::vector<uint32_t> out;
  if (!raw) return out;
  *outW = raw->w;
  *outH = raw->h;
  for (int y = 0; y < raw->h; ++y)
    for (int x = 0; x < raw->w; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(raw->pixels) + y * raw->pitch + x * 4;
      out.push_back(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  SDL_FreeSurface(raw);
  return out;
}

std::vector<uint32_t> pixelsOf(const void* pixels, int w, int h, int pitch) {
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + size_t(y) * size_t(pitch));
    out.insert(out.end(), row, row + w);
  }
  return out;
}

std::vector<uint32_t> ourPixels(const std::string& svg, int w, int h, int* outW, int* outH) {
  std::string why;
  SDL_Surface* s = render::RasteriseSvg(svg.data(), svg.size(), w, h, &why);
  if (!s) return {};
  *outW = s->w;
  *outH = s->h;
  std::vector<uint32_t> out = pixelsOf(s->pixels, s->w, s->h, s->pitch);
  SDL_FreeSurface(s);
  return out;
}

// Dashed strokes are left out: SDL_image draws their last dash from whatever its memory held (below).
bool dashed(const std::string& svg) { return svg.find("stroke-dasharray") != std::string::npos; }

TEST(SvgRasterTest, EveryPictureOfTheGameHasSdlImagesPixels) {
  if (!render::HaveSvgRasteriser()) GTEST_SKIP() << "built without nanosvg's sources: SDL_image rasterises";
  struct Size {
    int w, h;
  };
  // A small odd size, a square one and a tall one (the aspect kept: the raster is narrower).
  const Size sizes[] = {{37, 53}, {256, 256}, {300, 900}};
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
    if (entry.path().extension() != ".svg") continue;
    const std::string svg = readFile(entry.path());
    if (dashed(svg)) continue;
    for (Size s : sizes) {
      int wantW = 0, wantH = 0, gotW = -1, gotH = -1;
      const std::vector<uint32_t> want = sdlImagePixels(svg, s.w, s.h, &wantW, &wantH);
      const std::vector<uint32_t> got = ourPixels(svg, s.w, s.h, &gotW, &gotH);
      ASSERT_FALSE(want.empty()) << entry.path();
      ASSERT_EQ(gotW, wantW) << entry.path() << " at " << s.w << "x" << s.h;
      ASSERT_EQ(gotH, wantH) << entry.path() << " at " << s.w << "x" << s.h;
      size_t first = 0;
      while (first < want.size() && want[first] == got[first]) ++first;
      EXPECT_EQ(first, want.size()) << entry.path() << " at " << s.w << "x" << s.h << ": first pixel apart at ("
                                    << first % size_t(wantW) << ", " << first / size_t(wantW) << ")";
      ++compared;
    }
  }
  EXPECT_GT(compared, 3 * 200) << "the game's pictures were found";
}

// The first screen's large pictures are made straight into a texture's memory: the same bytes as a
// surface of their own, and nothing written past each row's width.
TEST(SvgRasterTest, APictureMadeIntoGivenMemoryIsTheSameAsOneMadeApart) {
  struct Case {
    const char* file;
    int w, h;
  };
  const Case cases[] = {{"UI/bg_pattern.svg", 640, 1400}, {"UI/panel.svg", 560, 720}, {"UI/btn_close.svg", 90, 90}};
  for (const Case& c : cases) {
    const std::string svg = readFile(kResources / c.file);
    int w = 0, h = 0;
    const std::vector<uint32_t> apart = ourPixels(svg, c.w, c.h, &w, &h);
    ASSERT_EQ(w, c.w) << c.file;
    ASSERT_EQ(h, c.h) << c.file;
    const int pitch = (w + 3) * 4;
    std::vector<uint32_t> memory(size_t(pitch / 4) * size_t(h), 0);
    render::RasterInto into{memory.data(), w, h, pitch};
    std::string why;
    EXPECT_EQ(render::RasteriseSvg(svg.data(), svg.size(), c.w, c.h, &why, &into), nullptr) << c.file;
    ASSERT_TRUE(into.wrote) << c.file << ": " << why;
    EXPECT_EQ(pixelsOf(memory.data(), w, h, pitch), apart) << c.file;
    for (int y = 0; y < h; ++y)
      for (int x = w; x < pitch / 4; ++x) ASSERT_EQ(memory[size_t(y) * size_t(pitch / 4) + size_t(x)], 0u) << c.file;
    // Memory of another size is not written; a surface of its own comes back.
    render::RasterInto smaller{memory.data(), w - 1, h, pitch};
    SDL_Surface* own = render::RasteriseSvg(svg.data(), svg.size(), c.w, c.h, &why, &smaller);
    EXPECT_FALSE(smaller.wrote) << c.file;
    ASSERT_NE(own, nullptr) << c.file;
    EXPECT_EQ(pixelsOf(own->pixels, own->w, own->h, own->pitch), apart) << c.file;
    SDL_FreeSurface(own);
  }
}

// A sprite's raster at the size it is shown (stretched where that is not its aspect; in bands) is the
// same made into a texture's memory, into memory of another size, or where there is none (a GPU
// renderer's texture is not memory the workers can write: the raster comes back as a surface).
TEST(SvgRasterTest, ASpritesRasterIsTheSameWhereverItIsMade) {
  struct Case {
    const char* file;
    int w, h, bands;
  };
  const Case cases[] = {{"UI/panel.svg", 580, 820, 1},   {"UI/panel.svg", 560, 720, 1},
                        {"UI/btn_close.svg", 90, 90, 1}, {"UI/bg_pattern.svg", 640, 1400, 4},
                        {"UI/panel.svg", 560, 720, 3},   {"UI/panel.svg", 580, 820, 3}};
  for (const Case& c : cases) {
    auto sprite = Sprite::LoadFile((kResources / c.file).string());
    std::string why;
    SDL_Surface* alone = render::Rasterise(*sprite, c.w, c.h, &why, c.bands);
    ASSERT_NE(alone, nullptr) << c.file << ": " << why;
    const std::vector<uint32_t> want = pixelsOf(alone->pixels, alone->w, alone->h, alone->pitch);
    SDL_FreeSurface(alone);
    std::vector<uint32_t> memory(size_t(c.w) * size_t(c.h), 0);
    struct Into {
      const char* what;
      render::RasterInto into;
      bool written;
    };
    Into intos[] = {{"into memory of its size", {memory.data(), c.w, c.h, c.w * 4}, true},
                    {"into memory of another size", {memory.data(), c.w, c.h - 1, c.w * 4}, false},
                    {"with no memory", {nullptr, c.w, c.h, 0}, false}};
    for (Into& i : intos) {
      std::fill(memory.begin(), memory.end(), 0);
      SDL_Surface* got = render::Rasterise(*sprite, c.w, c.h, &why, c.bands, &i.into);
      const std::string what = std::string(c.file) + " in " + std::to_string(c.bands) + " " + i.what;
      EXPECT_EQ(i.into.wrote, i.written) << what;
      EXPECT_EQ(got == nullptr, i.written) << what;
      if (got) {
        EXPECT_EQ(pixelsOf(got->pixels, got->w, got->h, got->pitch), want) << what;
        SDL_FreeSurface(got);
      } else {
        EXPECT_EQ(memory, want) << what;
      }
    }
  }
}

// Leaves blocks of the sizes a rasteriser's point buffers take on the heap, filled with `fill`, for
// the next allocations of those sizes to find.
void dirtyTheHeap(unsigned char fill) {
  std::vector<void*> blocks;
  for (size_t size = 1024; size <= (size_t(1) << 17); size *= 2)
    for (int i = 0; i < 4; ++i) {
      void* p = std::malloc(size);
      std::memset(p, fill, size);
      blocks.push_back(p);
    }
  for (void* p : blocks) std::free(p);
}

// Level 2's ring: a dashed circle of radius 90 and width 10 in a 200 × 200 picture. SDL_image strokes
// the last dash of a dashed path with the directions its point buffer held before, so on some runs
// a streak crossed the ring.
TEST(SvgRasterTest, ADashedRingIsDrawnTheSameWhateverTheMemoryHeldAndHasNothingInside) {
  if (!render::HaveSvgRasteriser()) GTEST_SKIP() << "built without nanosvg's sources: SDL_image rasterises";
  const std::string svg = readFile(kResources / "LevelPics/L000/L00/L1/ring.svg");
  ASSERT_TRUE(dashed(svg));
  std::vector<uint32_t> first;
  for (unsigned char fill : {0x00, 0x41, 0xC3, 0x7F}) {
    dirtyTheHeap(fill);
    int w = 0, h = 0;
    const std::vector<uint32_t> got = ourPixels(svg, 480, 720, &w, &h);
    ASSERT_GE(w, 480);
    ASSERT_EQ(h, w);
    if (first.empty()) first = got;
    EXPECT_EQ(got, first) << "with the heap filled with " << int(fill);
    // Inside the ring (radius 85 of 100, less a pixel's width) and outside it nothing shows.
    const float scale = 480 / 200.0f;
    int stray = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float d = std::hypot(x + 0.5f - 240.0f, y + 0.5f - 240.0f) / scale;
        if ((d < 84 || d > 96) && (got[size_t(y) * size_t(w) + size_t(x)] >> 24) != 0) ++stray;
      }
    EXPECT_EQ(stray, 0) << "pixels off the ring with the heap filled with " << int(fill);
  }
}

}  // namespace
