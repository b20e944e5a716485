// SVG pictures into pixels with SDL_image's own parser and geometry (nanosvg, built from Debian's
// SDL2_image sources) and a scan converter of ours that gives the same bytes faster: SDL_image's
// walks every row of the picture for every shape and blends every pixel between a row's first and
// last edge, so a screen-sized panel of four shapes took 8 ms.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <cstddef>
#include <string>

namespace engine::render {

/// Memory for a raster made in place: ARGB8888, `width` × `height`, rows `pitch` bytes apart, all
/// zero bytes (a new texture's). With `firstRows` the raster may be taller: its first `height` rows
/// go there (a band of a larger picture, whose last row is made again by the next band). `wrote`
/// tells whether the raster went there.
struct RasterInto {
  void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  bool wrote = false;
  bool firstRows = false;
};

/// Whether this build has the rasteriser (it was built with nanosvg's sources); without it
/// RasteriseSvg asks IMG_LoadSizedSVG_RW, which makes the same pixels more slowly.
bool HaveSvgRasteriser();

/// The SVG of `size` bytes at `data` as IMG_LoadSizedSVG_RW(…, width, height) makes it (scaled to
/// fit width × height keeping its aspect: ceil(its width × scale) × ceil(its height × scale)
/// pixels), the same bytes, but ARGB8888. When `into` is given and the raster is its size (or its
/// width and taller, with into->firstRows), it is made there (into->wrote set) and nullptr
/// returned; else a new surface. nullptr with `why` set when it cannot be read. Any thread.
SDL_Surface* RasteriseSvg(const void* data, size_t size, int width, int height, std::string* why,
                          RasterInto* into = nullptr);

}  // namespace engine::render
