// The fixed tables of brush and colour ids.
#pragma once
#include <cstdint>
#include <vector>

namespace Velmora {

struct GameDataLib {
  /// Nine ids each, 0 to 8.
  std::vector<int32_t> arrBrushID{0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int32_t> arrColorID{0, 1, 2, 3, 4, 5, 6, 7, 8};
};

}  // namespace Velmora
