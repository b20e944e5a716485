// Draws the world with SDL's renderer; the software path needs no display. The parts live in
// engine/render/: the texture cache, the software bake, fills, text layout and the draw walk.
#include "engine/Render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/DisplayList.h"
#include "engine/render/DrawWalk.h"

namespace engine {

using render::kDesignHeight;
using render::kDesignWidth;

Viewport FitViewport(int width, int height) {
  // Wider than the design: keep the design's aspect and centre it (bars left and right).
  if (int64_t(width) * kDesignHeight > int64_t(height) * kDesignWidth) {
    int w = std::max(1, int(int64_t(height) * kDesignWidth / kDesignHeight));
    return {(width - w) / 2, 0, w, height};
  }
  return {0, 0, width, height};
}

// Declared in the order they are made: each part uses the ones above it.
struct Renderer::Impl {
  render::DrawContext ctx;
  render::TextureCache cache{ctx, render::RasterPool::DefaultThreads()};
  render::Bakery bakery{ctx, cache};
  render::TextLayouts texts{ctx, cache};
  render::DrawWalk walk{ctx, cache, bakery, texts};
  Viewport viewport;
  SDL_Color background{0, 0, 0, 255};

  render::DisplayList next, last;  // this frame's draw calls, and those the target holds
  int lastW = 0, lastH = 0;
  bool invalid = true;

  // The target keeps its pixels between draws (an offscreen surface): a frame that changes only a
  // part of the picture redraws just that part, and a kept layer holds the picture of the first
  // commands that frames have shared, so a celebration over a still screen redraws only what is
  // drawn over the first change.
  bool keepsPixels = false;
  uint32_t layerFormat = 0;
  SDL_Texture* layer = nullptr;
  int layerW = 0, layerH = 0;
  render::DisplayList layerList;

  explicit Impl(SDL_Renderer* target) : ctx(makeContext(target)) {}
  ~Impl() {
    if (layer) SDL_DestroyTexture(layer);
  }
  static render::DrawContext makeContext(SDL_Renderer* target) {
    render::DrawContext c;
    c.target = target;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(target, &info) == 0)
      c.bakeEnabled = (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    return c;
  }

  void evict() {
    cache.Evict();
    texts.Evict();
    bakery.Evict();
  }

  void replay(size_t from, size_t to) {
    next.Replay(ctx.target, from, to);
    ctx.stats.replayed += int(to - from);
  }

  /// Whether the kept layer holds this frame's first commands; else makes it hold the `shared`
  /// first ones when that is worth it. False when no layer serves.
  bool layerServes(int w, int h, size_t shared) {
    // Fewer shared commands than this are not worth a layer's copy.
    constexpr size_t kLayerAtLeast = 8;
    size_t held = layerList.size();
    bool holds = layer && layerW == w && layerH == h && held > 0 && held <= next.size() &&
                 render::DisplayList::CommonPrefix(next, layerList) == held;
    // A layer that holds much less than frames now share is made again, larger.
    if (holds && shared < held + kLayerAtLeast) return true;
    if (shared < kLayerAtLeast || shared >= next.size()) return holds;
    if (!layer || layerW != w || layerH != h) {
      if (layer) SDL_DestroyTexture(layer);
      layer = SDL_CreateTexture(ctx.target, layerFormat, SDL_TEXTUREACCESS_TARGET, w, h);
      layerW = w;
      layerH = h;
    }
    layerList.Clear();
    if (!layer || SDL_SetRenderTarget(ctx.target, layer) != 0) return false;
    replay(0, shared);
    SDL_SetRenderTarget(ctx.target, nullptr);
    layerList = next.Prefix(shared);
    return true;
  }

  /// Draws `next` on a target that holds `last` (when `kept`). Where the target keeps its pixels,
  /// only inside the rectangle that the commands between the lists' shared first and last ones
  /// cover, before and now, and from the kept layer where it serves.
  void drawFrame(int w, int h, bool kept) {
    const size_t n = next.size(), m = last.size();
    if (!keepsPixels || !kept) {
      replay(0, n);
      return;
    }
    size_t head = render::DisplayList::CommonPrefix(next, last);
    size_t tail = render::DisplayList::CommonSuffix(next, last, std::min(n, m) - head);
    SDL_Rect now = next.BoundsOf(head, n - tail), before = last.BoundsOf(head, m - tail), damage = now;
    if (damage.w <= 0) damage = before;
    else if (before.w > 0) SDL_UnionRect(&now, &before, &damage);
    if (damage.w <= 0 || damage.h <= 0) return;
    const SDL_Rect whole{0, 0, w, h};
    SDL_IntersectRect(&damage, &whole, &damage);
    size_t from = 0;
    if (layerFormat && layerServes(w, h, head)) {
      from = layerList.size();
      SDL_RenderSetClipRect(ctx.target, nullptr);
      SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(ctx.target, layer, &damage, &damage);
    }
    next.ReplayWithin(ctx.target, damage, from);
    SDL_RenderSetClipRect(ctx.target, nullptr);
    ctx.stats.replayed += int(n - from);
  }
};

Renderer::Renderer(SDL_Renderer* target) : impl_(std::make_unique<Impl>(target)) {}

Renderer::~Renderer() = default;

void Renderer::Invalidate() { impl_->invalid = true; }

void Renderer::FinishRasters() { impl_->cache.FinishPending(); }

void Renderer::SetStraightforward(bool on) {
  impl_->cache.SetStraightforward(on);
  impl_->bakery.SetImmediate(on);
}

void Renderer::record(World& world, int w, int h) {
  Impl& d = *impl_;
  const Viewport& vp = d.viewport;
  SDL_Color bg = d.background;
  d.walk.Begin(d.next);
  bool bars = vp.width != w || vp.height != h;
  render::Command clear{render::Command::Op::Clear};
  clear.col = bars ? SDL_Color{0, 0, 0, 255} : bg;
  d.next.Add(clear);
  if (bars) {
    render::Command fill{render::Command::Op::Fill};
    fill.col = bg;
    fill.dst = SDL_FRect{float(vp.x), float(vp.y), float(vp.width), float(vp.height)};
    d.next.Add(fill);
  }

  // Canvas layouts follow Screen's size; drawing at another size (a headless screenshot of a chosen
  // size) lays them out for the viewport's shape for this draw and back afterwards. Screen itself
  // stays as it is: input and the game go on reading the real one.
  bool resized = Screen::width() != vp.width || Screen::height() != vp.height;
  std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder(world);
  if (resized)
    for (Canvas* c : canvases) c->UpdateLayout(c->camera(world), float(vp.width) / float(vp.height));
  render::ClipBox all{float(vp.x), float(vp.y), float(vp.x + vp.width), float(vp.y + vp.height)};
  for (Canvas* canvas : canvases) {
    Camera* cam = canvas->camera(world);
    if (!cam || cam->orthographicSize <= 0) continue;
    Vector3 cp = cam->transform()->position();
    render::Projection proj{cp.x, cp.y, vp.height / (2 * cam->orthographicSize), vp.x + vp.width / 2.0f,
                            vp.y + vp.height / 2.0f};
    d.walk.Tree(canvas->gameObject(), proj, all);
  }
  if (resized)
    for (Canvas* c : canvases)
      if (Camera* cam = c->camera(world)) c->UpdateLayout(cam, cam->aspect());
  d.walk.End();
}

bool Renderer::Draw(World& world) {
  Impl& d = *impl_;
  ++d.ctx.drawCount;
  d.ctx.stats = {};
  d.texts.FollowFontPath();
  SDL_Renderer* target = d.ctx.target;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target, &w, &h);
  d.viewport = FitViewport(std::max(w, 1), std::max(h, 1));

  // The viewport shows the background of the lowest camera; the bars stay black.
  SDL_Color bg{0, 0, 0, 255};
  std::vector<Camera*> cameras = Camera::allCameras(world);
  if (!cameras.empty()) {
    Camera* back =
        *std::min_element(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bg = render::ToSdl(back->backgroundColor);
    bg.a = 255;
  }
  d.background = bg;
  d.cache.BeginDraw();
  // Pictures that must be there (new ones) are rasterised on the workers at once, and the frame is
  // walked again once they are.
  record(world, w, h);
  if (d.cache.NeedsWait()) {
    d.cache.WaitForNeeded();
    Stats made = d.ctx.stats;
    d.ctx.stats = {};
    d.ctx.stats.rasterised = made.rasterised;
    d.ctx.stats.fromDiskCache = made.fromDiskCache;
    record(world, w, h);
  }

  if (d.keepsPixels) d.next.ComputeBounds(w, h);
  bool kept = !d.invalid && w == d.lastW && h == d.lastH;
  bool drawn = !(kept && d.next == d.last);
  if (drawn) d.drawFrame(w, h, kept);
  std::swap(d.next, d.last);
  d.invalid = false;
  d.lastW = w;
  d.lastH = h;
  d.ctx.stats.drawn = drawn;
  if (d.ctx.drawCount % 30 == 0) d.evict();
  return drawn;
}

Viewport Renderer::viewport() const { return impl_->viewport; }
Renderer::Stats Renderer::stats() const { return impl_->ctx.stats; }

namespace {
// Screenshots are for the desktop's runs and tests; the page writes none, which keeps SDL_image's PNG
// writer out of its module.
int savePng(SDL_Surface* surface, const std::string& file) {
#ifdef __EMSCRIPTEN__
  (void)surface;
  (void)file;
  return SDL_SetError("screenshots are not written in the page");
#else
  return IMG_SavePNG(surface, file.c_str());
#endif
}
}  // namespace

bool Renderer::SavePng(const std::string& file, std::string* error) const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->ctx.target, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  bool ok =
      shot &&
      SDL_RenderReadPixels(impl_->ctx.target, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0 &&
      savePng(shot, file) == 0;
  if (!ok && error) *error = "screenshot " + file + ": " + SDL_GetError();
  if (shot) SDL_FreeSurface(shot);
  return ok;
}

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0)
    throw std::runtime_error("offscreen size " + std::to_string(width) + "x" + std::to_string(height) + " is empty");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
  surface_ = s;
  target_ = SDL_CreateSoftwareRenderer(s);
  if (!target_) {
    SDL_FreeSurface(s);
    throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
  }
  renderer_ = std::make_unique<Renderer>(target_);
  renderer_->impl_->keepsPixels = true;
  renderer_->impl_->layerFormat = s->format->format;
}

OffscreenRenderer::~OffscreenRenderer() {
  renderer_.reset();
  SDL_DestroyRenderer(target_);
  SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
}

bool OffscreenRenderer::Draw(World& world) {
  bool drawn = renderer_->Draw(world);
  if (drawn) SDL_RenderFlush(target_);  // the software renderer writes its queued commands to the surface here
  return drawn;
}

Pixel OffscreenRenderer::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  auto* s = static_cast<SDL_Surface*>(surface_);
  uint32_t v = static_cast<const uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + x];
  Pixel p;
  SDL_GetRGBA(v, s->format, &p.r, &p.g, &p.b, &p.a);
  return p;
}

bool OffscreenRenderer::SavePng(const std::string& file, std::string* error) const {
  if (savePng(static_cast<SDL_Surface*>(surface_), file) == 0) return true;
  if (error) *error = "screenshot " + file + ": " + SDL_GetError();
  return false;
}

namespace {
// The headless screenshot renderer of a world, kept between screenshots so pictures and text
// layouts are made once per run rather than once per shot. Goes with its world.
struct ScreenshotRenderer : WorldService {
  explicit ScreenshotRenderer(World&) {}
  std::unique_ptr<OffscreenRenderer> out;
};
}  // namespace

bool RenderToPng(World& world, int width, int height, const std::string& file, std::string* error) {
  try {
    auto& cache = world.Get<ScreenshotRenderer>();
    if (!cache.out || cache.out->width() != width || cache.out->height() != height) {
      cache.out.reset();
      cache.out = std::make_unique<OffscreenRenderer>(width, height);
      // A shot is a still: each picture made at the size it shows, not scaled from the raster of
      // an earlier shot while its size moves.
      cache.out->renderer().SetStraightforward(true);
    }
    cache.out->Draw(world);
    return cache.out->SavePng(file, error);
  } catch (const std::exception& e) {
    if (error) *error = "screenshot " + file + ": " + e.what();
    return false;
  }
}

}  // namespace engine
