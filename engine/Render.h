// Drawing the world to pixels: canvases in order, images, texts, masks, particles, frame animations, skeletons.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Math.h"

struct SDL_Renderer;

namespace engine {

class World;

/// The part of the output that shows the game, in output pixels with the origin at the top left.
/// A window wider than the 640 × 960 design gets bars left and right; a taller one is used whole and
/// the UI camera's screen fit widens the view instead.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

/// Viewport for an output of `width` × `height` pixels (both > 0).
Viewport FitViewport(int width, int height);

/// One RGBA pixel as read back from an output, 0..255 per channel.
struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};

/// Draws a world into an SDL renderer it does not own. Keeps a texture cache for that renderer: PNGs
/// are loaded once, SVGs are rasterised at the size they are shown and again when that size changes
/// by more than a few percent. Main thread only.
class Renderer {
 public:
  /// `target` must outlive this object; its current output size is read on every Draw.
  explicit Renderer(SDL_Renderer* target);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Clears the output to black and draws every active canvas, lowest sortingOrder first; inside a
  /// canvas objects are drawn depth-first in hierarchy order, so the last drawn is on top. Does not
  /// present. Screen positions are viewport pixels: the window backend keeps Screen's size equal to
  /// the viewport's so that input and drawing agree.
  ///
  /// Draws only on change: the frame is first recorded as a list of draw calls, and when that list
  /// equals the last one drawn (and nothing called Invalidate) the target is left as it is and Draw
  /// returns false; the caller then need not present. Any change of what is shown (a transform, an
  /// activity, a colour, a fill, a text, a picture's raster, a particle, a skeleton, a mask, the
  /// output's size) changes the list. True when it drew.
  bool Draw(World& world);
  /// The next Draw draws the whole frame: the target lost its picture (a window was exposed, a
  /// hardware renderer's back buffer is not kept after a present) or someone else drew on it.
  void Invalidate();
  /// Draws the plain way, the reference the tests compare the usual drawing with: every picture
  /// rasterised at exactly the size shown before the frame is drawn, every tint and turn baked at
  /// once, no disk cache.
  void SetStraightforward(bool on);
  /// Waits until the rasters on the workers are made; the next Draw shows them. For tests and
  /// screenshots that want a frame without a picture still waiting for its raster.
  void FinishRasters();
  /// The viewport of the last Draw.
  Viewport viewport() const;
  /// Writes what the target holds now (after Draw, before present) as a PNG file.
  bool SavePng(const std::string& file, std::string* error = nullptr) const;

  /// Counts of the last Draw, for tests and benchmarks.
  struct Stats {
    int quads = 0;          ///< sprites, fills, particles, attachments
    int texts = 0;          ///< text components drawn
    int rasterised = 0;     ///< textures made in this Draw (SVG rasterisations, PNG loads, text layouts)
    int fromDiskCache = 0;  ///< of those, rasters read from the disk cache instead of made
    bool drawn = false;     ///< false when the frame equalled the last one and the target was left alone
    int replayed = 0;       ///< draw calls sent to the target (fewer than recorded when a kept layer served)
  };
  Stats stats() const;

  /// The font file for Text: the setter's value, else $VELMORA_FONT, else the WenQuanYi Micro Hei
  /// path of its Debian package. Changing it drops the cached text layouts of every renderer.
  static void SetFontPath(const std::string& path);
  static std::string FontPath();

 private:
  friend class OffscreenRenderer;
  void record(World& world, int w, int h);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A software renderer drawing into memory: works with no display (SDL_VIDEODRIVER=dummy). Used by
/// headless screenshots, the render tests and the frame benchmark.
class OffscreenRenderer {
 public:
  /// Throws std::runtime_error when SDL cannot make the surface or the renderer.
  OffscreenRenderer(int width, int height);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  /// As Renderer::Draw: false when the frame equalled the last one. A frame that changes only after
  /// its first draw calls starts from a kept picture of those (a software renderer's layer).
  bool Draw(World& world);
  /// Pixel at (x, y) of the output, origin top left; out-of-range reads give a zero pixel.
  Pixel At(int x, int y) const;
  bool SavePng(const std::string& file, std::string* error = nullptr) const;
  int width() const { return width_; }
  int height() const { return height_; }
  Renderer& renderer() { return *renderer_; }

 private:
  int width_, height_;
  void* surface_ = nullptr;  // SDL_Surface
  SDL_Renderer* target_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

/// Renders `world` in software at `width` × `height` and writes a PNG: the headless `screenshot FILE`
/// command. The world keeps the renderer (and its pictures) for its next screenshot of that size.
/// Call between frames, not from a component's hook. On failure returns false and, when given, sets
/// `error` to a line naming the file.
bool RenderToPng(World& world, int width, int height, const std::string& file, std::string* error = nullptr);

}  // namespace engine
