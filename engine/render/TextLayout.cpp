// Text laid out with SDL_ttf into cached blocks.
#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>

#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/internal/FontFile.h"
#include "engine/render/RasterPool.h"
#include "engine/internal/LineBreak.h"

namespace engine {

namespace {
std::string& fontOverride() {
  static std::string path;
  return path;
}
constexpr const char* kPackagedFont = "Fonts/Velmora";
// Bumped by SetFontPath so every renderer drops layouts made with the old font.
int& fontGeneration() {
  static int g = 0;
  return g;
}

}  // namespace

void Renderer::SetFontPath(const std::string& path) {
  fontOverride() = path;
  ++fontGeneration();
}

std::string Renderer::FontPath() {
  if (!fontOverride().empty()) return fontOverride();
  if (const char* env = std::getenv("VELMORA_FONT"); env && *env) return env;
  static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  // Where the desktop's font is missing (the page, a phone), the font packaged with the content: a
  // subset holding the glyphs the game's texts use (tools/web/font_subset.py).
  if (Resources::FileExists(kSystemFont)) return kSystemFont;
  static constexpr const char* kFontExtensions[] = {".ttf", ".otf", ".ttc"};
  std::string packaged = Resources::FindFile(kPackagedFont, kFontExtensions);
  return packaged.empty() ? kSystemFont : packaged;
}

namespace render {

namespace {

constexpr int kMaxBlockSide = 4096;

// The bytes of the first `count` code points of `s`.
size_t CodePointBytes(const std::string& s, size_t count) {
  size_t i = 0;
  for (; i < s.size(); ++i)
    if ((uint8_t(s[i]) & 0xC0) != 0x80 && count-- == 0) break;
  return i;
}

// The lines of `content` broken to `wrapPx`, rendered in white into one block; nullptr when SDL
// cannot make the surface.
// `brokenAs`: the text the lines break for, `content` or a longer one it begins (Text::layoutText).
// Laid out no further than a box `boxPx` rows tall shows (a line more, which it shows in part): a
// 100 kB text is not broken and rendered to its end. `window` rows from row `windowTop` on (0: all):
// only the lines in those rows are rendered, into a block of those rows (a long text scrolled in a
// small box); its width is still the whole text's, so the lines sit where they would.
SDL_Surface* RenderBlock(TTF_Font* f, const std::string& content, const std::string& brokenAs,
                         const BlockShape& shape) {
  const int wrapPx = shape.wrapPx;
  const int lineStep = std::max(1, int(std::lround(TTF_FontLineSkip(f) * shape.lineSpacing)));
  const int fontHeight = TTF_FontHeight(f);
  const int fitting = shape.boxPx >= fontHeight ? (shape.boxPx - fontHeight) / lineStep + 1 : 0;
  BrokenLines broken = BreakLines(
      brokenAs, wrapPx,
      [&](const std::string& line) {
        int extent = 0, count = 0;
        return TTF_MeasureUTF8(f, line.c_str(), wrapPx, &extent, &count) != 0 ? -1 : count;
      },
      "", size_t(std::max(1, fitting) + 1));
  if (brokenAs.size() != content.size()) broken = PrefixOfLines(broken, content.size());
  std::vector<std::string>& lines = broken.lines;
  // Unbroken, a line is cut where the largest block ends.
  if (wrapPx <= 0)
    for (std::string& line : lines) {
      int extent = 0, count = 0;
      if (TTF_MeasureUTF8(f, line.c_str(), kMaxBlockSide, &extent, &count) == 0 && count >= 0)
        line = line.substr(0, CodePointBytes(line, size_t(count)));
    }
  const int wholeHeight = std::max(1, lineStep * (int(lines.size()) - 1) + fontHeight);
  const bool windowed = shape.windowRows > 0;
  const int top = windowed ? std::min(shape.windowTop, wholeHeight - 1) : 0;
  const int rows = windowed ? std::min(shape.windowRows, wholeHeight - top) : wholeHeight;
  const SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> rendered;
  int width = 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int y = int(i) * lineStep;
    const bool inView = !windowed || (y + fontHeight > top && y < top + rows);
    SDL_Surface* s = line.empty() || !inView ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), white);
    if (s) width = std::max(width, s->w);
    int w = 0, h = 0;
    if (!s && !line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) width = std::max(width, w);
    rendered.push_back(s);
  }
  width = std::min(width, kMaxBlockSide);
  const int height = std::min(rows, kMaxBlockSide);
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (block) {
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    for (size_t i = 0; i < rendered.size(); ++i) {
      SDL_Surface* s = rendered[i];
      if (!s) continue;
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect at{shape.column == 0   ? 0
                  : shape.column == 1 ? (width - s->w) / 2
                                      : width - s->w,
                  int(i) * lineStep - top, s->w, s->h};
      SDL_BlitSurface(s, nullptr, block, &at);
    }
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return block;
}

}  // namespace

TextLayouts::TextLayouts(DrawContext& context, TextureCache& cache) : ctx_(context), cache_(cache) {
  {
    std::lock_guard lock(FontFaceMutex());
    ttfStarted_ = TTF_Init() == 0;
  }
  if (!ttfStarted_) Debug::LogWarning(std::string("text cannot be drawn: ") + TTF_GetError());
  cache_.onMade = [this](std::unique_ptr<RasterJob> job) { made(std::move(job)); };
}

TextLayouts::~TextLayouts() {
  cache_.onMade = nullptr;
  dropAll();
  std::lock_guard lock(FontFaceMutex());
  if (ttfStarted_) TTF_Quit();
}

void TextLayouts::dropAll() {
  for (auto& [k, b] : blocks_) cache_.Destroy(b.texture);
  blocks_.clear();
}

void TextLayouts::FollowFontPath() {
  if (fontGeneration_ == fontGeneration()) return;
  dropAll();
  fontGeneration_ = fontGeneration();
}

void TextLayouts::Evict() {
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (ctx_.drawCount - it->second.lastUsed > kEvictAfterDraws) {
      cache_.Destroy(it->second.texture);
      it = blocks_.erase(it);
    } else {
      ++it;
    }
  }
}

std::string TextLayouts::FontFileFor(const Text& text) {
  // Asked for every text at every draw, and Renderer::FontPath looks for files: a text without a
  // font of its own (most) does not ask it for a path it throws away (in the page, 20 ms of the
  // first frame at a phone's speed).
  if (text.font.empty()) return text.FontFile();
  std::string path = Renderer::FontPath();
  static constexpr const char* kFontExtensions[] = {".ttf", ".ttc", ".otf"};
  std::string found;
  try {
    found = Resources::FindFile(text.font, kFontExtensions);
  } catch (const std::exception& e) {
    ctx_.ReportOnce(std::string("font ") + e.what());
  }
  if (found.empty()) ctx_.ReportOnce("font " + text.font + " not found under resources; the system font is used");
  else path = found;
  return path;
}

const TextBlock* TextLayouts::Layout(const Text& text, const std::string& fontPath, int px, const BlockShape& asked,
                                     bool* deferred) {
  BlockShape shape = asked;
  shape.column = int(text.alignment) % 3;  // 0 left, 1 centre, 2 right
  shape.lineSpacing = text.lineSpacing;
  std::string key = fontPath + '\n' + std::to_string(px) + ' ' + std::to_string(shape.wrapPx) + ' ' +
                    std::to_string(shape.column) + ' ' + std::to_string(shape.lineSpacing) + ' ' +
                    std::to_string(shape.boxPx);
  if (shape.windowRows > 0) key += ' ' + std::to_string(shape.windowTop) + '+' + std::to_string(shape.windowRows);
  key += '\n' + text.text;
  // A text being typed out is laid out for its whole line (built only then: this runs every draw).
  if (&text.BrokenAs() != &text.text) key += '\n' + text.layoutText;
  if (auto it = blocks_.find(key); it != blocks_.end()) {
    it->second.lastUsed = ctx_.drawCount;
    return it->second.texture ? &it->second : nullptr;
  }
  if (pending_.count(key)) return nullptr;
  if (deferred) {
    *deferred = true;
    return nullptr;
  }
  // Kept on disk like the pictures, under the layout's key and the font file's size and time.
  std::string cacheFile;
  if (!cache_.cacheDir().empty()) {
    std::error_code ec;
    auto size = std::filesystem::file_size(fontPath, ec);
    auto time = std::filesystem::last_write_time(fontPath, ec).time_since_epoch().count();
    uint64_t h = CacheHash(key.data(), key.size(), CacheSeed());
    h = CacheHash(&size, sizeof size, h);
    h = CacheHash(&time, sizeof time, h);
    char name[40];
    std::snprintf(name, sizeof name, "/t%016llx.px", static_cast<unsigned long long>(h));
    cacheFile = cache_.cacheDir() + name;
  }
  // Made on the workers with their own faces, while they rasterise the frame's new pictures.
  auto job = std::make_unique<RasterJob>();
  job->cacheFile = cacheFile;
  job->key = key;
  // A block read back may be no larger than this text in its box can be: a line of a glyph more
  // than the width (or the largest block, unbroken), and a few lines more than the box's rows.
  job->maxWidth = shape.wrapPx > 0 ? std::min(kMaxBlockSide, shape.wrapPx + 2 * px) : kMaxBlockSide;
  const int slack = BlockSlack(px, shape.lineSpacing);
  job->maxHeight = std::min(kMaxBlockSide, shape.windowRows > 0 ? shape.windowRows : std::max(0, shape.boxPx) + slack);
  job->make = [fontPath, px, shape, content = text.text, brokenAs = text.BrokenAs()](FontFaces& faces,
                                                                                     std::string* why) {
    TTF_Font* f = faces.Get(fontPath, px, why);
    SDL_Surface* block = f ? RenderBlock(f, content, brokenAs, shape) : nullptr;
    if (f && !block) *why = std::string("text block cannot be made: ") + SDL_GetError();
    return block;
  };
  pending_.emplace(key, shape.windowRows > 0 ? shape.windowTop : 0);
  cache_.SubmitMade(std::move(job));
  return nullptr;
}

void TextLayouts::made(std::unique_ptr<RasterJob> job) {
  TextBlock out;
  if (auto it = pending_.find(job->key); it != pending_.end()) {
    out.top = it->second;
    pending_.erase(it);
  }
  if (job->pixels) {
    out.width = job->pixels->w;
    out.height = job->pixels->h;
    out.texture = cache_.FromSurface(job->pixels, job->opaque);
  } else {
    ctx_.ReportOnce(job->error);
  }
  // A text that cannot be drawn keeps an empty block, so it is not tried again every draw.
  out.lastUsed = ctx_.drawCount;
  blocks_[job->key] = out;
}

}  // namespace render
}  // namespace engine
