// The soft limiter behind the mix's headroom.
#include "engine/internal/SoftLimit.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kKnee = 0.8f;
constexpr float kCeiling = 0.99f;
}  // namespace

float SoftLimit(float quarterLevel) {
  const float x = quarterLevel * float(kMixHeadroom);
  const float magnitude = std::fabs(x);
  if (magnitude <= kKnee) return x;
  // Above the knee the curve starts with slope 1 (no corner to hear) and flattens towards the
  // ceiling: tanh keeps it smooth and below the ceiling however loud the sum gets.
  const float room = kCeiling - kKnee;
  const float bent = kKnee + room * std::tanh((magnitude - kKnee) / room);
  return x < 0 ? -bent : bent;
}

void SoftLimitS16(int16_t* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float y = SoftLimit(float(samples[i]) / 32768.0f);
    samples[i] = int16_t(std::lround(y * 32767.0f));
  }
}

}  // namespace engine
