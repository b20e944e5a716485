// A level's name by its number.
#include "data/LevelName.h"

namespace Velmora {

// Builds level names by testing the number from the largest bound down, so 45 falls through to the
// "000" branch and becomes "00045".
std::string FiveDigitNumber(int32_t number) {
  std::string digits = std::to_string(number);
  if (number >= 10000) return digits;
  if (number >= 1000) return "0" + digits;
  if (number >= 100) return "00" + digits;
  if (number >= 10) return "000" + digits;
  return "0000" + digits;
}

std::string LevelName(int32_t number) { return "Level" + FiveDigitNumber(number); }

}  // namespace Velmora
