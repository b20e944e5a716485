// An older form of the catalogue record; the progress store keeps an empty one that nothing fills.
#pragma once
#include <string>
#include <vector>

#include "data/LevelInfo.h"

namespace Velmora {

struct LevelData {
  std::string note;
  std::vector<LevelInfo> levels;
};

}  // namespace Velmora
