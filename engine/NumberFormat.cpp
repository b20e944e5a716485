// Finds the fewest significant digits that round-trip, by printing with rising precision (printf rounds
// correctly) and reading back, then lays the digits out the way std::to_chars does.
#include "engine/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

template <class T>
T readBack(const char* text) {
  if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

template <class T>
std::string shortest(T value, int maxDigits) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0";
  char buf[40];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, double(value));
    if (readBack<T>(buf) == value || digits == maxDigits) break;
  }
  // buf is "-d.ddde+XX": keep the digits without trailing zeros and the decimal exponent.
  std::string text = buf + sign.size();
  size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int n = int(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  int magnitude = std::abs(exponent);
  scientific += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) scientific += '0';
  scientific += std::to_string(magnitude);

  std::string fixed;
  if (exponent >= n - 1) {
    // A whole number is exponent + 1 digits long; when that is the shorter form it prints its exact
    // value, as std::to_chars does (1.1135416e11f is "111354159104", not "111354160000").
    if (size_t(exponent) + 1 > scientific.size()) return sign + scientific;
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(double(value)));
    fixed = buf;
  } else if (exponent >= 0) {
    fixed = digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
  } else {
    fixed = "0." + std::string(size_t(-exponent - 1), '0') + digits;
  }
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace

std::string ShortestText(double value) { return shortest(value, 17); }

std::string ShortestText(float value) { return shortest(value, 9); }

}  // namespace engine
