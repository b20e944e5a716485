// Draws the world with SDL's renderer; the software path needs no display.
#include "engine/Render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/World.h"

namespace engine {

namespace {
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 960;
std::string& fontOverride() {
  static std::string path;
  return path;
}
}  // namespace

Viewport FitViewport(int width, int height) {
  // Wider than the design: keep the design's aspect and centre it (bars left and right).
  if (int64_t(width) * kDesignHeight > int64_t(height) * kDesignWidth) {
    int w = int(int64_t(height) * kDesignWidth / kDesignHeight);
    return {(width - w) / 2, 0, w, height};
  }
  return {0, 0, width, height};
}

struct Renderer::Impl {
  SDL_Renderer* target;
  Viewport viewport;
  Stats stats;
};

Renderer::Renderer(SDL_Renderer* target) : impl_(std::make_unique<Impl>()) { impl_->target = target; }
Renderer::~Renderer() = default;

void Renderer::Draw(World& /*world*/) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->target, &w, &h);
  impl_->viewport = FitViewport(w > 0 ? w : 1, h > 0 ? h : 1);
  impl_->stats = {};
  SDL_SetRenderDrawColor(impl_->target, 0, 0, 0, 255);
  SDL_RenderClear(impl_->target);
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

void Renderer::SetFontPath(const std::string& path) { fontOverride() = path; }

std::string Renderer::FontPath() {
  if (!fontOverride().empty()) return fontOverride();
  if (const char* env = std::getenv("VELMORA_FONT"); env && *env) return env;
  return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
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

void OffscreenRenderer::Draw(World& world) { renderer_->Draw(world); }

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

bool RenderToPng(World& world, int width, int height, const std::string& file, std::string* error) {
  try {
    OffscreenRenderer out(width, height);
    out.Draw(world);
    return out.SavePng(file, error);
  } catch (const std::exception& e) {
    if (error) *error = "screenshot " + file + ": " + e.what();
    return false;
  }
}

}  // namespace engine
