// Kinds of sorting piece a drop zone holds.
#pragma once
#include <cstdint>

namespace Velmora {

/// Stored as integers in templates. Count is the number of kinds and also means "no kind chosen yet".
enum class DragEndType : int32_t {
  Football = 0,
  Rugby = 1,
  Count = 2,
};

}  // namespace Velmora
