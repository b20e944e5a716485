// Sounds for tests: a mono 16-bit PCM WAV made from a sample function.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace velmora::test {

/// The bytes of a mono 16-bit WAV of `frames` samples at `rate`, sample i being `sample(i)`.
inline std::string MonoWav16(uint32_t rate, uint32_t frames, const std::function<int16_t(uint32_t)>& sample) {
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(char(v));
    b.push_back(char(v >> 8));
  };
  b += "RIFF";
  u32(36 + frames * 2);
  b += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(sample(i)));
  return b;
}

}  // namespace velmora::test
