// Tinted and turned pictures drawn once on the CPU for the software renderer.
#include "engine/render/Bake.h"

#include <utility>

namespace engine::render {

// Keeps finished pictures of tinted or turned textures, keyed by texture id, colour and, for
// turned ones, geometry. Bake looks a request up, waits until it is repeated in the next draw,
// then computes the pixels on the CPU and uploads them. Ages are measured against the context's
// drawCount, so Evict drops what recent draws did not ask for. The cache reports destroyed
// textures through the callback set here, which holds this object's address.
Bakery::Bakery(DrawContext& context, TextureCache& cache) : ctx_(context), cache_(cache) {
  cache_.onDestroyed = [this](int id) { forget(id); };
}

// The callback captures this object, so it must be unhooked before the maps go. The bakes belong
// to the SDL renderer and must be destroyed before it is, since destroying a renderer frees its
// textures as well.
Bakery::~Bakery() {
  cache_.onDestroyed = nullptr;
  for (auto& [k, b] : bakes_) SDL_DestroyTexture(b.texture);
}

void Bakery::forget(int textureId) {
  for (auto b = bakes_.begin(); b != bakes_.end();) {
    // The first key element is the source texture's id, so this matches its bakes in every tint
    // and turn. Entries in asked_ and turnedIn_ stay behind and age out in Evict.
    if (b->first[0] == textureId) {
      ids_.erase(b->second.texture);
      SDL_DestroyTexture(b->second.texture);
      b = bakes_.erase(b);
    } else {
      ++b;
    }
  }
}

// Relies on Bake having run for this texture earlier in the same draw. Turned in draws 9 and 10,
// the pair is (9, 10) and draw 10 gets true; before that Bake call it is still (8, 9) at best,
// which gives false.
bool Bakery::Turning(SDL_Texture* tex) const {
  const TextureCache::Info* info = cache_.InfoOf(tex);
  if (!info) return false;
  auto it = turnedIn_.find(info->id);
  return it != turnedIn_.end() && it->second.first == ctx_.drawCount - 1;
}

int Bakery::IdOf(SDL_Texture* texture) const {
  auto it = ids_.find(texture);
  return it == ids_.end() ? 0 : it->second;
}

void Bakery::Evict() {
  for (auto it = turnedIn_.begin(); it != turnedIn_.end();) {
    if (ctx_.drawCount - it->second.second > 2) it = turnedIn_.erase(it);
    else ++it;
  }
  for (auto it = asked_.begin(); it != asked_.end();) {
    if (ctx_.drawCount - it->second > 2) it = asked_.erase(it);
    else ++it;
  }
  for (auto it = bakes_.begin(); it != bakes_.end();) {
    // A bake last used in draw 10 survives through draw 12 and goes in an Evict during draw 13.
    if (ctx_.drawCount - it->second.lastUsed > 2) {
      ids_.erase(it->second.texture);
      SDL_DestroyTexture(it->second.texture);
      it = bakes_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* Bakery::Bake(SDL_Texture* tex, bool turned, const SDL_FPoint c[4], int x0, int y0, int w, int h, float u0,
                          float v0, float u1, float v1, SDL_Color col) {
  const TextureCache::Info* info = cache_.InfoOf(tex);
  if (!info || !info->pixels) return nullptr;
  if (turned) {
    auto& [before, last] = turnedIn_[info->id];
    // Shifts the pair once per draw: a second turned request in the same draw would otherwise
    // overwrite the earlier draw's number with the current one.
    if (last != ctx_.drawCount) before = std::exchange(last, ctx_.drawCount);
  }
  auto q = [](float u) { return int32_t(std::lround(u * 65536)); };
  // Corners are keyed as whole pixels from the box, so a picture moved along with its box finds
  // the same bake: 110 in a box at 100 and 210 in a box at 200 both give 10.
  auto r = [&](float v, int o) { return int32_t(std::lround(v)) - o; };
  Key key{info->id, int32_t(uint32_t(col.r) << 24 | uint32_t(col.g) << 16 | uint32_t(col.b) << 8 | col.a),
          0,        0,
          0,        0,
          0,        0,
          0,        0,
          0,        0,
          0,        -1};
  if (turned)
    key = {key[0],        key[1],        q(u0),         q(v0),         q(u1),         q(v1),         r(c[0].x, x0),
           r(c[0].y, y0), r(c[1].x, x0), r(c[1].y, y0), r(c[2].x, x0), r(c[2].y, y0), r(c[3].x, x0), r(c[3].y, y0)};
  if (auto it = bakes_.find(key); it != bakes_.end()) {
    it->second.lastUsed = ctx_.drawCount;
    return it->second.texture;
  }
  if (!immediate_) {
    // Made when the previous draw asked for it too; a second walk of the same draw does not count.
    auto [it, first] = asked_.try_emplace(key, ctx_.drawCount);
    if (first) return nullptr;
    // Asked first in draw 7, a bake is made if asked again in draw 8. A repeat within draw 7
    // changes nothing, and a gap until draw 9 starts the wait over from 9.
    if (it->second != ctx_.drawCount - 1) {
      it->second = ctx_.drawCount;
      return nullptr;
    }
    asked_.erase(it);
  }
  SDL_Surface* src = info->pixels;
  const int sw = src->w, sh = src->h;
  // An unturned bake covers the whole texture at its own size, which is why its key leaves out
  // corners and texture coordinates.
  if (!turned) {
    w = sw;
    h = sh;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  const uint32_t mr = col.r, mg = col.g, mb = col.b, ma = col.a;
  // Adding 127 before dividing by 255 rounds to nearest: 255 times 255 stays 255, and 128 times
  // 128 gives 64.
  auto tint = [&](uint32_t p) {
    uint32_t a = ((p >> 24) * ma + 127) / 255, rr = (((p >> 16) & 0xFF) * mr + 127) / 255;
    uint32_t gg = (((p >> 8) & 0xFF) * mg + 127) / 255, bb = ((p & 0xFF) * mb + 127) / 255;
    return a << 24 | rr << 16 | gg << 8 | bb;
  };
  auto srcRow = [&](int y) {
    // Pitch counts bytes and may exceed four per pixel times the width, so rows are stepped in
    // bytes.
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
    // Corners that enclose no area have no inverse, and the divisions by det below would fail.
    if (std::fabs(det) < 1e-6f) {
      SDL_FreeSurface(out);
      return nullptr;
    }
    auto at = [&](int x, int y) {
      // Samples at the picture's border reach one texel outside it; clamping repeats the edge
      // texel.
      x = std::clamp(x, 0, sw - 1);
      y = std::clamp(y, 0, sh - 1);
      return srcRow(y)[x];
    };
    for (int y = 0; y < h; ++y) {
      auto* o = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + size_t(y) * out->pitch);
      for (int x = 0; x < w; ++x) {
        float px = float(x0 + x) + 0.5f - c[1].x, py = float(y0 + y) + 0.5f - c[1].y;
        // Solves for s and t by Cramer's rule. With edges (10, 0) and (0, 20), det is 200, and the
        // point (5, 5) gives s = 0.5 and t = 0.25.
        float su = (px * fy - py * fx) / det, tv = (ex * py - ey * px) / det;
        if (su < 0 || su > 1 || tv < 0 || tv > 1) {
          o[x] = 0;
          continue;
        }
        // Texel centres lie at half positions, hence the 0.5. On a texture 4 wide, coordinate 0.5
        // gives 1.5, an even mix of texels 1 and 2.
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
  SDL_Texture* t = SDL_CreateTextureFromSurface(ctx_.target, out);
  SDL_FreeSurface(out);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  bakes_[key] = Baked{t, ctx_.drawCount, ++ctx_.textureSeq};
  // Reads the counter after the line above advanced it, so both maps hold the same id.
  ids_[t] = ctx_.textureSeq;
  return t;
}

}  // namespace engine::render
