// Draws the world with SDL's renderer; the software path needs no display.
#include "engine/Render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/SkeletonGraphic.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace engine {

namespace {

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 960;
// An SVG raster is reused while the shown size stays within this ratio of the size it was made at;
// a scale tween then re-rasterises every few frames instead of every frame.
constexpr float kRasterTolerance = 1.08f;
// Cached textures not used for this many draws are freed.
constexpr int64_t kEvictAfterDraws = 120;

std::string& fontOverride() {
  static std::string path;
  return path;
}
// Bumped by SetFontPath so every renderer drops layouts made with the old font.
int& fontGeneration() {
  static int g = 0;
  return g;
}

uint8_t toByte(float v) { return uint8_t(std::lround(Mathf::Clamp01(v) * 255.0f)); }

SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// World → output pixels for one camera: y flips here, from the engine's y-up to SDL's y-down.
struct Projection {
  float camX = 0, camY = 0, pixelsPerUnit = 1, originX = 0, originY = 0;
  SDL_FPoint Apply(Vector2 w) const {
    return {originX + (w.x - camX) * pixelsPerUnit, originY - (w.y - camY) * pixelsPerUnit};
  }
};

struct ClipBox {
  float x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  ClipBox Intersect(const ClipBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  bool operator==(const ClipBox&) const = default;
};

// UTF-8 code point boundaries of `s`, with s.size() last.
std::vector<size_t> codePointStarts(const std::string& s) {
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); ++i)
    if ((uint8_t(s[i]) & 0xC0) != 0x80) out.push_back(i);
  out.push_back(s.size());
  return out;
}

}  // namespace

Viewport FitViewport(int width, int height) {
  // Wider than the design: keep the design's aspect and centre it (bars left and right).
  if (int64_t(width) * kDesignHeight > int64_t(height) * kDesignWidth) {
    int w = std::max(1, int(int64_t(height) * kDesignWidth / kDesignHeight));
    return {(width - w) / 2, 0, w, height};
  }
  return {0, 0, width, height};
}

struct Renderer::Impl {
  SDL_Renderer* target = nullptr;
  Viewport viewport;
  Stats stats;
  int64_t drawCount = 0;
  bool ttfStarted = false;

  struct Raster {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };
  // Per sprite: its textures (PNG: one; SVG: one per size it is shown at). Keyed by the sprite's
  // address; a weak handle tells when the sprite is gone so its entries are dropped.
  struct SpriteEntry {
    std::weak_ptr<Sprite> sprite;
    std::vector<Raster> rasters;
    bool broken = false;
  };
  std::unordered_map<const Sprite*, SpriteEntry> sprites;

  struct TextLayout {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };
  std::map<std::string, TextLayout> texts;
  int textFontGeneration = 0;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::unordered_set<std::string> reported;  // problems already on the console (said once each)

  SDL_Texture* dot = nullptr;  // soft round particle when a system has no sprite
  ClipBox currentClip{0, 0, 0, 0};
  bool clipSet = false;

  // Every picture, glyph block and particle texture made here: an id that is never reused (bakes
  // refer to it) and whether every pixel is opaque.
  struct TextureInfo {
    int id;
    bool opaque;
    SDL_Surface* pixels;  // kept for baking (software renderer only), ARGB8888
  };
  std::unordered_map<SDL_Texture*, TextureInfo> textures;
  int textureSeq = 0;

  // The software renderer tints, fades and turns pictures one slow pixel at a time, and only a plain
  // copy or alpha blend is fast. So there a tinted or turned picture is drawn once into a texture of
  // its own ("baked") and that is blended each frame until its tint, turn or size changes. A
  // hardware renderer does all of that for free and draws directly.
  bool bakeEnabled = false;
  struct Baked {
    SDL_Texture* texture = nullptr;
    int64_t lastUsed = 0;
  };
  using BakeKey = std::array<int32_t, 14>;
  std::map<BakeKey, Baked> bakes;

  ~Impl() {
    for (auto& [k, b] : bakes) SDL_DestroyTexture(b.texture);
    bakes.clear();
    for (auto& [k, e] : sprites)
      for (auto& r : e.rasters) destroy(r.texture);
    dropTexts();
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    if (dot) destroy(dot);
    if (ttfStarted) TTF_Quit();
  }

  void destroy(SDL_Texture* t) {
    if (!t) return;
    if (auto it = textures.find(t); it != textures.end()) {
      int id = it->second.id;
      for (auto b = bakes.begin(); b != bakes.end();) {
        if (b->first[0] == id) {
          SDL_DestroyTexture(b->second.texture);
          b = bakes.erase(b);
        } else {
          ++b;
        }
      }
      if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
      textures.erase(it);
    }
    SDL_DestroyTexture(t);
  }

  void reportOnce(const std::string& line) {
    if (reported.insert(line).second) Debug::LogWarning(line);
  }

  void dropTexts() {
    for (auto& [k, t] : texts) destroy(t.texture);
    texts.clear();
  }

  void evict() {
    for (auto it = sprites.begin(); it != sprites.end();) {
      auto& rs = it->second.rasters;
      for (auto r = rs.begin(); r != rs.end();) {
        if (drawCount - r->lastUsed > kEvictAfterDraws || it->second.sprite.expired()) {
          destroy(r->texture);
          r = rs.erase(r);
        } else {
          ++r;
        }
      }
      if (it->second.sprite.expired()) it = sprites.erase(it);
      else ++it;
    }
    for (auto it = texts.begin(); it != texts.end();) {
      if (drawCount - it->second.lastUsed > kEvictAfterDraws) {
        destroy(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
    // Bakes of a moving tint (a fade) are used once each: drop them sooner.
    for (auto it = bakes.begin(); it != bakes.end();) {
      if (drawCount - it->second.lastUsed > 2) {
        SDL_DestroyTexture(it->second.texture);
        it = bakes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // ---- textures ----

  SDL_Texture* fromSurface(SDL_Surface* s) {
    if (!s) return nullptr;
    // Opaque pictures (backgrounds, most pieces) are copied without blending when their tint is
    // opaque too: the software renderer's cheapest path.
    bool opaque = false;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(s) == 0) {
      opaque = true;
      for (int y = 0; y < s->h && opaque; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
          if ((row[x] >> 24) != 0xFF) {
            opaque = false;
            break;
          }
      }
      SDL_UnlockSurface(s);
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(target, s);
    bool keep = t && bakeEnabled && s->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (!keep) SDL_FreeSurface(s);
    if (t) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      textures[t] = TextureInfo{++textureSeq, opaque, keep ? s : nullptr};
      ++stats.rasterised;
    }
    return t;
  }

  /// The sprite's texture for showing it `w` × `h` output pixels large; nullptr for a sprite without
  /// pixels (drawn as a plain rectangle) or a broken file (reported once, then not drawn).
  SDL_Texture* textureFor(const std::shared_ptr<Sprite>& sprite, float w, float h, bool* broken) {
    *broken = false;
    if (sprite->filePath().empty()) return nullptr;
    SpriteEntry& e = sprites[sprite.get()];
    if (e.sprite.expired()) {  // new entry, or an address reused by a new sprite
      for (auto& r : e.rasters) destroy(r.texture);
      e = SpriteEntry{sprite, {}, false};
    }
    if (e.broken) {
      *broken = true;
      return nullptr;
    }
    if (sprite->kind() == Sprite::Kind::Png) {
      if (!e.rasters.empty()) {
        e.rasters[0].lastUsed = drawCount;
        return e.rasters[0].texture;
      }
      return load(e, *sprite, 0, 0, broken);
    }
    // SVG: made at the size it is shown (stretched too, when the rectangle has another aspect), so a
    // still picture is copied pixel for pixel; capped at what any screen could show.
    int rw = std::clamp(int(std::lround(w)), 1, 4096), rh = std::clamp(int(std::lround(h)), 1, 4096);
    for (auto& r : e.rasters) {
      float ax = float(rw) / float(r.width), ay = float(rh) / float(r.height);
      if (ax <= kRasterTolerance && ax >= 1.0f / kRasterTolerance && ay <= kRasterTolerance &&
          ay >= 1.0f / kRasterTolerance) {
        r.lastUsed = drawCount;
        return r.texture;
      }
    }
    return load(e, *sprite, rw, rh, broken);
  }

  SDL_Texture* load(SpriteEntry& e, const Sprite& sprite, int w, int h, bool* broken) {
    SDL_Surface* surface = nullptr;
    std::string why;
    try {
      const auto& bytes = sprite.bytes();
      SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
      if (rw) {
        if (sprite.kind() == Sprite::Kind::Svg) {
          // The rasteriser keeps the picture's aspect: make it large enough for both sides, then
          // stretch to the exact size once here rather than on every frame.
          float scale = std::max(float(w) / std::max(sprite.width(), 1.0f), float(h) / std::max(sprite.height(), 1.0f));
          // Rounded down, so a picture that fills its box fills every pixel of the raster and stays
          // opaque; the stretch below adds the missing fraction of a pixel.
          int sw = std::max(1, int(std::floor(sprite.width() * scale + 0.01f)));
          int sh = std::max(1, int(std::floor(sprite.height() * scale + 0.01f)));
          SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, sw, sh);
          surface = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
          if (raw) SDL_FreeSurface(raw);
          if (surface && (surface->w != w || surface->h != h)) {
            SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (exact && SDL_SoftStretchLinear(surface, nullptr, exact, nullptr) == 0) {
              SDL_FreeSurface(surface);
              surface = exact;
            } else if (exact) {
              SDL_FreeSurface(exact);
            }
          }
        } else {
          SDL_Surface* raw = IMG_Load_RW(rw, 0);
          surface = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
          if (raw) SDL_FreeSurface(raw);
        }
        SDL_RWclose(rw);
      }
      if (!surface) why = IMG_GetError();
    } catch (const std::exception& ex) {
      why = ex.what();
    }
    SDL_Texture* t = surface ? fromSurface(surface) : nullptr;
    if (!t) {
      if (why.empty()) why = SDL_GetError();
      reportOnce("picture " + sprite.filePath() + " cannot be drawn: " + why);
      e.broken = true;
      *broken = true;
      return nullptr;
    }
    Raster r;
    r.texture = t;
    SDL_QueryTexture(t, nullptr, nullptr, &r.width, &r.height);
    r.lastUsed = drawCount;
    e.rasters.push_back(r);
    return t;
  }

  SDL_Texture* particleDot() {
    if (dot) return dot;
    constexpr int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        float a = Mathf::Clamp01((1.0f - d) * 4.0f);  // solid disc with a soft rim
        px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, toByte(a));
      }
    dot = fromSurface(s);
    return dot;
  }

  // ---- clipping ----

  void setClip(const ClipBox& c) {
    if (clipSet && c == currentClip) return;
    int x0 = int(std::floor(c.x0 + 0.5f)), y0 = int(std::floor(c.y0 + 0.5f));
    int x1 = int(std::floor(c.x1 + 0.5f)), y1 = int(std::floor(c.y1 + 0.5f));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(target, &r);
    currentClip = c;
    clipSet = true;
  }

  // ---- primitives ----

  bool isOpaque(SDL_Texture* t) const {
    auto it = textures.find(t);
    return it != textures.end() && it->second.opaque;
  }

  /// Draws `tex` (its sub-rectangle [u0,u1]×[v0,v1], v down) untinted and unturned at `dst`.
  void copy(SDL_Texture* tex, float u0, float v0, float u1, float v1, SDL_FRect dst, SDL_Color col) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // A picture made at the size shown is copied pixel for pixel: crisp, and the fast path.
    if (u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1 && std::fabs(dst.w - tw) <= 1 && std::fabs(dst.h - th) <= 1)
      dst = {std::round(dst.x + (dst.w - tw) / 2), std::round(dst.y + (dst.h - th) / 2), float(tw), float(th)};
    SDL_Rect src{int(std::lround(u0 * tw)), int(std::lround(v0 * th)), 0, 0};
    src.w = int(std::lround(u1 * tw)) - src.x;
    src.h = int(std::lround(v1 * th)) - src.y;
    if (src.w <= 0 || src.h <= 0) return;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_SetTextureBlendMode(tex, col.a == 255 && isOpaque(tex) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(target, tex, &src, &dst);
  }

  /// `tex` tinted by `col`, and when `turned` also mapped into the corners `c` (relative to the box
  /// at `x0`, `y0` of `w` × `h` pixels): made here on the CPU from the texture's kept pixels, or found
  /// among the bakes made before. nullptr when the texture has no kept pixels.
  SDL_Texture* bake(SDL_Texture* tex, bool turned, const SDL_FPoint c[4], int x0, int y0, int w, int h, float u0,
                    float v0, float u1, float v1, SDL_Color col) {
    auto info = textures.find(tex);
    if (info == textures.end() || !info->second.pixels) return nullptr;
    auto q = [](float u) { return int32_t(std::lround(u * 65536)); };
    auto r = [&](float v, int o) { return int32_t(std::lround(v)) - o; };
    BakeKey key{info->second.id, int32_t(uint32_t(col.r) << 24 | uint32_t(col.g) << 16 | uint32_t(col.b) << 8 | col.a),
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    if (turned)
      key = {key[0], key[1], q(u0), q(v0), q(u1), q(v1), r(c[0].x, x0), r(c[0].y, y0), r(c[1].x, x0),
             r(c[1].y, y0), r(c[2].x, x0), r(c[2].y, y0), r(c[3].x, x0), r(c[3].y, y0)};
    if (auto it = bakes.find(key); it != bakes.end()) {
      it->second.lastUsed = drawCount;
      return it->second.texture;
    }
    SDL_Surface* src = info->second.pixels;
    const int sw = src->w, sh = src->h;
    if (!turned) {
      w = sw;
      h = sh;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    const uint32_t mr = col.r, mg = col.g, mb = col.b, ma = col.a;
    auto tint = [&](uint32_t p) {
      uint32_t a = ((p >> 24) * ma + 127) / 255, rr = (((p >> 16) & 0xFF) * mr + 127) / 255;
      uint32_t gg = (((p >> 8) & 0xFF) * mg + 127) / 255, bb = ((p & 0xFF) * mb + 127) / 255;
      return a << 24 | rr << 16 | gg << 8 | bb;
    };
    auto srcRow = [&](int y) {
      return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + size_t(y) * src->pitch);
    };
    if (!turned) {
      for (int y = 0; y < h; ++y) {
        const uint32_t* in = srcRow(y);
        auto* o = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + size_t(y) * out->pitch);
        for (int x = 0; x < w; ++x) o[x] = tint(in[x]);
      }
    } else {
      // Inverse map: each box pixel's centre as s·(c2−c1) + t·(c0−c1) from the upper-left corner,
      // sampled bilinearly from the texture's [u0,u1]×[v0,v1].
      float ex = c[2].x - c[1].x, ey = c[2].y - c[1].y, fx = c[0].x - c[1].x, fy = c[0].y - c[1].y;
      float det = ex * fy - ey * fx;
      if (std::fabs(det) < 1e-6f) {
        SDL_FreeSurface(out);
        return nullptr;
      }
      auto at = [&](int x, int y) {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        return srcRow(y)[x];
      };
      for (int y = 0; y < h; ++y) {
        auto* o = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + size_t(y) * out->pitch);
        for (int x = 0; x < w; ++x) {
          float px = float(x0 + x) + 0.5f - c[1].x, py = float(y0 + y) + 0.5f - c[1].y;
          float su = (px * fy - py * fx) / det, tv = (ex * py - ey * px) / det;
          if (su < 0 || su > 1 || tv < 0 || tv > 1) {
            o[x] = 0;
            continue;
          }
          float tx = (u0 + su * (u1 - u0)) * float(sw) - 0.5f, ty = (v0 + tv * (v1 - v0)) * float(sh) - 0.5f;
          int ix = int(std::floor(tx)), iy = int(std::floor(ty));
          float ax = tx - float(ix), ay = ty - float(iy);
          uint32_t p00 = at(ix, iy), p10 = at(ix + 1, iy), p01 = at(ix, iy + 1), p11 = at(ix + 1, iy + 1);
          uint32_t mixed = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            float v = float((p00 >> shift) & 0xFF) * (1 - ax) * (1 - ay) + float((p10 >> shift) & 0xFF) * ax * (1 - ay) +
                      float((p01 >> shift) & 0xFF) * (1 - ax) * ay + float((p11 >> shift) & 0xFF) * ax * ay;
            mixed |= uint32_t(std::lround(v)) << shift;
          }
          o[x] = tint(mixed);
        }
      }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(target, out);
    SDL_FreeSurface(out);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    bakes[key] = Baked{t, drawCount};
    return t;
  }

  /// A textured (or plain, when `tex` is null) quad: corners in output pixels in the order lower-left,
  /// upper-left, upper-right, lower-right of the picture, with its texture sub-rectangle [u0,u1]×[v0,v1]
  /// (v down, as textures are stored).
  void quad(SDL_Texture* tex, const SDL_FPoint c[4], float u0, float v0, float u1, float v1, SDL_Color col) {
    float bx0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), bx1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float by0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), by1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    if (bx1 <= currentClip.x0 || bx0 >= currentClip.x1 || by1 <= currentClip.y0 || by0 >= currentClip.y1) return;
    ++stats.quads;
    // Unrotated and unmirrored: a plain copy, which the software renderer does far faster than
    // triangles.
    bool axisAligned = std::fabs(c[0].x - c[1].x) < 0.01f && std::fabs(c[2].x - c[3].x) < 0.01f &&
                       std::fabs(c[1].y - c[2].y) < 0.01f && std::fabs(c[0].y - c[3].y) < 0.01f &&
                       c[3].x > c[0].x && c[0].y > c[1].y;
    if (axisAligned && !tex) {
      SDL_FRect dst{c[1].x, c[1].y, c[2].x - c[1].x, c[0].y - c[1].y};
      SDL_SetRenderDrawBlendMode(target, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(target, col.r, col.g, col.b, col.a);
      SDL_RenderFillRectF(target, &dst);
      return;
    }
    bool plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
    if (axisAligned && (plain || !bakeEnabled)) {
      copy(tex, u0, v0, u1, v1, SDL_FRect{c[1].x, c[1].y, c[2].x - c[1].x, c[0].y - c[1].y}, col);
      return;
    }
    if (tex && bakeEnabled) {
      if (axisAligned) {
        if (SDL_Texture* b = bake(tex, false, c, 0, 0, 0, 0, 0, 0, 1, 1, col)) {
          copy(b, u0, v0, u1, v1, SDL_FRect{c[1].x, c[1].y, c[2].x - c[1].x, c[0].y - c[1].y}, SDL_Color{255, 255, 255, 255});
          return;
        }
      } else {
        int x0 = int(std::floor(bx0)), y0 = int(std::floor(by0)), x1 = int(std::ceil(bx1)), y1 = int(std::ceil(by1));
        if (x1 - x0 <= 4096 && y1 - y0 <= 4096) {
          // Whole-pixel corners, so the same turn at another place on screen reuses the bake.
          SDL_FPoint r[4];
          for (int i = 0; i < 4; ++i) r[i] = {std::round(c[i].x), std::round(c[i].y)};
          if (SDL_Texture* b = bake(tex, true, r, x0, y0, x1 - x0, y1 - y0, u0, v0, u1, v1, col)) {
            SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderCopy(target, b, nullptr, &dst);
            return;
          }
        }
      }
    }
    SDL_Vertex v[4];
    const float us[4] = {u0, u0, u1, u1}, vs[4] = {v1, v0, v0, v1};
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{c[i], col, {us[i], vs[i]}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (tex) {
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(target, tex, v, 4, idx, 6);
  }

  // ---- one frame ----

  void drawTree(GameObject* go, const Projection& proj, ClipBox clip);
  void drawImage(Image& img, const Projection& proj);
  void drawRadial(const Image& img, Rect r, const Matrix2D& m, const Projection& proj, SDL_Texture* tex,
                  SDL_Color col, float amount);
  void drawText(Text& text, const Projection& proj);
  void drawParticles(ParticleSystem& ps, const Projection& proj);
  void drawSkeleton(SkeletonGraphic& sk, const Projection& proj);
  TTF_Font* font(const std::string& path, int px);
  const TextLayout* layout(const Text& text, const std::string& fontPath, int px, int wrapPx);
};

void Renderer::Impl::drawTree(GameObject* go, const Projection& proj, ClipBox clip) {
  if (!go->activeSelf()) return;
  Mask* mask = nullptr;
  for (auto& c : go->components())
    if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->enabled()) mask = m;
  setClip(clip);
  for (auto& c : go->components()) {
    Component* comp = c.get();
    if (!comp->enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(comp)) {
      if (!mask || mask->showMaskGraphic) drawImage(*img, proj);
    } else if (auto* txt = dynamic_cast<Text*>(comp)) {
      if (!mask || mask->showMaskGraphic) drawText(*txt, proj);
    } else if (auto* sk = dynamic_cast<SkeletonGraphic*>(comp)) {
      if (!mask || mask->showMaskGraphic) drawSkeleton(*sk, proj);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
      drawParticles(*ps, proj);
    }
  }
  if (mask) {
    if (RectTransform* rt = go->rectTransform()) {
      Vector3 w[4];
      rt->GetWorldCorners(w);
      // Rotated masks clip to the box around them: the game's masks are upright panels.
      ClipBox box{1e9f, 1e9f, -1e9f, -1e9f};
      for (auto& p : w) {
        SDL_FPoint s = proj.Apply(p.xy());
        box = {std::min(box.x0, s.x), std::min(box.y0, s.y), std::max(box.x1, s.x), std::max(box.y1, s.y)};
      }
      clip = clip.Intersect(box);
    }
  }
  if (clip.empty()) return;
  for (auto& child : go->children()) drawTree(child.get(), proj, clip);
}

void Renderer::Impl::drawImage(Image& img, const Projection& proj) {
  RectTransform* rt = img.rectTransform();
  if (!rt || img.color.a <= 0) return;
  Rect r = img.DrawRect();
  if (r.width <= 0 || r.height <= 0) return;
  Matrix2D m = rt->localToWorldMatrix();
  auto toScreen = [&](float x, float y) { return proj.Apply(m.Apply({x, y})); };
  SDL_Color col = toSdl(img.color);

  // Shown size in output pixels, for the SVG raster.
  SDL_FPoint ll = toScreen(r.x, r.y), ul = toScreen(r.x, r.yMax()), lr = toScreen(r.xMax(), r.y);
  float shownW = std::hypot(lr.x - ll.x, lr.y - ll.y), shownH = std::hypot(ul.x - ll.x, ul.y - ll.y);
  if (shownW < 0.5f || shownH < 0.5f) return;
  SDL_Texture* tex = nullptr;
  if (img.sprite) {
    bool broken = false;
    tex = textureFor(img.sprite, shownW, shownH, &broken);
    if (broken) return;
  }

  // The part of the rectangle shown, in 0..1 of it (u right, v up here; flipped for the texture).
  float fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1;
  if (img.type == Image::Type::Filled) {
    float a = img.clampedFillAmount();
    if (a <= 0) return;
    switch (img.fillMethod) {
      case Image::FillMethod::Horizontal:
        if (img.fillOrigin == 1) fx0 = 1 - a;
        else fx1 = a;
        break;
      case Image::FillMethod::Vertical:
        if (img.fillOrigin == 1) fy0 = 1 - a;
        else fy1 = a;
        break;
      default:
        if (a < 1) {
          drawRadial(img, r, m, proj, tex, col, a);
          return;
        }
    }
  }
  Rect part{r.x + r.width * fx0, r.y + r.height * fy0, r.width * (fx1 - fx0), r.height * (fy1 - fy0)};
  SDL_FPoint c[4] = {toScreen(part.x, part.y), toScreen(part.x, part.yMax()), toScreen(part.xMax(), part.yMax()),
                     toScreen(part.xMax(), part.y)};
  quad(tex, c, fx0, 1 - fy1, fx1, 1 - fy0, col);
}

void Renderer::Impl::drawRadial(const Image& img, Rect r, const Matrix2D& m, const Projection& proj,
                                SDL_Texture* tex, SDL_Color col, float amount) {
  // The sweep's centre and its start direction, by method and origin; clockwise turns negative in
  // the engine's y-up space.
  Vector2 centre = r.center();
  float start = 0, sweep = 360;
  int origin = ((img.fillOrigin % 4) + 4) % 4;
  bool cw = img.fillClockwise;
  switch (img.fillMethod) {
    case Image::FillMethod::Radial90: {
      static const float diag[4] = {45, -45, -135, 135};  // bottom-left, top-left, top-right, bottom-right
      const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
      centre = corners[origin];
      sweep = 90;
      start = diag[origin] + (cw ? 45.0f : -45.0f);
      break;
    }
    case Image::FillMethod::Radial180: {
      static const float inward[4] = {90, 0, -90, 180};  // bottom, left, top, right edge
      const Vector2 mids[4] = {{centre.x, r.y}, {r.x, centre.y}, {centre.x, r.yMax()}, {r.xMax(), centre.y}};
      centre = mids[origin];
      sweep = 180;
      start = inward[origin] + (cw ? 90.0f : -90.0f);
      break;
    }
    default: {
      static const float dir[4] = {-90, 0, 90, 180};  // bottom, right, top, left
      start = dir[origin];
      break;
    }
  }
  float sign = cw ? -1.0f : 1.0f;
  float end = start + sign * sweep * amount;

  // Fan vertices: the two edges of the sweep and every rectangle corner between them, each where its
  // ray from the centre leaves the rectangle.
  std::vector<float> angles{start, end};
  const Vector2 rc[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  for (const Vector2& k : rc) {
    Vector2 d = k - centre;
    if (d.Magnitude() < 1e-4f) continue;
    float phi = std::atan2(d.y, d.x) * 180.0f / Mathf::PI;
    for (int turn = -2; turn <= 2; ++turn) {
      float a = phi + 360.0f * turn;
      float t = (a - start) * sign;  // progress along the sweep
      if (t > 1e-3f && t < sweep * amount - 1e-3f) angles.push_back(a);
    }
  }
  std::sort(angles.begin(), angles.end(), [&](float a, float b) { return (a - start) * sign < (b - start) * sign; });
  auto edgePoint = [&](float deg) {
    float rad = deg * Mathf::PI / 180.0f;
    Vector2 d{std::cos(rad), std::sin(rad)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
    return centre + d * t;
  };
  auto vertex = [&](Vector2 local) {
    SDL_Vertex v;
    v.position = proj.Apply(m.Apply(local));
    v.color = col;
    v.tex_coord = {(local.x - r.x) / r.width, 1.0f - (local.y - r.y) / r.height};
    return v;
  };
  std::vector<SDL_Vertex> verts{vertex(centre)};
  for (float a : angles) verts.push_back(vertex(edgePoint(a)));
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < verts.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
  if (idx.empty()) return;
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
  ++stats.quads;
  SDL_RenderGeometry(target, tex, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
}

TTF_Font* Renderer::Impl::font(const std::string& path, int px) {
  auto key = std::make_pair(path, px);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* f = ttfStarted ? TTF_OpenFont(path.c_str(), px) : nullptr;
  if (!f && ttfStarted) reportOnce("font " + path + " cannot be opened: " + TTF_GetError());
  fonts[key] = f;
  return f;
}

const Renderer::Impl::TextLayout* Renderer::Impl::layout(const Text& text, const std::string& fontPath, int px,
                                                         int wrapPx) {
  int column = int(text.alignment) % 3;  // 0 left, 1 centre, 2 right
  std::string key = fontPath + '\n' + std::to_string(px) + ' ' + std::to_string(wrapPx) + ' ' +
                    std::to_string(column) + ' ' + std::to_string(text.lineSpacing) + '\n' + text.text;
  if (auto it = texts.find(key); it != texts.end()) {
    it->second.lastUsed = drawCount;
    return &it->second;
  }
  TTF_Font* f = font(fontPath, px);
  if (!f) return nullptr;

  // Lines: "\n" always breaks; a line wider than the rectangle breaks at its last fitting character,
  // or after its last space when it would cut a Latin word.
  std::vector<std::string> lines;
  size_t from = 0;
  while (from <= text.text.size()) {
    size_t nl = text.text.find('\n', from);
    std::string para = text.text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    while (true) {
      int extent = 0, count = 0;
      if (wrapPx <= 0 || para.empty() || TTF_MeasureUTF8(f, para.c_str(), wrapPx, &extent, &count) != 0) {
        lines.push_back(para);
        break;
      }
      std::vector<size_t> cps = codePointStarts(para);
      if (count >= int(cps.size()) - 1) {
        lines.push_back(para);
        break;
      }
      size_t cut = cps[size_t(std::max(count, 1))];
      auto latin = [](char ch) { return std::isalnum(uint8_t(ch)) != 0; };
      if (latin(para[cut]) && cut > 0 && latin(para[cut - 1])) {
        size_t space = para.rfind(' ', cut);
        if (space != std::string::npos && space > 0) cut = space + 1;
      }
      lines.push_back(para.substr(0, cut));
      para = para.substr(cut);
      size_t keep = para.find_first_not_of(' ');
      para = keep == std::string::npos ? std::string() : para.substr(keep);
      if (para.empty()) break;
    }
    if (nl == std::string::npos) break;
    from = nl + 1;
  }

  const SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> rendered;
  int width = 1;
  for (auto& line : lines) {
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), white);
    if (s) width = std::max(width, s->w);
    rendered.push_back(s);
  }
  int lineStep = std::max(1, int(std::lround(TTF_FontLineSkip(f) * text.lineSpacing)));
  int height = std::max(1, lineStep * (int(lines.size()) - 1) + TTF_FontHeight(f));
  width = std::min(width, 4096);
  height = std::min(height, 4096);
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (block) {
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    for (size_t i = 0; i < rendered.size(); ++i) {
      SDL_Surface* s = rendered[i];
      if (!s) continue;
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect at{column == 0 ? 0 : column == 1 ? (width - s->w) / 2 : width - s->w, int(i) * lineStep, s->w, s->h};
      SDL_BlitSurface(s, nullptr, block, &at);
    }
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  TextLayout out;
  out.texture = fromSurface(block);
  if (!out.texture) return nullptr;
  out.width = width;
  out.height = height;
  out.lastUsed = drawCount;
  return &(texts[key] = out);
}

void Renderer::Impl::drawText(Text& text, const Projection& proj) {
  RectTransform* rt = text.rectTransform();
  if (!rt || text.text.empty() || text.color.a <= 0) return;
  Matrix2D m = rt->localToWorldMatrix();
  Rect r = rt->rect();
  float sx = std::hypot(m.a, m.b) * proj.pixelsPerUnit, sy = std::hypot(m.c, m.d) * proj.pixelsPerUnit;
  int px = int(std::lround(text.fontSize * sy));
  if (px < 1 || sx <= 0) return;
  std::string path = FontPath();
  if (!text.font.empty()) {
    static constexpr const char* kFontExtensions[] = {".ttf", ".ttc", ".otf"};
    std::string found;
    try {
      found = Resources::FindFile(text.font, kFontExtensions);
    } catch (const std::exception& e) {
      reportOnce(std::string("font ") + e.what());
    }
    if (found.empty()) reportOnce("font " + text.font + " not found under resources; the system font is used");
    else path = found;
  }
  const TextLayout* l = layout(text, path, px, int(std::floor(r.width * sx)));
  if (!l) return;
  ++stats.texts;
  float bw = l->width / sx, bh = l->height / sy;
  int column = int(text.alignment) % 3, row = int(text.alignment) / 3;
  float x = column == 0 ? r.x : column == 1 ? r.center().x - bw / 2 : r.xMax() - bw;
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + bh / 2 : r.y + bh;
  SDL_FPoint c[4] = {proj.Apply(m.Apply({x, top - bh})), proj.Apply(m.Apply({x, top})),
                     proj.Apply(m.Apply({x + bw, top})), proj.Apply(m.Apply({x + bw, top - bh}))};
  // Whole output pixels, so the glyphs are copied and not resampled.
  for (auto& p : c) p = {std::round(p.x), std::round(p.y)};
  quad(l->texture, c, 0, 0, 1, 1, toSdl(text.color));
}

void Renderer::Impl::drawParticles(ParticleSystem& ps, const Projection& proj) {
  if (ps.particleCount() == 0) return;
  for (const auto& p : ps.particles()) {
    float half = p.size * proj.pixelsPerUnit / 2;
    if (half < 0.25f || p.color.a <= 0) continue;
    SDL_Texture* tex = nullptr;
    if (ps.sprite) {
      bool broken = false;
      tex = textureFor(ps.sprite, half * 2, half * 2, &broken);
      if (broken) return;
    } else {
      tex = particleDot();
    }
    SDL_FPoint at = proj.Apply(p.position.xy());
    float rad = p.rotation * Mathf::PI / 180.0f, cs = std::cos(rad) * half, sn = std::sin(rad) * half;
    // Corners around the centre, turned by the particle's rotation (counter-clockwise on screen).
    SDL_FPoint c[4] = {{at.x - cs + sn, at.y + sn + cs}, {at.x - cs - sn, at.y + sn - cs},
                       {at.x + cs - sn, at.y - sn - cs}, {at.x + cs + sn, at.y - sn + cs}};
    quad(tex, c, 0, 0, 1, 1, toSdl(p.color));
  }
}

void Renderer::Impl::drawSkeleton(SkeletonGraphic& sk, const Projection& proj) {
  RectTransform* rt = sk.rectTransform();
  Skeleton* skeleton = sk.skeleton();
  if (!rt || !skeleton || sk.color.a <= 0) return;
  // Skeleton space is the object's local space (canvas pixels, origin at the pivot).
  Matrix2D m = rt->localToWorldMatrix();
  const auto& slots = skeleton->slots();
  for (int i = 0; i < int(slots.size()); ++i) {
    const Slot& slot = slots[size_t(i)];
    const SkinAttachment* a = skeleton->GetAttachment(i);
    if (!a || a->width <= 0 || a->height <= 0) continue;
    Color c = sk.color * slot.color;
    if (c.a <= 0) continue;
    std::shared_ptr<Sprite> sprite;
    try {
      sprite = Resources::Load<Sprite>(a->sprite);
    } catch (const std::exception& e) {
      reportOnce("skeleton picture " + a->sprite + ": " + e.what());
      continue;
    }
    if (!sprite) {
      reportOnce("skeleton picture " + a->sprite + " not found under resources");
      continue;
    }
    const Bone& bone = skeleton->bones()[size_t(slot.data->bone)];
    Matrix2D place = m * bone.world * Matrix2D::TRS({a->x, a->y}, a->rotation, {1, 1});
    float hw = a->width / 2, hh = a->height / 2;
    SDL_FPoint q[4] = {proj.Apply(place.Apply({-hw, -hh})), proj.Apply(place.Apply({-hw, hh})),
                       proj.Apply(place.Apply({hw, hh})), proj.Apply(place.Apply({hw, -hh}))};
    bool broken = false;
    float shownW = std::hypot(q[3].x - q[0].x, q[3].y - q[0].y), shownH = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y);
    if (shownW < 0.5f || shownH < 0.5f) continue;
    SDL_Texture* tex = textureFor(sprite, shownW, shownH, &broken);
    if (broken) continue;
    quad(tex, q, 0, 0, 1, 1, toSdl(c));
  }
}

Renderer::Renderer(SDL_Renderer* target) : impl_(std::make_unique<Impl>()) {
  impl_->target = target;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(target, &info) == 0)
    impl_->bakeEnabled = (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
  impl_->ttfStarted = TTF_Init() == 0;
  if (!impl_->ttfStarted) Debug::LogWarning(std::string("text cannot be drawn: ") + TTF_GetError());
}

Renderer::~Renderer() = default;

void Renderer::Draw(World& /*world*/) {
  Impl& d = *impl_;
  ++d.drawCount;
  d.stats = {};
  if (d.textFontGeneration != fontGeneration()) {
    d.dropTexts();
    d.textFontGeneration = fontGeneration();
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(d.target, &w, &h);
  d.viewport = FitViewport(std::max(w, 1), std::max(h, 1));
  const Viewport& vp = d.viewport;

  // The viewport shows the background of the lowest camera; the bars stay black.
  SDL_Color bg{0, 0, 0, 255};
  std::vector<Camera*> cameras = Camera::allCameras();
  if (!cameras.empty()) {
    Camera* back = *std::min_element(cameras.begin(), cameras.end(),
                                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bg = toSdl(back->backgroundColor);
    bg.a = 255;
  }
  SDL_RenderSetClipRect(d.target, nullptr);
  d.clipSet = false;
  SDL_SetRenderDrawBlendMode(d.target, SDL_BLENDMODE_NONE);
  bool bars = vp.width != w || vp.height != h;
  SDL_SetRenderDrawColor(d.target, bars ? 0 : bg.r, bars ? 0 : bg.g, bars ? 0 : bg.b, 255);
  SDL_RenderClear(d.target);
  if (bars) {
    SDL_SetRenderDrawColor(d.target, bg.r, bg.g, bg.b, 255);
    SDL_Rect r{vp.x, vp.y, vp.width, vp.height};
    SDL_RenderFillRect(d.target, &r);
  }

  // Canvas layouts follow Screen's size; drawing at another size (a headless screenshot of a chosen
  // size) lays them out for that size for this draw and back afterwards.
  int screenW = Screen::width(), screenH = Screen::height();
  bool resized = screenW != vp.width || screenH != vp.height;
  std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
  if (resized) {
    Screen::SetSize(vp.width, vp.height);
    for (Canvas* c : canvases) c->UpdateLayout();
  }
  ClipBox all{float(vp.x), float(vp.y), float(vp.x + vp.width), float(vp.y + vp.height)};
  for (Canvas* canvas : canvases) {
    Camera* cam = canvas->camera();
    if (!cam || cam->orthographicSize <= 0) continue;
    Vector3 cp = cam->transform()->position();
    Projection proj{cp.x, cp.y, vp.height / (2 * cam->orthographicSize), vp.x + vp.width / 2.0f,
                    vp.y + vp.height / 2.0f};
    d.drawTree(canvas->gameObject(), proj, all);
  }
  if (resized) {
    Screen::SetSize(screenW, screenH);
    for (Canvas* c : canvases) c->UpdateLayout();
  }
  SDL_RenderSetClipRect(d.target, nullptr);
  d.clipSet = false;
  if (d.drawCount % 30 == 0) d.evict();
}

Viewport Renderer::viewport() const { return impl_->viewport; }
Renderer::Stats Renderer::stats() const { return impl_->stats; }

bool Renderer::SavePng(const std::string& file, std::string* error) const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->target, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  bool ok = shot && SDL_RenderReadPixels(impl_->target, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0 &&
            IMG_SavePNG(shot, file.c_str()) == 0;
  if (!ok && error) *error = "screenshot " + file + ": " + SDL_GetError();
  if (shot) SDL_FreeSurface(shot);
  return ok;
}

void Renderer::SetFontPath(const std::string& path) {
  fontOverride() = path;
  ++fontGeneration();
}

std::string Renderer::FontPath() {
  if (!fontOverride().empty()) return fontOverride();
  if (const char* env = std::getenv("VELMORA_FONT"); env && *env) return env;
  return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0)
    throw std::runtime_error("offscreen size " + std::to_string(width) + "x" + std::to_string(height) + " is empty");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
  surface_ = s;
  target_ = SDL_CreateSoftwareRenderer(s);
  if (!target_) {
    SDL_FreeSurface(s);
    throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
  }
  renderer_ = std::make_unique<Renderer>(target_);
}

OffscreenRenderer::~OffscreenRenderer() {
  renderer_.reset();
  SDL_DestroyRenderer(target_);
  SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
}

void OffscreenRenderer::Draw(World& world) {
  renderer_->Draw(world);
  SDL_RenderFlush(target_);  // the software renderer writes its queued commands to the surface here
}

Pixel OffscreenRenderer::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  auto* s = static_cast<SDL_Surface*>(surface_);
  uint32_t v = static_cast<const uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + x];
  Pixel p;
  SDL_GetRGBA(v, s->format, &p.r, &p.g, &p.b, &p.a);
  return p;
}

bool OffscreenRenderer::SavePng(const std::string& file, std::string* error) const {
  if (IMG_SavePNG(static_cast<SDL_Surface*>(surface_), file.c_str()) == 0) return true;
  if (error) *error = "screenshot " + file + ": " + SDL_GetError();
  return false;
}

namespace {
// The headless screenshot renderer of a world, kept between screenshots so pictures and text
// layouts are made once per run rather than once per shot. Goes with its world.
struct ScreenshotRenderer : WorldService {
  explicit ScreenshotRenderer(World&) {}
  std::unique_ptr<OffscreenRenderer> out;
};
}  // namespace

bool RenderToPng(World& world, int width, int height, const std::string& file, std::string* error) {
  try {
    auto& cache = world.Get<ScreenshotRenderer>();
    if (!cache.out || cache.out->width() != width || cache.out->height() != height) {
      cache.out.reset();
      cache.out = std::make_unique<OffscreenRenderer>(width, height);
    }
    cache.out->Draw(world);
    return cache.out->SavePng(file, error);
  } catch (const std::exception& e) {
    if (error) *error = "screenshot " + file + ": " + e.what();
    return false;
  }
}

}  // namespace engine
