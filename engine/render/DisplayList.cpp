// Recording, comparing and replaying a frame's draw calls.
#include "engine/render/DisplayList.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
// Stores a frame's draw commands in order, with the vertices and indices of geometry in arrays
// shared by the whole list. Lists are compared command by command from either end, which shows
// where two frames differ. ComputeBounds then follows the clip through the finished list and gives
// each command a rectangle; BoundsOf joins these into an area, and ReplayWithin uses them to skip
// commands outside the damage. Replay issues the SDL calls and depends on the clip left by earlier
// commands.
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
// Floats are compared exactly, so a shift by a fraction of a pixel counts as a change. A NaN never
// equals itself, so a command holding one always compares as different.
bool sameFRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && sameColor(a.color, b.color) &&
         a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}
}  // namespace

// Clearing a vector keeps its capacity, so a list recorded again each frame can reuse its memory.
// The bounds go too, as they are matched to commands by index.
void DisplayList::Clear() {
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  bounds_.clear();
}

// Indices stay relative to the command's own first vertex, because Replay passes SDL a pointer to
// that vertex. A second quad after four vertices gets firstVertex 4 and still uses indices 0 to 3.
// The source arrays must not lie inside this list, as the insertions may move its storage.
void DisplayList::AddGeometry(Command c, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) {
  c.op = Command::Op::Geometry;
  c.firstVertex = int(vertices_.size());
  c.vertexCount = vertexCount;
  c.firstIndex = int(indices_.size());
  c.indexCount = indexCount;
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  indices_.insert(indices_.end(), indices, indices + indexCount);
  commands_.push_back(c);
}

// Offsets into the shared arrays are left out of the comparison, since equal geometry may sit at
// different places in the two lists. The texture is judged by its id, because an address can be
// reused for another picture. Equal counts are established first, which keeps both loops within
// range.
bool DisplayList::same(size_t i, const DisplayList& other, size_t j) const {
  const Command& a = commands_[i];
  const Command& b = other.commands_[j];
  if (a.op != b.op || a.blend != b.blend || !sameColor(a.col, b.col) || a.textureId != b.textureId ||
      !sameRect(a.src, b.src) || !sameFRect(a.dst, b.dst) || a.vertexCount != b.vertexCount ||
      a.indexCount != b.indexCount || a.angle != b.angle || a.flip != b.flip || a.fast != b.fast)
    return false;
  for (int k = 0; k < a.vertexCount; ++k)
    if (!sameVertex(vertices_[size_t(a.firstVertex + k)], other.vertices_[size_t(b.firstVertex + k)])) return false;
  for (int k = 0; k < a.indexCount; ++k)
    if (indices_[size_t(a.firstIndex + k)] != other.indices_[size_t(b.firstIndex + k)]) return false;
  return true;
}

size_t DisplayList::CommonPrefix(const DisplayList& a, const DisplayList& b) {
  size_t n = std::min(a.size(), b.size()), i = 0;
  while (i < n && a.same(i, b, i)) ++i;
  return i;
}

bool DisplayList::operator==(const DisplayList& other) const {
  // The size check is needed because a shorter list can match the whole start of a longer one.
  return size() == other.size() && CommonPrefix(*this, other) == size();
}

size_t DisplayList::ClipBefore(size_t index) const {
  // The test comes before the decrement, so the unsigned index stops at 0 without wrapping. The
  // command at `index` itself is not considered: with clips at 0 and 5, asking for 5 gives 0 and
  // asking for 6 gives 5.
  for (size_t i = std::min(index, commands_.size()); i-- > 0;)
    if (commands_[i].op == Command::Op::Clip || commands_[i].op == Command::Op::NoClip) return i;
  return 0;
}

size_t DisplayList::CommonSuffix(const DisplayList& a, const DisplayList& b, size_t limit) {
  // `limit` lets a caller keep the suffix clear of a prefix already counted. Two equal commands
  // against three of the same would otherwise give 2 for both, counting the shorter list twice.
  size_t n = std::min({a.size(), b.size(), limit}), i = 0;
  while (i < n && a.same(a.size() - 1 - i, b, b.size() - 1 - i)) ++i;
  return i;
}

namespace {
// A span from 10.2 to 19.5 becomes 9 to 21, so the width is 12.
SDL_Rect boxOf(float x0, float y0, float x1, float y1) {
  // A pixel more each way: linear filtering and rounding reach that far.
  int ix0 = int(std::floor(x0)) - 1, iy0 = int(std::floor(y0)) - 1;
  int ix1 = int(std::ceil(x1)) + 1, iy1 = int(std::ceil(y1)) + 1;
  return SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}
SDL_Rect meet(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  // Whatever SDL leaves in r when nothing overlaps is dropped for a zero rectangle, so callers can
  // test width and height for emptiness.
  if (!SDL_IntersectRect(&a, &b, &r)) return SDL_Rect{0, 0, 0, 0};
  return r;
}
}  // namespace

// Run this once recording is complete: commands added later have no bounds until it runs again.
// The clip carries over from one command to the next, so the walk has to start at the first.
void DisplayList::ComputeBounds(int width, int height) {
  const SDL_Rect whole{0, 0, width, height};
  SDL_Rect clip = whole;
  bounds_.assign(commands_.size(), SDL_Rect{0, 0, 0, 0});
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    SDL_Rect b{0, 0, 0, 0};
    switch (c.op) {
      case Command::Op::Clip:
        clip = meet(c.src, whole);
        b = clip;
        break;
      case Command::Op::NoClip:
        clip = whole;
        b = whole;
        break;
      // SDL clears the whole target whatever the clip is, so the current clip is not applied here.
      case Command::Op::Clear: b = whole; break;
      case Command::Op::Fill:
      case Command::Op::Copy: b = meet(boxOf(c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h), clip); break;
      case Command::Op::CopyWhole:
        b = meet(boxOf(float(c.src.x), float(c.src.y), float(c.src.x + c.src.w), float(c.src.y + c.src.h)), clip);
        break;
      case Command::Op::CopyTurned: {
        // The turned box's corners around its centre.
        double rad = c.angle * M_PI / 180.0, cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
        // Absolute sine and cosine give the half extents for any angle. A 100 by 20 box turned 90
        // degrees gets about 10 across and 50 down.
        float hw = float((c.dst.w * cs + c.dst.h * sn) / 2), hh = float((c.dst.w * sn + c.dst.h * cs) / 2);
        float cx = c.dst.x + c.dst.w / 2, cy = c.dst.y + c.dst.h / 2;
        b = meet(boxOf(cx - hw, cy - hh, cx + hw, cy + hh), clip);
        break;
      }
      case Command::Op::Geometry: {
        // Starts inside out, so the first vertex replaces all four limits.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int k = 0; k < c.vertexCount; ++k) {
          const SDL_FPoint& p = vertices_[size_t(c.firstVertex + k)].position;
          x0 = std::min(x0, p.x);
          y0 = std::min(y0, p.y);
          x1 = std::max(x1, p.x);
          y1 = std::max(y1, p.y);
        }
        // Without vertices the limits are still inside out, so the bounds stay empty.
        if (c.vertexCount > 0) b = meet(boxOf(x0, y0, x1, y1), clip);
        break;
      }
    }
    bounds_[i] = b;
  }
}

// Needs ComputeBounds first; without it, or when `from` is not below `to`, the result is empty.
// The first rectangle with an area starts the union.
SDL_Rect DisplayList::BoundsOf(size_t from, size_t to) const {
  SDL_Rect out{0, 0, 0, 0};
  for (size_t i = from; i < to && i < bounds_.size(); ++i) {
    const SDL_Rect& b = bounds_[i];
    if (b.w <= 0 || b.h <= 0) continue;
    if (out.w <= 0) out = b;
    else SDL_UnionRect(&out, &b, &out);
  }
  return out;
}

void DisplayList::ReplayWithin(SDL_Renderer* target, const SDL_Rect& damage, size_t from) const {
  if (from > 0 && from < commands_.size()) {
    // When starting in the middle, the clip in force there has to be set up first, narrowed to the
    // damage. If the last clip command was NoClip, the damage alone is the clip.
    const Command& c = commands_[ClipBefore(from)];
    SDL_Rect r = c.op == Command::Op::Clip ? meet(c.src, damage) : damage;
    SDL_RenderSetClipRect(target, &r);
  }
  for (size_t i = from; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    switch (c.op) {
      case Command::Op::Clip: {
        SDL_Rect r = meet(c.src, damage);
        SDL_RenderSetClipRect(target, &r);
        break;
      }
      // Passing null, as Replay does, would let later commands draw outside the damage.
      case Command::Op::NoClip: SDL_RenderSetClipRect(target, &damage); break;
      case Command::Op::Clear: {
        // A clear ignores the clip: fill the damage instead.
        Command fill = c;
        fill.op = Command::Op::Fill;
        fill.blend = SDL_BLENDMODE_NONE;
        fill.dst = SDL_FRect{float(damage.x), float(damage.y), float(damage.w), float(damage.h)};
        // Replay only runs commands stored in a list, so the altered copy gets a list of its own.
        DisplayList one;
        one.Add(fill);
        one.Replay(target, 0, 1);
        break;
      }
      default: {
        // This rectangle only decides whether the command runs; the clip set above confines its
        // pixels. Without computed bounds, the command is run whenever there is damage.
        SDL_Rect b = i < bounds_.size() ? meet(bounds_[i], damage) : damage;
        if (b.w > 0 && b.h > 0) Replay(target, i, i + 1);
      }
    }
  }
}

DisplayList DisplayList::Prefix(size_t count) const {
  DisplayList out;
  for (size_t i = 0; i < count && i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (c.op == Command::Op::Geometry)
      out.AddGeometry(c, &vertices_[size_t(c.firstVertex)], c.vertexCount, &indices_[size_t(c.firstIndex)],
                      c.indexCount);
    else out.Add(c);
  }
  return out;
}

// Starts with whatever clip the target has, so a replay from the middle needs the command at
// ClipBefore(from) run first. A `to` past the end is cut to the list's size.
void DisplayList::Replay(SDL_Renderer* target, size_t from, size_t to) const {
  to = std::min(to, commands_.size());
  for (size_t i = from; i < to; ++i) {
    const Command& c = commands_[i];
    switch (c.op) {
      case Command::Op::Clip: SDL_RenderSetClipRect(target, &c.src); break;
      case Command::Op::NoClip: SDL_RenderSetClipRect(target, nullptr); break;
      case Command::Op::Clear:
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, c.col.r, c.col.g, c.col.b, c.col.a);
        SDL_RenderClear(target);
        break;
      case Command::Op::Fill:
        SDL_SetRenderDrawBlendMode(target, c.blend);
        SDL_SetRenderDrawColor(target, c.col.r, c.col.g, c.col.b, c.col.a);
        SDL_RenderFillRectF(target, &c.dst);
        break;
      case Command::Op::Copy:
        // SDL keeps colour, alpha and blend mode on the texture, so each copy sets them again;
        // otherwise a picture drawn twice in different tints would keep the earlier one.
        SDL_SetTextureColorMod(c.texture, c.col.r, c.col.g, c.col.b);
        SDL_SetTextureAlphaMod(c.texture, c.col.a);
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_RenderCopyF(target, c.texture, &c.src, &c.dst);
        break;
      case Command::Op::CopyTurned:
        SDL_SetTextureColorMod(c.texture, c.col.r, c.col.g, c.col.b);
        SDL_SetTextureAlphaMod(c.texture, c.col.a);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        if (c.fast) SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeNearest);
        // A null centre turns the picture about the middle of dst, the same point ComputeBounds
        // uses.
        SDL_RenderCopyExF(target, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
        // The scale mode also stays on the texture, and the other copies do not set it, so linear
        // filtering is restored here.
        if (c.fast) SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
        break;
      case Command::Op::CopyWhole:
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(target, c.texture, nullptr, &c.src);
        break;
      case Command::Op::Geometry:
        if (c.texture) {
          SDL_SetTextureColorMod(c.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(c.texture, 255);
          SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        }
        // SDL uses the renderer's blend mode for geometry without a texture and the texture's own
        // mode otherwise, so both are set.
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(target, c.texture, &vertices_[size_t(c.firstVertex)], c.vertexCount,
                           &indices_[size_t(c.firstIndex)], c.indexCount);
        break;
    }
  }
}

}  // namespace engine::render
