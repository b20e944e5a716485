// The windowed backend: an SDL window and renderer, mouse/touch/keys into the engine, sound through the mixer.
#pragma once
#include <memory>
#include <string>

#include "engine/World.h"

namespace engine {

/// What the window looks like at start. A portrait window of the design's aspect by default.
struct SdlBackendOptions {
  int width = 480;
  int height = 720;
  std::string title = "Velmora";
  /// The window's icon: an SVG content path, drawn at 128 × 128; "" for none.
  std::string icon = "UI/app_icon";
  /// Folder for F12 screenshots ("" = the persistent data directory).
  std::string screenshotDir;
  /// SDL's display-less video drivers (dummy, offscreen) count as no display unless allowed: tests
  /// allow them to drive the window backend with synthetic events.
  bool allowDummyDriver = false;
};

/// Windowed backend, also a Backend for the World. `Open` fails (returns nullptr and sets `error`)
/// when there is no display; the caller then runs headless.
class SdlBackend : public Backend {
 public:
  ~SdlBackend() override = default;
  /// True after the window was closed or Application::Quit was called.
  virtual bool quitRequested() const = 0;
  /// Writes a PNG of what the renderer holds now (after Render, what was presented may be gone with
  /// some drivers); false and `error` when it cannot. F12 in the window does this after drawing.
  virtual bool Screenshot(const std::string& file, std::string* error = nullptr) = 0;
  /// An engine screen point (pixels from the bottom left of the game's viewport) as a window point
  /// (from the top left, in the window's own units: CSS pixels in a page), where a touch lands on it.
  virtual Vector2 WindowPoint(Vector2 screen) const = 0;
  /// The graphics context is gone (a page's WebGL context lost): nothing is drawn until it is back;
  /// the world runs on.
  virtual void GraphicsLost() = 0;
  /// The graphics context is back with none of its textures: the window and renderer are made again
  /// (SDL's own event handlers with them) and the next frame is drawn whole. Call between frames.
  virtual void GraphicsRestored() = 0;
};

/// Opens the window, renderer (hardware with vsync, else software) and the audio device (missing
/// audio is not an error: the game runs silent and says so once). nullptr + `error` when no window.
std::unique_ptr<SdlBackend> CreateSdlBackend(const SdlBackendOptions& options = {}, std::string* error = nullptr);

}  // namespace engine
