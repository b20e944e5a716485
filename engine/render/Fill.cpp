// Filled images: which band or fan of the rectangle shows.
#include "engine/render/Fill.h"

#include <algorithm>
#include <cmath>

#include "engine/Image.h"

namespace engine::render {

// Works out, in local space with y up, which part of a filled image shows. FillPartOf comes first:
// it gives nothing, a band in fractions of the rectangle, or a fan with its amount. For a fan,
// RadialFan then takes that amount and builds the outline by casting rays from the sweep's centre
// to the rectangle's edges.
FillPart FillPartOf(const Image& img) {
  FillPart part;
  if (img.type != Image::Type::Filled) return part;
  float a = img.clampedFillAmount();
  if (a <= 0) {
    part.shape = FillPart::Shape::Nothing;
    return part;
  }
  switch (img.fillMethod) {
    case Image::FillMethod::Horizontal:
      if (img.fillOrigin == 1) part.x0 = 1 - a;
      else part.x1 = a;
      break;
    case Image::FillMethod::Vertical:
      if (img.fillOrigin == 1) part.y0 = 1 - a;
      else part.y1 = a;
      break;
    default:
      if (a < 1) {
        part.shape = FillPart::Shape::Fan;
        part.amount = a;
      }
  }
  return part;
}

std::vector<Vector2> RadialFan(const Image& img, Rect r, float amount) {
  // The sweep's centre and its start direction, by method and origin; clockwise turns negative in
  // the engine's y-up space.
  Vector2 centre = r.center();
  float start = 0, sweep = 360;
  // The second remainder brings negative origins into range: -1 becomes 3.
  int origin = ((img.fillOrigin % 4) + 4) % 4;
  bool cw = img.fillClockwise;
  switch (img.fillMethod) {
    case Image::FillMethod::Radial90: {
      static const float diag[4] = {45, -45, -135, 135};  // bottom-left, top-left, top-right, bottom-right
      const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
      centre = corners[origin];
      sweep = 90;
      // Half the sweep back from the diagonal: clockwise from the bottom-left corner starts at 90,
      // straight up, and a full fill would end at 0.
      start = diag[origin] + (cw ? 45.0f : -45.0f);
      break;
    }
    case Image::FillMethod::Radial180: {
      static const float inward[4] = {90, 0, -90, 180};  // bottom, left, top, right edge
      const Vector2 mids[4] = {{centre.x, r.y}, {r.x, centre.y}, {centre.x, r.yMax()}, {r.xMax(), centre.y}};
      centre = mids[origin];
      sweep = 180;
      start = inward[origin] + (cw ? 90.0f : -90.0f);
      break;
    }
    default: {
      static const float dir[4] = {-90, 0, 90, 180};  // bottom, right, top, left
      start = dir[origin];
      break;
    }
  }
  float sign = cw ? -1.0f : 1.0f;
  float end = start + sign * sweep * amount;

  std::vector<float> angles{start, end};
  const Vector2 rc[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  for (const Vector2& k : rc) {
    Vector2 d = k - centre;
    if (d.Magnitude() < 1e-4f) continue;
    float phi = std::atan2(d.y, d.x) * 180.0f / Mathf::PI;
    for (int turn = -2; turn <= 2; ++turn) {
      float a = phi + 360.0f * turn;
      float t = (a - start) * sign;  // progress along the sweep
      // Corners strictly inside the sweep only, as its two ends are there already. From 90
      // clockwise by a half turn, a square's corner at 45 has t 45 and is added; the one at 135
      // has -45 or 315 and is not.
      if (t > 1e-3f && t < sweep * amount - 1e-3f) angles.push_back(a);
    }
  }
  std::sort(angles.begin(), angles.end(), [&](float a, float b) { return (a - start) * sign < (b - start) * sign; });
  auto edgePoint = [&](float deg) {
    float rad = deg * Mathf::PI / 180.0f;
    Vector2 d{std::cos(rad), std::sin(rad)};
    float t = 1e9f;
    // At 90 degrees the float cosine is not quite 0; without the tolerance a centre on the left
    // edge would give distance 0 and fold the point onto the centre.
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
    return centre + d * t;
  };
  std::vector<Vector2> fan{centre};
  for (float a : angles) fan.push_back(edgePoint(a));
  return fan;
}

}  // namespace engine::render
