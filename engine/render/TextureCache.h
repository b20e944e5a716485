// Textures of one renderer: every picture, glyph block and particle dot it made, and per sprite the
// rasters it is drawn from.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RasterPool.h"

namespace engine {
class Sprite;
}

namespace engine::render {

/// Whether every pixel of an ARGB8888 surface is opaque (false for other formats). Any thread.
bool IsOpaqueSurface(SDL_Surface* surface);

class TextureCache {
 public:
  // Each texture made here: an id that is never reused (bakes refer to it), whether every pixel is
  // opaque, and, for baking, its pixels (ARGB8888; software renderer only).
  struct Info {
    int id;
    bool opaque;
    SDL_Surface* pixels;
  };

  /// `threads` raster workers (RasterPool::DefaultThreads() for the usual).
  TextureCache(DrawContext& context, int threads);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// A texture of the surface's pixels; takes the surface. nullptr (surface freed) when SDL refuses.
  /// `opaque`: whether every pixel is opaque when the caller knows (a worker looked), else -1.
  SDL_Texture* FromSurface(SDL_Surface* surface, int opaque = -1);
  /// The sprite's texture for showing it `w` × `h` output pixels large; nullptr for a sprite without
  /// pixels (drawn as a plain rectangle) or a broken file (reported once, then not drawn).
  ///
  /// An SVG is drawn from a raster made at the size it is shown. While that size changes from draw
  /// to draw (a scale tween) it is drawn scaled from the nearest raster it has; once the size holds
  /// for a draw, a raster of that size is made on the workers and used when it is ready. A picture
  /// with no raster yet, or shown again after a draw without it, is needed now: see NeedsWait.
  ///
  /// With `deferred` given, a picture that has no raster at all yet is not asked for: `*deferred` is
  /// set and nullptr returned, and the caller asks with RequestNow once it knows the picture shows
  /// (one hidden behind an opaque panel is not rasterised until it can be seen).
  SDL_Texture* ForSprite(const std::shared_ptr<Sprite>& sprite, float w, float h, bool* broken,
                         bool* deferred = nullptr);
  /// Asks for the raster of a picture ForSprite deferred; this draw needs it (see NeedsWait).
  void RequestNow(const std::shared_ptr<Sprite>& sprite, float w, float h);
  /// The largest rectangle of the picture that is opaque at any size it is shown at, in 0..1 of its
  /// rectangle (x right, y down), found once from a small raster; empty for a PNG or a picture
  /// without such a part.
  SDL_FRect OpaqueCore(const std::shared_ptr<Sprite>& sprite);
  /// Uploads the rasters the workers finished; the start of each draw.
  void BeginDraw();
  /// Whether this draw asked for a raster it cannot do without: then WaitForNeeded, and walk again.
  bool NeedsWait() const { return needed_; }
  void WaitForNeeded();
  /// Waits for every raster on the workers; the next BeginDraw uploads them.
  void FinishPending() { pool_.WaitAll(); }
  /// Every picture at exactly the size shown, made before it is drawn (the reference drawing the
  /// tests compare with); no disk cache.
  void SetStraightforward(bool on) { straightforward_ = on; }
  /// The disk cache folder of this draw ("" for none).
  const std::string& cacheDir() const { return cacheDir_; }
  /// Runs a job of pixels other than a picture's (`make` set) on the workers; this draw needs it (see
  /// NeedsWait). When it is done, BeginDraw or WaitForNeeded hands it to `onMade`.
  void SubmitMade(std::unique_ptr<RasterJob> job);
  engine::Function<void(std::unique_ptr<RasterJob> job)> onMade;
  /// The soft round particle of a system that has no sprite.
  SDL_Texture* ParticleDot();

  const Info* InfoOf(SDL_Texture* texture) const;
  bool IsOpaque(SDL_Texture* texture) const;
  /// The texture's id, 0 for one not made here.
  int IdOf(SDL_Texture* texture) const;
  /// Frees a texture made here; `onDestroyed` hears its id first.
  void Destroy(SDL_Texture* texture);
  /// Frees the rasters not used for a while and those of sprites that are gone.
  void Evict();

  engine::Function<void(int id)> onDestroyed;

 private:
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
    std::vector<std::pair<int, int>> pending;              // sizes on the workers
    std::vector<std::pair<int, int>> askedLast, askedNow;  // sizes shown in the last draw and this one
    int64_t askedIn = -1;                                  // the draw that filled askedNow
    bool coreKnown = false;
    SDL_FRect core{0, 0, 0, 0};
  };

  void request(SpriteEntry& e, const std::shared_ptr<Sprite>& sprite, int w, int h, bool needed);
  /// Takes a texture a worker wrote into (its memory at `pixels`, rows `pitch` apart).
  SDL_Texture* adopt(SDL_Texture* texture, void* pixels, int pitch, int opaque);
  void finish(std::unique_ptr<RasterJob> job);

  DrawContext& ctx_;
  std::unordered_map<const Sprite*, SpriteEntry> sprites_;
  std::unordered_map<SDL_Texture*, Info> textures_;
  SDL_Texture* dot_ = nullptr;
  RasterPool pool_;
  std::string cacheDir_;    // rasters kept on disk: the data folder's "rasters", "" for none
  std::string checkedDir_;  // the folder last looked at, and whether it is a link
  bool linkedDir_ = false;
  bool needed_ = false, straightforward_ = false, pruned_ = false;
};

/// Cached textures not used for this many draws are freed.
inline constexpr int64_t kEvictAfterDraws = 120;
/// Every size a picture rested at stays on disk; what has not been written for longest goes when the
/// folder grows past this: once a run after this many draws, and when a renderer is done. The page
/// keeps its files in memory (and loads them all before it starts), so it keeps less.
#ifdef __EMSCRIPTEN__
inline constexpr uintmax_t kCacheBytes = uintmax_t(8) << 20;
#else
inline constexpr uintmax_t kCacheBytes = uintmax_t(32) << 20;
#endif
inline constexpr int64_t kPruneAfterDraws = 30;

}  // namespace engine::render
