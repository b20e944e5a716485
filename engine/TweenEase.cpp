// The easing curves, written as closed formulas of progress t in 0..1.
#include "engine/TweenEase.h"

#include <cmath>

namespace engine {

namespace {

// Turns linear progress t into eased progress. EaseValue pins both ends, then switches to one
// formula per curve. For Quad, Cubic, Quart, Expo, Back and Elastic the accelerating form is
// written out and the decelerating one is its mirror, 1 - f(1 - t); Bounce goes the other way
// round. The helpers keep no state, so calls need no order.
constexpr float kPi = 3.14159265358979f;
// Overshoot of the Back curves: about 10 % past the end value at its peak.
constexpr float kBack = 1.70158f;
// About 2.595.
constexpr float kBackInOut = kBack * 1.525f;

float outBounce(float t) {
  // Four parabolic arcs, each lower than the last, landing on 1.
  constexpr float k = 7.5625f, w = 2.75f;
  // k is w squared, so this arc reaches exactly 1 at t = 1 / w, about 0.364, where the next one
  // takes over.
  if (t < 1 / w) return k * t * t;
  if (t < 2 / w) {
    // Centres t on the arc's lowest point: at either end t is 0.5 / w off, giving 0.25 + 0.75 = 1,
    // so the arcs join without a jump.
    t -= 1.5f / w;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / w) {
    t -= 2.25f / w;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / w;
  return k * t * t + 0.984375f;
}

// Squeezes the curve into the first half and its mirror into the second: with inQuad, 0.25 gives
// 0.125 and 0.75 gives 0.875.
float inOut(float t, float (*in)(float)) { return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2; }
float inQuad(float t) { return t * t; }
float inCubic(float t) { return t * t * t; }
float inQuart(float t) { return t * t * t * t; }
// The power is still 2^-10 at 0, hence the explicit zero.
float inExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float inElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
}
float inBounce(float t) { return 1 - outBounce(1 - t); }

}  // namespace

float EaseValue(Ease ease, float t) {
  // Progress past either end is clamped, so a late last step lands exactly on the end value.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad: return inQuad(t);
    case Ease::OutQuad: return 1 - inQuad(1 - t);
    case Ease::InOutQuad: return inOut(t, inQuad);
    case Ease::InCubic: return inCubic(t);
    case Ease::OutCubic: return 1 - inCubic(1 - t);
    case Ease::InOutCubic: return inOut(t, inCubic);
    case Ease::InQuart: return inQuart(t);
    case Ease::OutQuart: return 1 - inQuart(1 - t);
    case Ease::InOutQuart: return inOut(t, inQuart);
    case Ease::InExpo: return inExpo(t);
    case Ease::OutExpo: return 1 - inExpo(1 - t);
    case Ease::InOutExpo: return inOut(t, inExpo);
    case Ease::InBack: return inBack(t);
    case Ease::OutBack: return 1 - inBack(1 - t);
    case Ease::InOutBack: {
      // The in-out Back curve overshoots more on each side than the plain one.
      float s = kBackInOut;
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      // u runs from -1 to 0 here, which mirrors the first half.
      float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InElastic: return inElastic(t);
    case Ease::OutElastic: return 1 - inElastic(1 - t);
    case Ease::InOutElastic: return inOut(t, inElastic);
    case Ease::InBounce: return inBounce(t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return inOut(t, inBounce);
  }
  // Reached only by a value outside the enum, which then behaves as Linear.
  return t;
}

}  // namespace engine
