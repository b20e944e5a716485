// Textures of one renderer: every picture, glyph block and particle dot it made, and per sprite the
// rasters it is drawn from.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawContext.h"

namespace engine {
class Sprite;
}

namespace engine::render {

class TextureCache {
 public:
  // Each texture made here: an id that is never reused (bakes refer to it), whether every pixel is
  // opaque, and, for baking, its pixels (ARGB8888; software renderer only).
  struct Info {
    int id;
    bool opaque;
    SDL_Surface* pixels;
  };

  explicit TextureCache(DrawContext& context);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// A texture of the surface's pixels; takes the surface. nullptr (surface freed) when SDL refuses.
  SDL_Texture* FromSurface(SDL_Surface* surface);
  /// The sprite's texture for showing it `w` × `h` output pixels large; nullptr for a sprite without
  /// pixels (drawn as a plain rectangle) or a broken file (reported once, then not drawn).
  SDL_Texture* ForSprite(const std::shared_ptr<Sprite>& sprite, float w, float h, bool* broken);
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

  std::function<void(int id)> onDestroyed;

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
  };

  SDL_Texture* load(SpriteEntry& e, const Sprite& sprite, int w, int h, bool* broken);

  DrawContext& ctx_;
  std::unordered_map<const Sprite*, SpriteEntry> sprites_;
  std::unordered_map<SDL_Texture*, Info> textures_;
  SDL_Texture* dot_ = nullptr;
};

/// Cached textures not used for this many draws are freed.
inline constexpr int64_t kEvictAfterDraws = 120;

}  // namespace engine::render
