// Pictures become textures here: PNGs once, SVGs at the size they are shown.
#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <filesystem>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Sprite.h"

namespace engine::render {

TextureCache::TextureCache(DrawContext& context, int threads) : ctx_(context), pool_(threads) {}

TextureCache::~TextureCache() {
  pool_.WaitAll();
  for (auto& job : pool_.Collect()) {
    if (job->pixels) SDL_FreeSurface(job->pixels);
    if (job->texture) SDL_DestroyTexture(job->texture);
  }
  onMade = nullptr;
  if (!cacheDir_.empty()) PruneRasterCache(cacheDir_, kCacheBytes);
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

bool IsOpaqueSurface(SDL_Surface* s) {
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockSurface(s) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return opaque;
}

SDL_Texture* TextureCache::FromSurface(SDL_Surface* s, int opaqueKnown) {
  if (!s) return nullptr;
  // Opaque pictures (backgrounds, most pieces) are copied without blending when their tint is
  // opaque too: the software renderer's cheapest path.
  bool opaque = opaqueKnown >= 0 ? opaqueKnown == 1 : IsOpaqueSurface(s);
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

SDL_Texture* TextureCache::adopt(SDL_Texture* t, void* pixels, int pitch, int opaque) {
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  // The bakes read the texture's own pixels, which the software renderer keeps in memory.
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
  textures_[t] = Info{++ctx_.textureSeq, opaque == 1, view};
  ++ctx_.stats.rasterised;
  return t;
}

void TextureCache::BeginDraw() {
  needed_ = false;
  std::string dir = straightforward_ ? std::string() : Application::persistentDataPath();
  cacheDir_ = dir.empty() ? dir : dir + "/rasters";
  // The folder sits where other programs can write: one made a link to elsewhere is not used, so
  // nothing there is read, renewed, written or pruned.
  if (!cacheDir_.empty() && cacheDir_ != checkedDir_) {
    checkedDir_ = cacheDir_;
    std::error_code ec;
    linkedDir_ = std::filesystem::is_symlink(std::filesystem::symlink_status(cacheDir_, ec));
    if (linkedDir_) ctx_.ReportOnce("raster cache " + cacheDir_ + " is a symbolic link: rasters are not kept on disk");
  }
  if (linkedDir_ && cacheDir_ == checkedDir_) cacheDir_.clear();
  // Once a run, after its start: a phone's app or a page is ended without a goodbye, so the pruning
  // when the renderer is done may never come.
  if (!pruned_ && !cacheDir_.empty() && ctx_.drawCount >= kPruneAfterDraws) {
    pruned_ = true;
    pool_.Later([dir = cacheDir_] { PruneRasterCache(dir, kCacheBytes); });
  }
  for (auto& job : pool_.Collect()) finish(std::move(job));
}

void TextureCache::WaitForNeeded() {
  pool_.WaitNeeded();
  for (auto& job : pool_.CollectNeeded()) finish(std::move(job));
  needed_ = false;
}

void TextureCache::SubmitMade(std::unique_ptr<RasterJob> job) {
  needed_ = true;
  job->needed = true;
  pool_.Submit(std::move(job));
}

void TextureCache::finish(std::unique_ptr<RasterJob> job) {
  if (job->make) {
    if (onMade) onMade(std::move(job));
    else if (job->pixels) SDL_FreeSurface(job->pixels);
    return;
  }
  auto it = sprites_.find(job->sprite.get());
  SDL_Texture* made = nullptr;
  if (job->texture) {
    SDL_UnlockTexture(job->texture);
    if (job->wroteInto) made = job->texture;
    else SDL_DestroyTexture(job->texture);
    job->texture = nullptr;
  }
  // The sprite went, or its address now belongs to another one: the raster is no one's.
  if (it == sprites_.end() || it->second.sprite.lock() != job->sprite) {
    if (job->pixels) SDL_FreeSurface(job->pixels);
    if (made) SDL_DestroyTexture(made);
    return;
  }
  SpriteEntry& e = it->second;
  std::erase(e.pending, std::make_pair(job->width, job->height));
  if (job->fromCache) ++ctx_.stats.fromDiskCache;
  SDL_Texture* t = made          ? adopt(made, job->into, job->intoPitch, job->opaque)
                   : job->pixels ? FromSurface(job->pixels, job->opaque)
                                 : nullptr;
  if (!t) {
    std::string why = job->pixels ? SDL_GetError() : job->error;
    ctx_.ReportOnce("picture " + job->sprite->filePath() + " cannot be drawn: " + why);
    e.broken = true;
    return;
  }
  Raster r;
  r.texture = t;
  SDL_QueryTexture(t, nullptr, nullptr, &r.width, &r.height);
  r.lastUsed = ctx_.drawCount;
  e.rasters.push_back(r);
}

void TextureCache::request(SpriteEntry& e, const std::shared_ptr<Sprite>& sprite, int w, int h, bool needed) {
  if (needed) needed_ = true;
  if (std::find(e.pending.begin(), e.pending.end(), std::make_pair(w, h)) != e.pending.end()) {
    // Asked for earlier at rest; the frame now waits for it.
    if (needed) pool_.Promote(sprite.get(), w, h);
    return;
  }
  auto job = std::make_unique<RasterJob>();
  try {
    sprite->bytes();  // read here: the workers only look at them
    if (!cacheDir_.empty() && sprite->kind() == Sprite::Kind::Svg)
      job->cacheFile = cacheDir_ + "/" + RasterCacheName(*sprite, w, h);
  } catch (const std::exception& ex) {
    ctx_.ReportOnce("picture " + sprite->filePath() + " cannot be drawn: " + ex.what());
    e.broken = true;
    return;
  }
  job->sprite = sprite;
  job->width = w;
  job->height = h;
  job->needed = needed;
  // The software renderer's texture is plain memory: the worker writes the picture straight into it
  // (a new start's pictures were otherwise made in one buffer and copied into another on the main
  // thread, each page of both touched for the first time).
  if (ctx_.bakeEnabled && sprite->kind() == Sprite::Kind::Svg) {
    SDL_Texture* t = SDL_CreateTexture(ctx_.target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t && SDL_LockTexture(t, nullptr, &job->into, &job->intoPitch) == 0) {
      job->texture = t;
    } else if (t) {
      SDL_DestroyTexture(t);
      job->into = nullptr;
    }
  }
  e.pending.emplace_back(w, h);
  pool_.Submit(std::move(job));
}

namespace {
// A raster is drawn up to this much larger than it was made while its picture's size moves.
constexpr float kScaledUpTo = 1.25f;
}  // namespace

SDL_Texture* TextureCache::ForSprite(const std::shared_ptr<Sprite>& sprite, float w, float h, bool* broken,
                                     bool* deferred) {
  *broken = false;
  if (deferred) *deferred = false;
  if (sprite->filePath().empty()) return nullptr;
  SpriteEntry& e = sprites_[sprite.get()];
  if (e.sprite.expired()) {  // new entry, or an address reused by a new sprite
    for (auto& r : e.rasters) Destroy(r.texture);
    e = SpriteEntry{};
    e.sprite = sprite;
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
    request(e, sprite, 0, 0, true);
    *broken = e.broken;
    return nullptr;
  }
  // Made at the size it is shown (stretched too, when the rectangle has another aspect), so a still
  // picture is copied pixel for pixel; capped at what any screen could show.
  int rw = std::clamp(int(std::lround(w)), 1, 4096), rh = std::clamp(int(std::lround(h)), 1, 4096);
  if (e.askedIn != ctx_.drawCount) {
    e.askedLast = e.askedIn == ctx_.drawCount - 1 ? std::move(e.askedNow) : std::vector<std::pair<int, int>>{};
    e.askedNow.clear();
    e.askedIn = ctx_.drawCount;
  }
  e.askedNow.emplace_back(rw, rh);
  Raster* nearest = nullptr;
  float nearestOff = 0;
  for (auto& r : e.rasters) {
    if (r.width == rw && r.height == rh) {
      r.lastUsed = ctx_.drawCount;
      return r.texture;
    }
    float off = std::fabs(std::log(float(r.width) / float(rw))) + std::fabs(std::log(float(r.height) / float(rh)));
    if (!nearest || off < nearestOff) {
      nearest = &r;
      nearestOff = off;
    }
  }
  bool shownBefore = e.askedIn == ctx_.drawCount && !e.askedLast.empty();
  bool atRest = std::find(e.askedLast.begin(), e.askedLast.end(), std::make_pair(rw, rh)) != e.askedLast.end();
  bool needed = straightforward_ || !nearest || !shownBefore;
  if (deferred && !nearest && e.pending.empty()) {
    *deferred = true;
    return nullptr;
  }
  // While the size moves, a raster much smaller than shown (a pop-in from nothing) or far larger
  // would look soft or grainy scaled: one of the size now is made meanwhile, one at a time.
  bool poor =
      nearest && (float(nearest->width) * kScaledUpTo < float(rw) || float(nearest->height) * kScaledUpTo < float(rh) ||
                  nearest->width > 2 * rw || nearest->height > 2 * rh);
  if (needed || atRest || (poor && e.pending.empty())) request(e, sprite, rw, rh, needed);
  if (e.broken) {
    *broken = true;
    return nullptr;
  }
  if (!nearest) return nullptr;
  nearest->lastUsed = ctx_.drawCount;
  return nearest->texture;
}

void TextureCache::RequestNow(const std::shared_ptr<Sprite>& sprite, float w, float h) {
  SpriteEntry& e = sprites_[sprite.get()];
  if (e.sprite.lock() != sprite || e.broken) return;
  int rw = std::clamp(int(std::lround(w)), 1, 4096), rh = std::clamp(int(std::lround(h)), 1, 4096);
  request(e, sprite, rw, rh, true);
}

namespace {

// The largest rectangle of fully opaque pixels of a surface (ARGB8888), in pixels: the histogram of
// opaque runs above each row, and the largest rectangle under it.
SDL_Rect largestOpaqueRect(SDL_Surface* s) {
  SDL_Rect best{0, 0, 0, 0};
  std::vector<int> heights(size_t(s->w), 0);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) heights[size_t(x)] = (row[x] >> 24) == 0xFF ? heights[size_t(x)] + 1 : 0;
    std::vector<int> stack;
    for (int x = 0; x <= s->w; ++x) {
      int hx = x < s->w ? heights[size_t(x)] : 0;
      while (!stack.empty() && heights[size_t(stack.back())] >= hx) {
        int hTop = heights[size_t(stack.back())];
        stack.pop_back();
        int left = stack.empty() ? 0 : stack.back() + 1;
        if (int64_t(hTop) * (x - left) > int64_t(best.w) * best.h) best = SDL_Rect{left, y - hTop + 1, x - left, hTop};
      }
      stack.push_back(x);
    }
  }
  return best;
}

}  // namespace

SDL_FRect TextureCache::OpaqueCore(const std::shared_ptr<Sprite>& sprite) {
  SpriteEntry& e = sprites_[sprite.get()];
  if (e.sprite.lock() != sprite) {
    for (auto& r : e.rasters) Destroy(r.texture);
    e = SpriteEntry{};
    e.sprite = sprite;
  }
  if (e.coreKnown) return e.core;
  e.coreKnown = true;
  if (sprite->filePath().empty() || sprite->kind() != Sprite::Kind::Svg) return e.core;
  // Small, at the picture's own aspect: a shown raster is this one's shapes stretched, so what is
  // opaque here a thumbnail pixel in from its edge is opaque there at any size.
  constexpr int kThumb = 64;
  const float sw = std::max(sprite->width(), 1.0f), sh = std::max(sprite->height(), 1.0f);
  const int tw = std::max(4, int(std::lround(kThumb * sw / std::max(sw, sh))));
  const int th = std::max(4, int(std::lround(kThumb * sh / std::max(sw, sh))));
  std::string why;
  SDL_Surface* thumb = nullptr;
  try {
    thumb = Rasterise(*sprite, tw, th, &why, 1);
  } catch (const std::exception&) {
  }
  if (!thumb) return e.core;
  SDL_Rect r = largestOpaqueRect(thumb);
  SDL_FreeSurface(thumb);
  if (r.w > 2 && r.h > 2)
    e.core = SDL_FRect{float(r.x + 1) / tw, float(r.y + 1) / th, float(r.w - 2) / tw, float(r.h - 2) / th};
  return e.core;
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
