// The walk over a canvas's objects and the quads it draws.
#include "engine/render/DrawWalk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/SkeletonGraphic.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/render/Fill.h"

namespace engine::render {

// Records a canvas's objects as commands in a display list. Begin names the list that the later
// calls append to, so it comes before Tree, and End closes the frame. Tree visits an object's
// components, then its children; the helper for each kind of component works out screen corners
// and passes them to quad, which picks the command for them, while a radial fill adds its
// triangles to the list itself. The clip last recorded is shared state: setClip reads it to skip
// repeats, quad to drop what lies outside.
DrawWalk::DrawWalk(DrawContext& context, TextureCache& cache, Bakery& bakery, TextLayouts& texts)
    : ctx_(context), cache_(cache), bakery_(bakery), texts_(texts) {}

void DrawWalk::Begin(DisplayList& list) {
  list_ = &list;
  unmade_.clear();
  unmadeTexts_.clear();
  covers_.clear();
  order_ = 0;
  list.Clear();
  list.Add(Command{Command::Op::NoClip});
  clipSet_ = false;
}

void DrawWalk::End() {
  list_->Add(Command{Command::Op::NoClip});
  clipSet_ = false;
  // Texts first (the main thread makes no texture for them: the workers start on them at once),
  // then pictures the largest first: the frame waits for the last of them, and the main thread
  // makes each picture's texture in turn before its raster can start (a new player's privacy
  // panel, drawn last, started 2 ms after the background, and the privacy text after both).
  struct Ask {
    float area;
    const Unmade* picture;
    const UnmadeText* text;
  };
  std::vector<Ask> asks;
  for (const Unmade& u : unmade_)
    if (!covered(u.shows, u.order)) asks.push_back(Ask{u.width * u.height, &u, nullptr});
  for (const UnmadeText& u : unmadeTexts_)
    if (!covered(u.shows, u.order))
      asks.push_back(
          Ask{std::max(0.0f, u.shows.x1 - u.shows.x0) * std::max(0.0f, u.shows.y1 - u.shows.y0), nullptr, &u});
  std::stable_sort(asks.begin(), asks.end(), [](const Ask& a, const Ask& b) {
    return (a.text != nullptr) != (b.text != nullptr) ? a.text != nullptr : a.area > b.area;
  });
  for (const Ask& a : asks) {
    if (a.picture) cache_.RequestNow(a.picture->sprite, a.picture->width, a.picture->height);
    else texts_.Layout(*a.text->text, a.text->fontPath, a.text->px, a.text->shape);
  }
  unmade_.clear();
  unmadeTexts_.clear();
  covers_.clear();
}

bool DrawWalk::covered(const ClipBox& shows, int order) {
  for (Cover& c : covers_) {
    if (c.order <= order) continue;
    // What its rectangle does not hold its core cannot hide: most covers need no core looked for.
    const ClipBox whole = c.rect.Intersect(c.clip);
    if (whole.x0 + 1 > shows.x0 || whole.y0 + 1 > shows.y0 || whole.x1 - 1 < shows.x1 || whole.y1 - 1 < shows.y1)
      continue;
    if (c.sprite) {
      // Found once per picture, and only when something may lie under it.
      SDL_FRect core = cache_.OpaqueCore(c.sprite);
      const float w = c.rect.x1 - c.rect.x0, h = c.rect.y1 - c.rect.y0;
      c.rect = core.w <= 0 ? ClipBox{0, 0, 0, 0}
                           : ClipBox{c.rect.x0 + core.x * w, c.rect.y0 + core.y * h, c.rect.x0 + (core.x + core.w) * w,
                                     c.rect.y0 + (core.y + core.h) * h};
      c.sprite = nullptr;
    }
    // A pixel in from the edge: what is drawn is placed on whole pixels.
    ClipBox opaque = c.rect.Intersect(c.clip);
    opaque = {opaque.x0 + 1, opaque.y0 + 1, opaque.x1 - 1, opaque.y1 - 1};
    if (!opaque.empty() && opaque.x0 <= shows.x0 && opaque.y0 <= shows.y0 && opaque.x1 >= shows.x1 &&
        opaque.y1 >= shows.y1)
      return true;
  }
  return false;
}

int DrawWalk::idOf(SDL_Texture* t) const {
  if (!t) return 0;
  int id = cache_.IdOf(t);
  return id ? id : bakery_.IdOf(t);
}

void DrawWalk::setClip(const ClipBox& c) {
  if (clipSet_ && c == currentClip_) return;
  // Edges are rounded, not sizes, so two boxes that share an edge still meet: 10.4 to 20.6 becomes
  // 10 to 21. The floor rounds halves upward on both sides of zero.
  int x0 = int(std::floor(c.x0 + 0.5f)), y0 = int(std::floor(c.y0 + 0.5f));
  int x1 = int(std::floor(c.x1 + 0.5f)), y1 = int(std::floor(c.y1 + 0.5f));
  Command cmd{Command::Op::Clip};
  cmd.src = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  list_->Add(cmd);
  currentClip_ = c;
  clipSet_ = true;
}

void DrawWalk::copy(SDL_Texture* tex, float u0, float v0, float u1, float v1, SDL_FRect dst, SDL_Color col) {
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // A picture made at the size shown is copied pixel for pixel: crisp, and the fast path.
  if (u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1 && std::fabs(dst.w - tw) <= 1 && std::fabs(dst.h - th) <= 1)
    dst = {std::round(dst.x + (dst.w - tw) / 2), std::round(dst.y + (dst.h - th) / 2), float(tw), float(th)};
  // Both ends are rounded and the size is their difference, so neighbouring parts share no texel
  // and leave none out: of 101 texels, 0 to 0.5 takes the first 51 and 0.5 to 1 the other 50.
  SDL_Rect src{int(std::lround(u0 * tw)), int(std::lround(v0 * th)), 0, 0};
  src.w = int(std::lround(u1 * tw)) - src.x;
  src.h = int(std::lround(v1 * th)) - src.y;
  if (src.w <= 0 || src.h <= 0) return;
  Command cmd{Command::Op::Copy};
  cmd.texture = tex;
  cmd.textureId = idOf(tex);
  cmd.col = col;
  cmd.blend = col.a == 255 && cache_.IsOpaque(tex) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  cmd.src = src;
  cmd.dst = dst;
  list_->Add(cmd);
}

bool DrawWalk::turnedCopy(SDL_Texture* tex, const SDL_FPoint c[4], float u0, float v0, float u1, float v1,
                          SDL_Color col) {
  // The picture's own axes on screen: e along its bottom edge, f up its left edge (y down here).
  float ex = c[3].x - c[0].x, ey = c[3].y - c[0].y, fx = c[1].x - c[0].x, fy = c[1].y - c[0].y;
  float w = std::hypot(ex, ey), h = std::hypot(fx, fy);
  // The dot product of the sides is measured against their lengths, so up to about 0.6 degrees off
  // square still passes. A side under half a pixel is refused too, and quad then draws triangles.
  if (w < 0.5f || h < 0.5f || std::fabs(ex * fx + ey * fy) > 0.01f * w * h) return false;  // skewed
  // With y down, an unmirrored picture has e to the right and f upward, which makes this cross
  // product negative; a positive one means one axis is flipped.
  bool mirrored = ex * fy - ey * fx > 0;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  Command cmd{Command::Op::CopyTurned};
  cmd.texture = tex;
  cmd.textureId = idOf(tex);
  cmd.col = col;
  cmd.src = SDL_Rect{int(std::lround(u0 * tw)), int(std::lround(v0 * th)), 0, 0};
  cmd.src.w = int(std::lround(u1 * tw)) - cmd.src.x;
  cmd.src.h = int(std::lround(v1 * th)) - cmd.src.y;
  // True although nothing is recorded: no texel is covered, and false would send the quad on to
  // triangles.
  if (cmd.src.w <= 0 || cmd.src.h <= 0) return true;
  float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
  cmd.dst = SDL_FRect{cx - w / 2, cy - h / 2, w, h};
  // e gives the clockwise turn in degrees: pointing straight down it is 90. For a mirrored picture
  // e is reversed first, to allow for the flip: an upside-down one, with e to the right and f
  // downward, becomes a horizontal flip and a half turn.
  cmd.angle = (mirrored ? std::atan2(-ey, -ex) : std::atan2(ey, ex)) * 180.0 / M_PI;
  cmd.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  // Turning from frame to frame (a still turned picture is baked from its second draw on): the
  // software renderer turns it several times faster unfiltered, and in motion that does not show.
  cmd.fast = bakery_.Turning(tex);
  list_->Add(cmd);
  return true;
}

void DrawWalk::quad(SDL_Texture* tex, const SDL_FPoint c[4], float u0, float v0, float u1, float v1, SDL_Color col) {
  float bx0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), bx1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  float by0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), by1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  // Tested against the clip last recorded, so setClip must have run before. A box that only
  // touches the clip's edge is dropped as well, and what is dropped is not counted.
  if (bx1 <= currentClip_.x0 || bx0 >= currentClip_.x1 || by1 <= currentClip_.y0 || by0 >= currentClip_.y1) return;
  ++ctx_.stats.quads;
  // Unrotated and unmirrored: a plain copy, which the software renderer does far faster than
  // triangles.
  bool axisAligned = std::fabs(c[0].x - c[1].x) < 0.01f && std::fabs(c[2].x - c[3].x) < 0.01f &&
                     std::fabs(c[1].y - c[2].y) < 0.01f && std::fabs(c[0].y - c[3].y) < 0.01f && c[3].x > c[0].x &&
                     c[0].y > c[1].y;
  if (axisAligned && !tex) {
    Command cmd{Command::Op::Fill};
    cmd.dst = SDL_FRect{c[1].x, c[1].y, c[2].x - c[1].x, c[0].y - c[1].y};
    cmd.blend = col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    cmd.col = col;
    list_->Add(cmd);
    return;
  }
  bool plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
  if (axisAligned && (plain || !ctx_.bakeEnabled)) {
    copy(tex, u0, v0, u1, v1, SDL_FRect{c[1].x, c[1].y, c[2].x - c[1].x, c[0].y - c[1].y}, col);
    return;
  }
  if (tex && ctx_.bakeEnabled) {
    if (axisAligned) {
      // Only the tint is baked here: the whole picture is asked for, and the copy cuts the part
      // out of it, in white because the colour is already in the pixels. Without a bake the
      // texture is copied with its tint instead.
      if (SDL_Texture* b = bakery_.Bake(tex, false, c, 0, 0, 0, 0, 0, 0, 1, 1, col)) {
        copy(b, u0, v0, u1, v1, SDL_FRect{c[1].x, c[1].y, c[2].x - c[1].x, c[0].y - c[1].y},
             SDL_Color{255, 255, 255, 255});
        return;
      }
      copy(tex, u0, v0, u1, v1, SDL_FRect{c[1].x, c[1].y, c[2].x - c[1].x, c[0].y - c[1].y}, col);
      return;
    } else {
      if (bx1 - bx0 <= 4096 && by1 - by0 <= 4096) {
        // Whole-pixel corners around a whole-pixel centre, so the same turn anywhere on screen (a
        // confetti piece falling) reuses the bake.
        float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2, rcx = std::round(cx), rcy = std::round(cy);
        SDL_FPoint r[4];
        // Offsets from the centre are rounded apart from the centre itself: with the centre at
        // 100.3 and a corner at 110.6, or at 140.8 and 151.1 after a move, the corner lies 10
        // pixels from the rounded centre both times.
        for (int i = 0; i < 4; ++i) r[i] = {std::round(c[i].x - cx) + rcx, std::round(c[i].y - cy) + rcy};
        int x0 = int(std::min({r[0].x, r[1].x, r[2].x, r[3].x})), y0 = int(std::min({r[0].y, r[1].y, r[2].y, r[3].y}));
        int x1 = int(std::max({r[0].x, r[1].x, r[2].x, r[3].x})), y1 = int(std::max({r[0].y, r[1].y, r[2].y, r[3].y}));
        if (SDL_Texture* b = bakery_.Bake(tex, true, r, x0, y0, x1 - x0, y1 - y0, u0, v0, u1, v1, col)) {
          Command cmd{Command::Op::CopyWhole};
          cmd.texture = b;
          cmd.textureId = idOf(b);
          // For this command src carries the place on screen; the part of the picture and the tint
          // went into the bake.
          cmd.src = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
          list_->Add(cmd);
          return;
        }
      }
      if (turnedCopy(tex, c, u0, v0, u1, v1, col)) return;
    }
  }
  SDL_Vertex v[4];
  // Skewed quads end here, as do turned ones without a texture or with baking off. v1 goes with
  // the lower corners because v runs down.
  const float us[4] = {u0, u0, u1, u1}, vs[4] = {v1, v0, v0, v1};
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{c[i], col, {us[i], vs[i]}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  Command cmd;
  cmd.texture = tex;
  cmd.textureId = idOf(tex);
  list_->AddGeometry(cmd, v, 4, idx, 6);
}

void DrawWalk::Tree(GameObject* go, const Projection& proj, ClipBox clip) {
  if (!go->activeSelf()) return;
  Mask* mask = nullptr;
  for (auto& c : go->components())
    if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->enabled()) mask = m;
  setClip(clip);
  for (auto& c : go->components()) {
    Component* comp = c.get();
    if (!comp->enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(comp)) {
      if (!mask || mask->showMaskGraphic) image(*img, proj);
    } else if (auto* txt = dynamic_cast<Text*>(comp)) {
      if (!mask || mask->showMaskGraphic) text(*txt, proj);
    } else if (auto* sk = dynamic_cast<SkeletonGraphic*>(comp)) {
      if (!mask || mask->showMaskGraphic) skeleton(*sk, proj);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
      particles(*ps, proj);
    }
  }
  if (mask) {
    if (RectTransform* rt = go->rectTransform()) {
      Rect area = mask->Area();
      Matrix2D m = rt->localToWorldMatrix();
      const Vector2 corners[4] = {{area.xMin(), area.yMin()},
                                  {area.xMin(), area.yMax()},
                                  {area.xMax(), area.yMax()},
                                  {area.xMax(), area.yMin()}};
      // Rotated masks clip to the box around them: the game's masks are upright panels.
      ClipBox box{1e9f, 1e9f, -1e9f, -1e9f};
      for (const Vector2& p : corners) {
        SDL_FPoint s = proj.Apply(m.Apply(p));
        box = {std::min(box.x0, s.x), std::min(box.y0, s.y), std::max(box.x1, s.x), std::max(box.y1, s.y)};
      }
      if (mask->Shaped()) {
        float radius = area.width > 0 ? mask->cornerRadius * (box.x1 - box.x0) / area.width : 0;
        for (const ClipBox& band : MaskBands(box, radius, mask->clipAbove)) {
          ClipBox part = clip.Intersect(band);
          if (part.empty()) continue;
          for (auto& child : go->children()) Tree(child.get(), proj, part);
        }
        return;
      }
      clip = clip.Intersect(box);
    }
  }
  if (clip.empty()) return;
  for (auto& child : go->children()) Tree(child.get(), proj, clip);
}

std::vector<ClipBox> MaskBands(const ClipBox& box, float radius, bool clipAbove) {
  std::vector<ClipBox> bands;
  if (!clipAbove) bands.push_back({-1e9f, -1e9f, 1e9f, box.y0});
  radius = std::clamp(radius, 0.0f, std::min(box.x1 - box.x0, box.y1 - box.y0) / 2);
  // Each band of a corner is as narrow as the corner's curve at the band's outer edge, so nothing
  // outside the curve shows; bands of about two pixels, at most 32 a corner.
  const int n = radius < 0.5f ? 0 : std::min(32, int(std::ceil(radius / 2)));
  const float h = n ? radius / float(n) : 0;
  auto inset = [&](int i) {
    float v = radius - float(i) * h;
    return radius - std::sqrt(std::max(0.0f, radius * radius - v * v));
  };
  for (int i = 0; i < n; ++i)
    bands.push_back({box.x0 + inset(i), box.y0 + float(i) * h, box.x1 - inset(i), box.y0 + float(i + 1) * h});
  bands.push_back({box.x0, box.y0 + radius, box.x1, box.y1 - radius});
  for (int i = n - 1; i >= 0; --i)
    bands.push_back({box.x0 + inset(i), box.y1 - float(i + 1) * h, box.x1 - inset(i), box.y1 - float(i) * h});
  return bands;
}

void DrawWalk::image(Image& img, const Projection& proj) {
  RectTransform* rt = img.rectTransform();
  if (!rt || img.color.a <= 0) return;
  Rect r = img.DrawRect();
  if (r.width <= 0 || r.height <= 0) return;
  Matrix2D m = rt->localToWorldMatrix();
  auto toScreen = [&](float x, float y) { return proj.Apply(m.Apply({x, y})); };
  SDL_Color col = ToSdl(img.color);

  // Shown size in output pixels, for the SVG raster.
  SDL_FPoint ll = toScreen(r.x, r.y), ul = toScreen(r.x, r.yMax()), lr = toScreen(r.xMax(), r.y);
  float shownW = std::hypot(lr.x - ll.x, lr.y - ll.y), shownH = std::hypot(ul.x - ll.x, ul.y - ll.y);
  if (shownW < 0.5f || shownH < 0.5f) return;
  FillPart fill = FillPartOf(img);
  if (fill.shape == FillPart::Shape::Nothing) return;
  // A picture wholly outside the clip (below the screen, outside its mask) draws nothing: it is not
  // rasterised until it can be seen.
  SDL_FPoint ur = toScreen(r.xMax(), r.yMax());
  if (std::max({ll.x, ul.x, lr.x, ur.x}) <= currentClip_.x0 || std::min({ll.x, ul.x, lr.x, ur.x}) >= currentClip_.x1 ||
      std::max({ll.y, ul.y, lr.y, ur.y}) <= currentClip_.y0 || std::min({ll.y, ul.y, lr.y, ur.y}) >= currentClip_.y1)
    return;
  const int order = ++order_;
  const ClipBox rect{std::min({ll.x, ul.x, lr.x, ur.x}), std::min({ll.y, ul.y, lr.y, ur.y}),
                     std::max({ll.x, ul.x, lr.x, ur.x}), std::max({ll.y, ul.y, lr.y, ur.y})};
  // Upright, untinted by transparency and whole, it hides what was drawn before under its opaque part:
  // kept only while something drawn before waits for its raster (a frame with every picture made, as
  // most are, keeps none).
  const bool upright = std::fabs(ll.x - ul.x) < 0.01f && std::fabs(ul.y - ur.y) < 0.01f && lr.x > ll.x && ll.y > ul.y;
  const bool whole =
      fill.shape == FillPart::Shape::Band && fill.x0 <= 0 && fill.y0 <= 0 && fill.x1 >= 1 && fill.y1 >= 1;
  if (upright && whole && col.a == 255 && !(unmade_.empty() && unmadeTexts_.empty()))
    covers_.push_back(Cover{rect, currentClip_, img.sprite, order});
  SDL_Texture* tex = nullptr;
  if (img.sprite) {
    bool broken = false, deferred = false;
    tex = cache_.ForSprite(img.sprite, shownW, shownH, &broken, &deferred);
    if (broken) return;
    if (deferred) {
      unmade_.push_back(Unmade{img.sprite, shownW, shownH, rect.Intersect(currentClip_), order});
      return;
    }
    if (tex && !covers_.empty() && covers_.back().order == order && cache_.IsOpaque(tex))
      covers_.back().sprite = nullptr;
  }

  if (fill.shape == FillPart::Shape::Fan) {
    radial(img, r, m, proj, tex, col, fill.amount);
    return;
  }
  // The band of the rectangle shown (u right, v up here; flipped for the texture).
  Rect part{r.x + r.width * fill.x0, r.y + r.height * fill.y0, r.width * (fill.x1 - fill.x0),
            r.height * (fill.y1 - fill.y0)};
  SDL_FPoint c[4] = {toScreen(part.x, part.y), toScreen(part.x, part.yMax()), toScreen(part.xMax(), part.yMax()),
                     toScreen(part.xMax(), part.y)};
  quad(tex, c, fill.x0, 1 - fill.y1, fill.x1, 1 - fill.y0, col);
}

void DrawWalk::radial(const Image& img, Rect r, const Matrix2D& m, const Projection& proj, SDL_Texture* tex,
                      SDL_Color col, float amount) {
  auto vertex = [&](Vector2 local) {
    SDL_Vertex v;
    v.position = proj.Apply(m.Apply(local));
    v.color = col;
    // Measured over the whole rectangle, so the picture stays in place while the fan opens. image
    // has already turned away an empty rectangle, which would divide by zero here.
    v.tex_coord = {(local.x - r.x) / r.width, 1.0f - (local.y - r.y) / r.height};
    return v;
  };
  std::vector<SDL_Vertex> verts;
  for (Vector2 p : RadialFan(img, r, amount)) verts.push_back(vertex(p));
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < verts.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
  if (idx.empty()) return;
  ++ctx_.stats.quads;
  Command cmd;
  cmd.texture = tex;
  cmd.textureId = idOf(tex);
  list_->AddGeometry(cmd, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
}

void DrawWalk::text(Text& text, const Projection& proj) {
  RectTransform* rt = text.rectTransform();
  if (!rt || text.text.empty() || text.color.a <= 0) return;
  Matrix2D m = rt->localToWorldMatrix();
  Rect r = rt->rect();
  float sx = std::hypot(m.a, m.b) * proj.pixelsPerUnit, sy = std::hypot(m.c, m.d) * proj.pixelsPerUnit;
  int px = int(std::lround(text.fontSize * sy));
  if (px < 1 || sx <= 0) return;
  int column = int(text.alignment) % 3, row = int(text.alignment) / 3;
  BlockShape shape;
  shape.wrapPx = int(std::floor(r.width * sx));
  shape.boxPx = int(std::lround(r.height * sy));
  // A text hanging from its box's top and not turned: only the rows the clip lets through are made
  // (the privacy text scrolled in its box shows 244 of its 778 rows), in steps of kWindowStep rows
  // so that scrolling makes a new block only now and then; one wholly outside the clip is not laid
  // out at all. A block is at most the box and a line or two more (TextLayouts::Layout).
  constexpr int kWindowStep = 256;
  if (row == 0 && std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.d > 0) {
    const float topY = proj.Apply(m.Apply({r.x, r.yMax()})).y;
    const float viewTop = currentClip_.y0 - topY, viewBottom = currentClip_.y1 - topY;
    const int most = shape.boxPx + BlockSlack(px, text.lineSpacing);
    if (viewBottom <= 0 || viewTop >= float(most)) return;
    const int from = int(std::floor(std::max(0.0f, viewTop) / kWindowStep)) * kWindowStep;
    const int to = int(std::ceil(viewBottom / kWindowStep)) * kWindowStep;
    if (most > to - from + kWindowStep) {
      shape.windowTop = from;
      shape.windowRows = to - from;
    }
  }
  std::string path = texts_.FontFileFor(text);
  // Upright and broken to its box, its block lies within the box widened by a glyph and heightened
  // by a few lines (where its alignment puts them): not made while something opaque drawn later
  // hides all of that.
  const int order = ++order_;
  const bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0;
  bool deferred = false;
  const TextBlock* l = texts_.Layout(text, path, px, shape, upright && shape.wrapPx > 0 ? &deferred : nullptr);
  if (deferred) {
    const SDL_FPoint lowLeft = proj.Apply(m.Apply({r.x, r.y})), upRight = proj.Apply(m.Apply({r.xMax(), r.yMax()}));
    const float more = float(BlockSlack(px, text.lineSpacing));
    const float y0 = row == 0   ? upRight.y
                     : row == 1 ? (upRight.y + lowLeft.y - shape.boxPx - more) / 2
                                : lowLeft.y - shape.boxPx - more;
    const ClipBox block{lowLeft.x - px, y0, upRight.x + px, y0 + shape.boxPx + more};
    unmadeTexts_.push_back(UnmadeText{&text, path, px, shape, block.Intersect(currentClip_), order});
    return;
  }
  if (!l) return;
  ++ctx_.stats.texts;
  float bw = l->width / sx, bh = l->height / sy;
  float x = column == 0 ? r.x : column == 1 ? r.center().x - bw / 2 : r.xMax() - bw;
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + bh / 2 : r.y + bh;
  if (l->top > 0) top -= float(l->top) / sy;
  SDL_FPoint c[4] = {proj.Apply(m.Apply({x, top - bh})), proj.Apply(m.Apply({x, top})),
                     proj.Apply(m.Apply({x + bw, top})), proj.Apply(m.Apply({x + bw, top - bh}))};
  // Whole output pixels, so the glyphs are copied and not resampled.
  for (auto& p : c) p = {std::round(p.x), std::round(p.y)};
  quad(l->texture, c, 0, 0, 1, 1, ToSdl(text.color));
}

void DrawWalk::particles(ParticleSystem& ps, const Projection& proj) {
  if (ps.particleCount() == 0) return;
  for (const auto& p : ps.particles()) {
    float half = p.size * proj.pixelsPerUnit / 2;
    if (half < 0.25f || p.color.a <= 0) continue;
    SDL_Texture* tex = nullptr;
    if (ps.sprite) {
      bool broken = false;
      tex = cache_.ForSprite(ps.sprite, half * 2, half * 2, &broken);
      // All the particles share one sprite, so one failure ends the whole draw.
      if (broken) return;
    } else {
      tex = cache_.ParticleDot();
    }
    SDL_FPoint at = proj.Apply(p.position.xy());
    float rad = p.rotation * Mathf::PI / 180.0f, cs = std::cos(rad) * half, sn = std::sin(rad) * half;
    // Corners around the centre, turned by the particle's rotation (counter-clockwise on screen).
    SDL_FPoint c[4] = {{at.x - cs + sn, at.y + sn + cs},
                       {at.x - cs - sn, at.y + sn - cs},
                       {at.x + cs - sn, at.y - sn - cs},
                       {at.x + cs + sn, at.y - sn + cs}};
    quad(tex, c, 0, 0, 1, 1, ToSdl(p.color));
  }
}

void DrawWalk::skeleton(SkeletonGraphic& sk, const Projection& proj) {
  RectTransform* rt = sk.rectTransform();
  Skeleton* skeleton = sk.skeleton();
  if (!rt || !skeleton || sk.color.a <= 0) return;
  // Skeleton space is the object's local space (canvas pixels, origin at the pivot).
  Matrix2D m = rt->localToWorldMatrix();
  const auto& slots = skeleton->slots();
  for (int i = 0; i < int(slots.size()); ++i) {
    const Slot& slot = slots[size_t(i)];
    const SkinAttachment* a = skeleton->GetAttachment(i);
    if (!a || a->width <= 0 || a->height <= 0) continue;
    Color c = sk.color * slot.color;
    if (c.a <= 0) continue;
    std::shared_ptr<Sprite> sprite;
    try {
      sprite = Resources::Load<Sprite>(a->sprite);
    } catch (const std::exception& e) {
      ctx_.ReportOnce("skeleton picture " + a->sprite + ": " + e.what());
      continue;
    }
    if (!sprite) {
      ctx_.ReportOnce("skeleton picture " + a->sprite + " not found under resources");
      continue;
    }
    const Bone& bone = skeleton->bones()[size_t(slot.data->bone)];
    // Read from the right: the attachment's offset and turn, then its bone, then the object. The
    // rectangle is centred on the attachment point, hence the half sizes below.
    Matrix2D place = m * bone.world * Matrix2D::TRS({a->x, a->y}, a->rotation, {1, 1});
    float hw = a->width / 2, hh = a->height / 2;
    SDL_FPoint q[4] = {proj.Apply(place.Apply({-hw, -hh})), proj.Apply(place.Apply({-hw, hh})),
                       proj.Apply(place.Apply({hw, hh})), proj.Apply(place.Apply({hw, -hh}))};
    bool broken = false;
    float shownW = std::hypot(q[3].x - q[0].x, q[3].y - q[0].y), shownH = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y);
    if (shownW < 0.5f || shownH < 0.5f) continue;
    SDL_Texture* tex = cache_.ForSprite(sprite, shownW, shownH, &broken);
    if (broken) continue;
    quad(tex, q, 0, 0, 1, 1, ToSdl(c));
  }
}

}  // namespace engine::render
