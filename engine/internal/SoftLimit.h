// The mix's headroom: voices are mixed at a quarter of their level, then brought back up through a
// soft limiter, so music and effects that sound together never reach full scale.
#pragma once
#include "engine/internal/Private.h"

#include <cstddef>
#include <cstdint>

namespace engine {

/// How much quieter every voice goes into the mix than it is played (SDL_mixer clips the sum of its
/// channels hard; at a quarter, four voices at full scale still add up without clipping).
constexpr int kMixHeadroom = 4;

/// One sample of the quarter-level mix, brought back to the played level: unchanged up to the knee
/// (0.8 of full scale), then bent smoothly towards 0.99 of full scale, which it never passes.
float SoftLimit(float quarterLevel);

/// SoftLimit over a buffer of signed 16-bit samples, in place.
void SoftLimitS16(int16_t* samples, size_t count);

}  // namespace engine
