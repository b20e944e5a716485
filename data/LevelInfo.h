// One level's entry in the catalogue: answer, tip and note texts, background colour, speech lines.
#pragma once
#include <cstdint>
#include <string>

#include "data/CL.h"
#include "data/RoleSay.h"

namespace Velmora {

struct LevelInfo {
  /// The level's number as written in the file; the position in `levels` decides, not this.
  int32_t lv = 0;
  CL color;
  std::string answer;
  /// Empty: the level shows its answer picture instead of a tip text.
  std::string tips;
  std::string note;
  RoleSay says;
};

}  // namespace Velmora
