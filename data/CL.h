// A level's background colour in the catalogue: four channels of 0..255.
#pragma once
#include <cstdint>

#include "platform/engine.h"

namespace Velmora {

struct CL {
  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
  int32_t a = 0;
  /// Channels divided by 255.
  engine::Color ToColor() const { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
};

}  // namespace Velmora
