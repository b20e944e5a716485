// A level's name by its number: the five-digit form and "Level" + it, as its template, solution and
// catalogue entry files are named.
#pragma once
#include <cstdint>
#include <string>

namespace Velmora {

/// The five-digit form of a level number: 7 → "00007", 123 → "00123"; 10000 and above as they are.
std::string FiveDigitNumber(int32_t number);
/// "Level" + the five-digit form: "Level00007" is level 7's template (Levels/Level00007), solution and
/// catalogue entries.
std::string LevelName(int32_t number);

}  // namespace Velmora
