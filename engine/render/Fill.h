// The part of a filled image that shows: a band for horizontal and vertical fills, a fan for the
// radial ones. Pure geometry in the image's local space; the draw walk projects and draws it.
#pragma once
#include "engine/internal/Private.h"

#include <vector>

#include "engine/Math.h"

namespace engine {
class Image;
}

namespace engine::render {

/// What of an image's rectangle is drawn, in 0..1 of it (x right, y up).
struct FillPart {
  enum class Shape { Nothing, Band, Fan };
  Shape shape = Shape::Band;
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;  // the band (the whole rectangle for a simple image)
  float amount = 1;                      // the fan's share of its sweep
};

FillPart FillPartOf(const Image& image);

/// A radial fill's fan in the image's local space: its centre first, then the points where the
/// sweep's edges and every rectangle corner between them leave the rectangle `r`, in sweep order.
std::vector<Vector2> RadialFan(const Image& image, Rect r, float amount);

}  // namespace engine::render
