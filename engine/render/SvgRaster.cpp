// The SVG rasteriser: nanosvg's parser, flattening and strokes as SDL_image builds them, our scan
// conversion and blending, and SDL_image itself where the build has no nanosvg sources.
#include "engine/render/SvgRaster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#ifdef VELMORA_NANOSVG
#include <float.h>
// SDL_image compiles nanosvg with SDL's C library in place of the system's (IMG_svg.c); the same
// here, so every sum, sort and square root is the one its pixels were made with.
#define free SDL_free
#define malloc SDL_malloc
#undef memcpy
#define memcpy SDL_memcpy
#undef memset
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#undef strchr
#define strchr SDL_strchr
#undef strcmp
#define strcmp SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf
#undef HAVE_STDIO_H
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvgrast.h>
#undef free
#undef malloc
#undef memcpy
#undef memset
#undef qsort
#undef realloc
#undef sscanf
#undef strchr
#undef strcmp
#undef strncmp
#undef strncpy
#undef strlen
#undef strstr
#undef strtol
#undef strtoll
#undef acosf
#undef atan2f
#undef cosf
#undef ceilf
#undef fabs
#undef fabsf
#undef floorf
#undef fmodf
#undef pow
#undef sinf
#undef sqrt
#undef sqrtf
#undef tanf
#undef roundf
#endif

namespace engine::render {

namespace {

// RGBA32 (SDL_image's bytes R, G, B, A) to ARGB8888, `count` pixels.
void rgbaToArgb(const void* from, void* to, size_t count) {
  auto* src = static_cast<const uint8_t*>(from);
  auto* dst = static_cast<uint32_t*>(to);
  for (size_t i = 0; i < count; ++i, src += 4)
    dst[i] = uint32_t(src[3]) << 24 | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | uint32_t(src[2]);
}

SDL_Surface* throughSdlImage(const void* data, size_t size, int width, int height, std::string* why, RasterInto* into) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
  SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!raw) {
    *why = IMG_GetError();
    return nullptr;
  }
  SDL_Surface* out = nullptr;
  // The rasteriser makes RGBA32 always; its format object is SDL's, shared between the threads that
  // make surfaces, so it is not looked at.
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN) {
    out = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  } else if (into && into->pixels && raw->w == into->width &&
             (raw->h == into->height || (into->firstRows && raw->h > into->height))) {
    for (int y = 0; y < into->height; ++y)
      rgbaToArgb(static_cast<const uint8_t*>(raw->pixels) + size_t(y) * size_t(raw->pitch),
                 static_cast<uint8_t*>(into->pixels) + size_t(y) * size_t(into->pitch), size_t(raw->w));
    into->wrote = true;
  } else {
    out = SDL_CreateRGBSurfaceWithFormat(0, raw->w, raw->h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; out && y < raw->h; ++y)
      rgbaToArgb(static_cast<const uint8_t*>(raw->pixels) + size_t(y) * size_t(raw->pitch),
                 static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch), size_t(raw->w));
  }
  SDL_FreeSurface(raw);
  if (!out && !(into && into->wrote)) *why = SDL_GetError();
  return out;
}

#ifdef VELMORA_NANOSVG

// Pixels are ARGB8888 values; nanosvg blends bytes R, G, B, A each alike, so only where each
// channel sits differs.
using Pixel = uint32_t;
inline int alphaOf(Pixel p) { return int(p >> 24); }
inline Pixel pack(int a, int r, int g, int b) {
  return Pixel(a & 0xff) << 24 | Pixel(r & 0xff) << 16 | Pixel(g & 0xff) << 8 | Pixel(b & 0xff);
}

// Blends colour `c` (nanosvg's R, G, B, A bytes, low first) at coverage `cover` over `*dst`, as
// nanosvg's scanline does. A pixel not covered keeps its value (div255(255 × v) is v), and one fully
// covered by an opaque colour takes it.
inline void blendOver(Pixel* dst, unsigned int c, int cover) {
  const int cr = int(c & 0xff), cg = int((c >> 8) & 0xff), cb = int((c >> 16) & 0xff), ca = int(c >> 24);
  const int a = nsvg__div255(cover * ca);
  if (a == 255) {
    *dst = pack(255, cr, cg, cb);
    return;
  }
  const int ia = 255 - a;
  const Pixel d = *dst;
  const int r = nsvg__div255(cr * a) + nsvg__div255(ia * int((d >> 16) & 0xff));
  const int g = nsvg__div255(cg * a) + nsvg__div255(ia * int((d >> 8) & 0xff));
  const int b = nsvg__div255(cb * a) + nsvg__div255(ia * int(d & 0xff));
  const int outA = a + nsvg__div255(ia * alphaOf(d));
  *dst = pack(outA, r, g, b);
}

// One row's coverage blended in: `count` pixels from column `x` of row `y`.
void blendRow(Pixel* dst, int count, const unsigned char* cover, int x, int y, float tx, float ty, float scale,
              const NSVGcachedPaint& paint) {
  if (paint.type == NSVG_PAINT_COLOR) {
    // A flat shape over a flat one blends the same two pixels again and again: the last result is kept.
    const unsigned int c = paint.colors[0];
    int lastCover = -1;
    Pixel lastUnder = 0, lastOut = 0;
    for (int i = 0; i < count; ++i) {
      if (!cover[i]) continue;
      if (cover[i] != lastCover || dst[i] != lastUnder) {
        lastCover = cover[i];
        lastUnder = dst[i];
        blendOver(dst + i, c, lastCover);
        lastOut = dst[i];
      } else {
        dst[i] = lastOut;
      }
    }
    return;
  }
  if (paint.type != NSVG_PAINT_LINEAR_GRADIENT && paint.type != NSVG_PAINT_RADIAL_GRADIENT) return;
  // Gradients: the colour of each pixel from the same sums in the same order as nanosvg's.
  const float* t = paint.xform;
  float fx = (float(x) - tx) / scale;
  const float fy = (float(y) - ty) / scale;
  const float dx = 1.0f / scale;
  const bool linear = paint.type == NSVG_PAINT_LINEAR_GRADIENT;
  for (int i = 0; i < count; ++i, fx += dx) {
    if (!cover[i]) continue;
    float at;
    if (linear) {
      at = fx * t[1] + fy * t[3] + t[5];
    } else {
      const float gx = fx * t[0] + fy * t[2] + t[4];
      const float gy = fx * t[1] + fy * t[3] + t[5];
      at = SDL_sqrtf(gx * gx + gy * gy);
    }
    blendOver(dst + i, paint.colors[int(nsvg__clampf(at * 255.0f, 0, 255.0f))], cover[i]);
  }
}

// Where each row of a raster goes: its first `kept` rows `stride` pixels apart from `first`, the
// others (a band's rows past its share, made for the rows above them) in zeroed memory of their own.
class Rows {
 public:
  Rows(Pixel* first, int stride, int kept, int width, int height)
      : first_(first), stride_(stride), kept_(std::min(kept, height)), width_(width) {
    if (height > kept_) spare_.assign(size_t(height - kept_) * size_t(width), 0);
  }
  Pixel* operator()(int y) {
    return y < kept_ ? first_ + size_t(y) * size_t(stride_) : spare_.data() + size_t(y - kept_) * size_t(width_);
  }

 private:
  Pixel* first_;
  int stride_, kept_, width_;
  std::vector<Pixel> spare_;
};

// A row's coverage, summed as nanosvg's scanline sums it (each sub-row adds its spans' weights, a
// byte that wraps), but a span's inner pixels are added once per row as a running sum instead of
// one by one per sub-row: a screen-wide shape cost five passes over its width a row.
struct Coverage {
  std::vector<int> direct, step;  // per pixel: weights added there; the running sum's change there
  void resize(int width) {
    direct.assign(size_t(width) + 1, 0);
    step.assign(size_t(width) + 1, 0);
  }
  // nsvg__fillScanline's additions for the span x0..x1 (fixed point), `len` pixels wide.
  void span(int len, int x0, int x1, int maxWeight, int* xmin, int* xmax) {
    int i = x0 >> NSVG__FIXSHIFT, j = x1 >> NSVG__FIXSHIFT;
    if (i < *xmin) *xmin = i;
    if (j > *xmax) *xmax = j;
    if (i >= len || j < 0) return;
    if (i == j) {
      direct[size_t(i)] += (x1 - x0) * maxWeight >> NSVG__FIXSHIFT;
      return;
    }
    if (i >= 0) direct[size_t(i)] += ((NSVG__FIX - (x0 & NSVG__FIXMASK)) * maxWeight) >> NSVG__FIXSHIFT;
    else i = -1;
    if (j < len) direct[size_t(j)] += ((x1 & NSVG__FIXMASK) * maxWeight) >> NSVG__FIXSHIFT;
    else j = len;
    if (i + 1 < j) {
      step[size_t(i + 1)] += maxWeight;
      step[size_t(j)] -= maxWeight;
    }
  }
  // nsvg__fillActiveEdges: the spans of one sub-row by the fill rule.
  void edges(int len, const NSVGactiveEdge* e, int maxWeight, int* xmin, int* xmax, char fillRule) {
    int x0 = 0, w = 0;
    for (; e; e = e->next) {
      if (fillRule == NSVG_FILLRULE_NONZERO) {
        if (w == 0) {
          x0 = e->x;
          w += e->dir;
        } else {
          w += e->dir;
          if (w == 0) span(len, x0, e->x, maxWeight, xmin, xmax);
        }
      } else if (fillRule == NSVG_FILLRULE_EVENODD) {
        if (w == 0) {
          x0 = e->x;
          w = 1;
        } else {
          w = 0;
          span(len, x0, e->x, maxWeight, xmin, xmax);
        }
      }
    }
  }
  // The row's bytes from..to (inclusive) into `out`, and the sums cleared for the next row. Every
  // pixel written lies there; the running sum's end may sit one past it.
  void take(int from, int to, unsigned char* out) {
    int run = 0;
    for (int x = from; x <= to; ++x) {
      run += step[size_t(x)];
      out[x - from] = (unsigned char)(direct[size_t(x)] + run);
      direct[size_t(x)] = 0;
      step[size_t(x)] = 0;
    }
    step[size_t(to) + 1] = 0;
  }
};

// nanosvg's scan conversion of the rasteriser's sorted edges (five sub-rows a row, active edges
// kept sorted by x, coverage summed per pixel), blended into the raster's rows.
// Rows before the first edge and after the last are not walked (nothing there is covered), and the
// coverage row is cleared where it was written instead of whole.
void scanEdges(NSVGrasterizer* r, Coverage& coverage, Rows& rows, float tx, float ty, float scale,
               const NSVGcachedPaint& paint, char fillRule) {
  if (r->nedges == 0) return;
  const int width = r->width, height = r->height;
  const int maxWeight = 255 / NSVG__SUBSAMPLES;
  NSVGactiveEdge* active = nullptr;
  int e = 0;
  // The first sub-row whose centre reaches the first edge lies in this row or the next.
  const float firstRow = SDL_floorf(r->edges[0].y0 / NSVG__SUBSAMPLES) - 1;
  int y = firstRow > 0 ? (firstRow < float(height) ? int(firstRow) : height) : 0;
  for (; y < height && (active || e < r->nedges); ++y) {
    int xmin = width, xmax = 0;
    for (int s = 0; s < NSVG__SUBSAMPLES; ++s) {
      const float scany = float(y * NSVG__SUBSAMPLES + s) + 0.5f;
      // Edges that end before this sub-row go; the others step on.
      for (NSVGactiveEdge** step = &active; *step;) {
        NSVGactiveEdge* z = *step;
        if (z->ey <= scany) {
          *step = z->next;
          nsvg__freeActive(r, z);
        } else {
          z->x += z->dx;
          step = &z->next;
        }
      }
      // Sorted by x again where stepping crossed two.
      for (bool changed = true; changed;) {
        changed = false;
        for (NSVGactiveEdge** step = &active; *step && (*step)->next; step = &(*step)->next) {
          if ((*step)->x > (*step)->next->x) {
            NSVGactiveEdge* t = *step;
            NSVGactiveEdge* q = t->next;
            t->next = q->next;
            q->next = t;
            *step = q;
            changed = true;
          }
        }
      }
      // Edges that begin by this sub-row's centre come in, in x order (not those that end in it too).
      while (e < r->nedges && r->edges[e].y0 <= scany) {
        if (r->edges[e].y1 > scany) {
          NSVGactiveEdge* z = nsvg__addActive(r, &r->edges[e], scany);
          if (!z) break;
          if (!active || z->x < active->x) {
            z->next = active;
            active = z;
          } else {
            NSVGactiveEdge* p = active;
            while (p->next && p->next->x < z->x) p = p->next;
            z->next = p->next;
            p->next = z;
          }
        }
        ++e;
      }
      if (active) coverage.edges(width, active, maxWeight, &xmin, &xmax, fillRule);
    }
    if (xmin < 0) xmin = 0;
    if (xmax > width - 1) xmax = width - 1;
    if (xmin <= xmax) {
      coverage.take(xmin, xmax, r->scanline);
      blendRow(rows(y) + xmin, xmax - xmin + 1, r->scanline, xmin, y, tx, ty, scale, paint);
    }
  }
}

// The shape's edges moved by (tx, ty) into sub-row units and sorted by their top, as nanosvg does.
void placeEdges(NSVGrasterizer* r, float tx, float ty) {
  for (int i = 0; i < r->nedges; ++i) {
    NSVGedge* e = &r->edges[i];
    e->x0 = tx + e->x0;
    e->y0 = (ty + e->y0) * NSVG__SUBSAMPLES;
    e->x1 = tx + e->x1;
    e->y1 = (ty + e->y1) * NSVG__SUBSAMPLES;
  }
  if (r->nedges != 0) SDL_qsort(r->edges, size_t(r->nedges), sizeof(NSVGedge), nsvg__cmpEdge);
}

// Premultiplied colours back to straight ones, then every transparent pixel takes the mean colour
// of its coloured neighbours (nanosvg's defringe, with its bounds: x - 1 > 0, y - 1 > 0). Row by row,
// a row's colours made straight before the row above is defringed. Most pixels of a picture are
// opaque or clear with clear neighbours, so eight at a time are looked at first.
constexpr int kGroup = 8;
// v × 255 / a as nanosvg's byte takes it (a colour above its alpha wraps), for every v and a: three
// divisions a pixel were most of a translucent picture's cost.
struct StraightTable {
  uint8_t by[256][256];
  StraightTable() {
    for (int a = 0; a < 256; ++a)
      for (int v = 0; v < 256; ++v) by[a][v] = a ? uint8_t(v * 255 / a) : 0;
  }
};
const StraightTable kStraight;
void unpremultiply(Pixel* row, int width) {
  for (int x = 0; x < width; x += kGroup) {
    const int n = std::min(kGroup, width - x);
    bool some = false;
    for (int k = 0; k < n; ++k) some |= uint32_t(alphaOf(row[x + k]) - 1) < 254u;  // neither 0 nor 255
    if (!some) continue;                                                           // r × 255 / 255 is r
    for (int k = x; k < x + n; ++k) {
      const int a = alphaOf(row[k]);
      if (a == 0 || a == 255) continue;
      const Pixel p = row[k];
      const uint8_t* over = kStraight.by[a];
      row[k] = pack(a, over[(p >> 16) & 0xff], over[(p >> 8) & 0xff], over[p & 0xff]);
    }
  }
}
// `up` and `down`: the rows above and below as nanosvg's bounds let them count (nullptr where not).
void defringePixel(Pixel* row, const Pixel* up, const Pixel* down, int x, int width) {
  int r = 0, g = 0, b = 0, n = 0;
  auto add = [&](Pixel p) {
    r += int((p >> 16) & 0xff);
    g += int((p >> 8) & 0xff);
    b += int(p & 0xff);
    ++n;
  };
  if (x - 1 > 0 && alphaOf(row[x - 1]) != 0) add(row[x - 1]);
  if (x + 1 < width && alphaOf(row[x + 1]) != 0) add(row[x + 1]);
  if (up && alphaOf(up[x]) != 0) add(up[x]);
  if (down && alphaOf(down[x]) != 0) add(down[x]);
  if (n > 0) row[x] = pack(0, r / n, g / n, b / n);
}
void defringe(Pixel* row, const Pixel* up, const Pixel* down, int width) {
  // Rows that are no neighbour read as clear.
  static const Pixel clear[kGroup] = {};
  int x = 0;
  // The first two columns and the last have bounds of their own.
  for (; x < std::min(width, 2); ++x)
    if (alphaOf(row[x]) == 0) defringePixel(row, up, down, x, width);
  for (; x + kGroup < width; x += kGroup) {
    const Pixel* u = up ? up + x : clear;
    const Pixel* d = down ? down + x : clear;
    bool some = false;
    for (int k = 0; k < kGroup; ++k)
      some |= alphaOf(row[x + k]) == 0 && ((row[x + k - 1] | row[x + k + 1] | u[k] | d[k]) >> 24) != 0;
    if (!some) continue;
    for (int k = x; k < x + kGroup; ++k)
      if (alphaOf(row[k]) == 0) defringePixel(row, up, down, k, width);
  }
  for (; x < width; ++x)
    if (alphaOf(row[x]) == 0) defringePixel(row, up, down, x, width);
}


// nanosvg's dashed stroke, with the last dash's points prepared as every other dash's are. nanosvg
// strokes that last piece with the directions and joins its point buffer held from before (another
// shape's, or whatever the memory held), so level 2's dashed ring showed a streak across the picture
// on some runs and not on others.
void strokeDashed(NSVGrasterizer* r, NSVGshape* shape, float scale) {
  const float miterLimit = shape->miterLimit;
  const int lineJoin = shape->strokeLineJoin, lineCap = shape->strokeLineCap;
  const float lineWidth = shape->strokeWidth * scale;
  const int dashes = shape->strokeDashCount;
  const float* dash = shape->strokeDashArray;
  auto stroke = [&] {
    if (r->npoints < 2) return;
    nsvg__prepareStroke(r, miterLimit, lineJoin);
    nsvg__expandStroke(r, r->points, r->npoints, 0, lineJoin, lineCap, lineWidth);
  };
  for (NSVGpath* path = shape->paths; path; path = path->next) {
    r->npoints = 0;
    nsvg__addPathPoint(r, path->pts[0] * scale, path->pts[1] * scale, NSVG_PT_CORNER);
    for (int i = 0; i < path->npts - 1; i += 3) {
      const float* p = &path->pts[i * 2];
      nsvg__flattenCubicBez(r, p[0] * scale, p[1] * scale, p[2] * scale, p[3] * scale, p[4] * scale, p[5] * scale,
                            p[6] * scale, p[7] * scale, 0, NSVG_PT_CORNER);
    }
    if (r->npoints < 2) continue;
    bool closed = path->closed;
    const NSVGpoint& last = r->points[r->npoints - 1];
    if (nsvg__ptEquals(last.x, last.y, r->points[0].x, r->points[0].y, r->distTol)) {
      r->npoints--;
      closed = true;
    }
    if (closed) nsvg__appendPathPoint(r, r->points[0]);
    nsvg__duplicatePoints(r);
    r->npoints = 0;
    NSVGpoint cur = r->points2[0];
    nsvg__appendPathPoint(r, cur);
    // Where in the pattern the path starts.
    float allDashLen = 0;
    for (int j = 0; j < dashes; ++j) allDashLen += dash[j];
    if (dashes & 1) allDashLen *= 2.0f;
    float dashOffset = SDL_fmodf(shape->strokeDashOffset, allDashLen);
    if (dashOffset < 0.0f) dashOffset += allDashLen;
    int idash = 0;
    while (dashOffset > dash[idash]) {
      dashOffset -= dash[idash];
      idash = (idash + 1) % dashes;
    }
    float dashLen = (dash[idash] - dashOffset) * scale, totalDist = 0;
    bool dashState = true;
    for (int j = 1; j < r->npoints2;) {
      const float dx = r->points2[j].x - cur.x, dy = r->points2[j].y - cur.y;
      const float dist = SDL_sqrtf(dx * dx + dy * dy);
      if (totalDist + dist > dashLen) {
        // The dash ends on this segment: stroke it, and the next one starts there.
        const float d = (dashLen - totalDist) / dist;
        const float x = cur.x + dx * d, y = cur.y + dy * d;
        nsvg__addPathPoint(r, x, y, NSVG_PT_CORNER);
        if (dashState) stroke();
        dashState = !dashState;
        idash = (idash + 1) % dashes;
        dashLen = dash[idash] * scale;
        cur.x = x;
        cur.y = y;
        cur.flags = NSVG_PT_CORNER;
        totalDist = 0.0f;
        r->npoints = 0;
        nsvg__appendPathPoint(r, cur);
      } else {
        totalDist += dist;
        cur = r->points2[j];
        nsvg__appendPathPoint(r, cur);
        ++j;
      }
    }
    if (dashState) stroke();
  }
}

// nsvgRasterize's steps into zeroed ARGB8888 rows.
bool rasterise(NSVGrasterizer* r, NSVGimage* image, float scale, Rows& rows, int w, int h) {
  const float tx = 0, ty = 0;
  r->bitmap = nullptr;
  r->width = w;
  r->height = h;
  r->stride = w * 4;
  if (w > r->cscanline) {
    auto* grown = static_cast<unsigned char*>(SDL_realloc(r->scanline, size_t(w)));
    if (!grown) return false;
    r->scanline = grown;
    r->cscanline = w;
  }
  Coverage coverage;
  coverage.resize(w);
  NSVGcachedPaint paint;
  for (NSVGshape* shape = image->shapes; shape; shape = shape->next) {
    if (!(shape->flags & NSVG_FLAGS_VISIBLE)) continue;
    if (shape->fill.type != NSVG_PAINT_NONE) {
      nsvg__resetPool(r);
      r->freelist = nullptr;
      r->nedges = 0;
      nsvg__flattenShape(r, shape, scale);
      placeEdges(r, tx, ty);
      nsvg__initPaint(&paint, &shape->fill, shape->opacity);
      scanEdges(r, coverage, rows, tx, ty, scale, paint, shape->fillRule);
    }
    if (shape->stroke.type != NSVG_PAINT_NONE && (shape->strokeWidth * scale) > 0.01f) {
      nsvg__resetPool(r);
      r->freelist = nullptr;
      r->nedges = 0;
      if (shape->strokeDashCount > 0) strokeDashed(r, shape, scale);
      else nsvg__flattenShapeStroke(r, shape, scale);
      placeEdges(r, tx, ty);
      nsvg__initPaint(&paint, &shape->stroke, shape->opacity);
      scanEdges(r, coverage, rows, tx, ty, scale, paint, NSVG_FILLRULE_NONZERO);
    }
  }
  if (h > 0) unpremultiply(rows(0), w);
  for (int y = 0; y < h; ++y) {
    if (y + 1 < h) unpremultiply(rows(y + 1), w);
    defringe(rows(y), y - 1 > 0 ? rows(y - 1) : nullptr, y + 1 < h ? rows(y + 1) : nullptr, w);
  }
  r->width = r->height = r->stride = 0;
  return true;
}

struct ImageDeleter {
  void operator()(NSVGimage* image) const { nsvgDelete(image); }
};
struct RasteriserDeleter {
  void operator()(NSVGrasterizer* r) const { nsvgDeleteRasterizer(r); }
};

#endif

}  // namespace

bool HaveSvgRasteriser() {
#ifdef VELMORA_NANOSVG
  return true;
#else
  return false;
#endif
}

SDL_Surface* RasteriseSvg(const void* data, size_t size, int width, int height, std::string* why, RasterInto* into) {
#ifndef VELMORA_NANOSVG
  return throughSdlImage(data, size, width, height, why, into);
#else
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN) return throughSdlImage(data, size, width, height, why, into);
  // The parser writes into its text, which must end in a zero byte.
  std::string text(static_cast<const char*>(data), size);
  std::unique_ptr<NSVGimage, ImageDeleter> image(nsvgParse(text.data(), "px", 96.0f));
  if (!image || image->width <= 0.0f || image->height <= 0.0f) {
    *why = "Couldn't parse SVG image";
    return nullptr;
  }
  std::unique_ptr<NSVGrasterizer, RasteriserDeleter> r(nsvgCreateRasterizer());
  if (!r) {
    *why = "Couldn't create SVG rasterizer";
    return nullptr;
  }
  float scale = 1.0f;
  if (width > 0 && height > 0) scale = SDL_min(float(width) / image->width, float(height) / image->height);
  else if (width > 0) scale = float(width) / image->width;
  else if (height > 0) scale = float(height) / image->height;
  const int w = int(SDL_ceilf(image->width * scale)), h = int(SDL_ceilf(image->height * scale));
  if (into && into->pixels && into->width == w && (into->height == h || (into->firstRows && into->height < h)) &&
      into->pitch % 4 == 0) {
    Rows rows(static_cast<Pixel*>(into->pixels), into->pitch / 4, into->height, w, h);
    if (!rasterise(r.get(), image.get(), scale, rows, w, h)) {
      *why = "Out of memory";
      return nullptr;
    }
    into->wrote = true;
    return nullptr;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) {
    *why = SDL_GetError();
    return nullptr;
  }
  Rows rows(static_cast<Pixel*>(out->pixels), out->pitch / 4, h, w, h);
  if (!rasterise(r.get(), image.get(), scale, rows, w, h)) {
    SDL_FreeSurface(out);
    *why = "Out of memory";
    return nullptr;
  }
  return out;
#endif
}

}  // namespace engine::render
