// What the parts of one renderer share: the SDL target, the draw counter, the frame's counts, the
// console lines already written, and the small pixel types of the walk.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine/Application.h"
#include "engine/Math.h"
#include "engine/Render.h"

namespace engine::render {

inline constexpr int kDesignWidth = 640;
inline constexpr int kDesignHeight = 960;

inline uint8_t ToByte(float v) { return uint8_t(std::lround(Mathf::Clamp01(v) * 255.0f)); }
inline SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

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

struct DrawContext {
  SDL_Renderer* target = nullptr;
  // The software renderer: tinted and turned pictures are baked (engine/render/Bake.h), which needs
  // each picture's pixels kept on the CPU.
  bool bakeEnabled = false;
  int64_t drawCount = 0;
  int textureSeq = 0;  // ids of the textures made, never reused
  Renderer::Stats stats;
  std::unordered_set<std::string> reported;  // problems already on the console (said once each)

  void ReportOnce(const std::string& line) {
    if (reported.insert(line).second) Debug::LogWarning(line);
  }
};

}  // namespace engine::render
