// Shortest round-trip number text, the same as std::to_chars without a format, for toolchains whose
// library lacks the floating-point std::to_chars (the web build's libc++).
#pragma once
#include <string>

namespace engine {

/// The fewest characters that read back to exactly `value`, fixed or scientific, whichever is shorter
/// (fixed on a tie): 0.4 → "0.4", 3 → "3", 1e15 → "1e+15", 0.0001 → "1e-04". Infinities and NaN give
/// "inf", "-inf", "nan".
std::string ShortestText(double value);
/// The same for a float: the fewest digits that read back to the same float (0.1f → "0.1").
std::string ShortestText(float value);

}  // namespace engine
