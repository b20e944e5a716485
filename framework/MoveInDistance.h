// The side a dragged object entered a range from: the direction argument of GameMainDragEnterRange2.
#pragma once
#include <cstdint>
#include <string>

namespace Velmora::Messages {

enum class MoveInDistance : int32_t { Up = 0, Down = 1, Left = 2, Right = 3, Count = 4 };

/// Member name, or the number for a value that is not a member (used by traces and logs).
inline std::string ToString(MoveInDistance d) {
  switch (d) {
    case MoveInDistance::Up: return "Up";
    case MoveInDistance::Down: return "Down";
    case MoveInDistance::Left: return "Left";
    case MoveInDistance::Right: return "Right";
    case MoveInDistance::Count: return "Count";
  }
  return std::to_string(static_cast<int32_t>(d));
}

}  // namespace Velmora::Messages
