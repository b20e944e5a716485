// The software renderer tints, fades and turns pictures one slow pixel at a time, and only a plain
// copy or alpha blend is fast. So there a tinted or turned picture is drawn once into a texture of
// its own ("baked") and that is blended each frame until its tint, turn or size changes. A hardware
// renderer does all of that for free and draws directly.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <array>
#include <map>
#include <unordered_map>

#include "engine/render/TextureCache.h"

namespace engine::render {

class Bakery {
 public:
  /// Hears the cache's destroyed textures, so their bakes go with them.
  Bakery(DrawContext& context, TextureCache& cache);
  ~Bakery();
  Bakery(const Bakery&) = delete;
  Bakery& operator=(const Bakery&) = delete;

  /// `tex` tinted by `col`, and when `turned` also mapped into the corners `c` (relative to the box
  /// at `x0`, `y0` of `w` × `h` pixels): made here on the CPU from the texture's kept pixels, or found
  /// among the bakes made before. nullptr when the texture has no kept pixels, and the first time a
  /// bake is asked for: one used for a single frame (a moving fade or turn) costs more to make than
  /// drawing the picture directly once, so only a bake asked for again in the next draw is made.
  SDL_Texture* Bake(SDL_Texture* tex, bool turned, const SDL_FPoint c[4], int x0, int y0, int w, int h, float u0,
                    float v0, float u1, float v1, SDL_Color col);
  /// Bakes of a moving tint (a fade) are used once each: they go two draws after their last use.
  void Evict();
  /// Every bake made when first asked for (the reference drawing of the tests).
  void SetImmediate(bool on) { immediate_ = on; }
  /// Whether the texture was asked for turned in the previous draw too: it turns from frame to frame.
  bool Turning(SDL_Texture* tex) const;
  /// The bake's id, 0 for a texture that is no bake.
  int IdOf(SDL_Texture* texture) const;

 private:
  struct Baked {
    SDL_Texture* texture = nullptr;
    int64_t lastUsed = 0;
    int id = 0;
  };
  using Key = std::array<int32_t, 14>;

  void forget(int textureId);

  DrawContext& ctx_;
  TextureCache& cache_;
  std::map<Key, Baked> bakes_;
  std::unordered_map<SDL_Texture*, int> ids_;
  std::map<Key, int64_t> asked_;
  bool immediate_ = false;
  std::unordered_map<int, std::pair<int64_t, int64_t>>
      turnedIn_;  // texture id: the last two draws that turned it  // bakes not made yet: the draw that last asked for each
};

}  // namespace engine::render
