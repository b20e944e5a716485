// Pictures become textures here: PNGs once, SVGs at the size they are shown.
#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <stdexcept>

#include "engine/Sprite.h"

namespace engine::render {

namespace {
// An SVG raster is reused while the shown size stays within this ratio of the size it was made at;
// a scale tween then re-rasterises every few frames instead of every frame.
constexpr float kRasterTolerance = 1.08f;
}  // namespace

TextureCache::TextureCache(DrawContext& context) : ctx_(context) {}

TextureCache::~TextureCache() {
  onDestroyed = nullptr;
  for (auto& [k, e] : sprites_)
    for (auto& r : e.rasters) Destroy(r.texture);
  if (dot_) Destroy(dot_);
  for (auto& [t, info] : textures_) {
    if (info.pixels) SDL_FreeSurface(info.pixels);
    SDL_DestroyTexture(t);
  }
}

const TextureCache::Info* TextureCache::InfoOf(SDL_Texture* texture) const {
  auto it = textures_.find(texture);
  return it == textures_.end() ? nullptr : &it->second;
}

int TextureCache::IdOf(SDL_Texture* texture) const {
  const Info* info = InfoOf(texture);
  return info ? info->id : 0;
}

bool TextureCache::IsOpaque(SDL_Texture* texture) const {
  const Info* info = InfoOf(texture);
  return info && info->opaque;
}

void TextureCache::Destroy(SDL_Texture* t) {
  if (!t) return;
  if (auto it = textures_.find(t); it != textures_.end()) {
    if (onDestroyed) onDestroyed(it->second.id);
    if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
    textures_.erase(it);
  }
  SDL_DestroyTexture(t);
}

void TextureCache::Evict() {
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    auto& rs = it->second.rasters;
    for (auto r = rs.begin(); r != rs.end();) {
      if (ctx_.drawCount - r->lastUsed > kEvictAfterDraws || it->second.sprite.expired()) {
        Destroy(r->texture);
        r = rs.erase(r);
      } else {
        ++r;
      }
    }
    if (it->second.sprite.expired()) it = sprites_.erase(it);
    else ++it;
  }
}

SDL_Texture* TextureCache::FromSurface(SDL_Surface* s) {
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
  SDL_Texture* t = SDL_CreateTextureFromSurface(ctx_.target, s);
  bool keep = t && ctx_.bakeEnabled && s->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (!keep) SDL_FreeSurface(s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_[t] = Info{++ctx_.textureSeq, opaque, keep ? s : nullptr};
    ++ctx_.stats.rasterised;
  }
  return t;
}

SDL_Texture* TextureCache::ForSprite(const std::shared_ptr<Sprite>& sprite, float w, float h, bool* broken) {
  *broken = false;
  if (sprite->filePath().empty()) return nullptr;
  SpriteEntry& e = sprites_[sprite.get()];
  if (e.sprite.expired()) {  // new entry, or an address reused by a new sprite
    for (auto& r : e.rasters) Destroy(r.texture);
    e = SpriteEntry{sprite, {}, false};
  }
  if (e.broken) {
    *broken = true;
    return nullptr;
  }
  if (sprite->kind() == Sprite::Kind::Png) {
    if (!e.rasters.empty()) {
      e.rasters[0].lastUsed = ctx_.drawCount;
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
      r.lastUsed = ctx_.drawCount;
      return r.texture;
    }
  }
  return load(e, *sprite, rw, rh, broken);
}

SDL_Texture* TextureCache::load(SpriteEntry& e, const Sprite& sprite, int w, int h, bool* broken) {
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
  SDL_Texture* t = surface ? FromSurface(surface) : nullptr;
  if (!t) {
    if (why.empty()) why = SDL_GetError();
    ctx_.ReportOnce("picture " + sprite.filePath() + " cannot be drawn: " + why);
    e.broken = true;
    *broken = true;
    return nullptr;
  }
  Raster r;
  r.texture = t;
  SDL_QueryTexture(t, nullptr, nullptr, &r.width, &r.height);
  r.lastUsed = ctx_.drawCount;
  e.rasters.push_back(r);
  return t;
}

SDL_Texture* TextureCache::ParticleDot() {
  if (dot_) return dot_;
  constexpr int n = 32;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = Mathf::Clamp01((1.0f - d) * 4.0f);  // solid disc with a soft rim
      px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, ToByte(a));
    }
  dot_ = FromSurface(s);
  return dot_;
}

}  // namespace engine::render
