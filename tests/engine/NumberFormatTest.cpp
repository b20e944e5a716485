// The shortest round-trip text: fixed cases that every build must print alike, and, where the library
// has the floating-point std::to_chars, agreement with it over many values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/NumberFormat.h"

namespace {

// Holds ShortestText to two measures: fixed text for chosen doubles and floats, and, where the
// library offers std::to_chars for floating point, equality with it over 20000 rounds of random
// values. The fixed cases cover signed zero, infinities, NaN, and the smallest and largest
// magnitudes.
struct DoubleCase {
  double value;
  const char* text;
};

TEST(NumberFormat, DoublesPrintAsTheShortestTextThatReadsBack) {
  // The shorter of plain and exponent notation wins, and plain wins a tie: "0.001" is as long as
  // "1e-03" and stays, while "0.0001" loses to "1e-04".
  const DoubleCase cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {3.0, "3"},
      {0.4, "0.4"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {100.0, "100"},
      {123456.0, "123456"},
      {1e15, "1e+15"},
      {1.5e16, "1.5e+16"},
      {1e22, "1e+22"},
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {1.25e-5, "1.25e-05"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const DoubleCase& c : cases) EXPECT_EQ(engine::ShortestText(c.value), c.text) << c.text;
}

struct FloatCase {
  float value;
  const char* text;
};

TEST(NumberFormat, FloatsUseTheFloatsOwnShortestDigits) {
  // Digits must be those that identify the float; 0.1f widened to double would print
  // 0.10000000149011612. A whole number in plain notation shows its exact value, as in
  // 111354159104, one character shorter than 1.1135416e+11.
  const FloatCase cases[] = {
      {0.1f, "0.1"},    {1.0f / 3.0f, "0.33333334"}, {16777216.0f, "16777216"},        {1.1135416e11f, "111354159104"},
      {1e10f, "1e+10"}, {-0.75f, "-0.75"},           {3.4028235e38f, "3.4028235e+38"}, {1e-45f, "1e-45"},
      {0.0f, "0"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(engine::ShortestText(c.value), c.text) << c.text;
}

TEST(NumberFormat, NotANumberReadsNan) { EXPECT_EQ(engine::ShortestText(std::nan("")), "nan"); }

#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GLIBCXX__ >= 20210427)
template <class T>
std::string standardText(T value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so the end pointer sets the length.
  return std::string(buf, r.ptr);
}

TEST(NumberFormat, AgreesWithTheStandardLibraryOverRandomBitPatterns) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(20261224);
  int checked = 0;
  while (checked < 20000) {
    uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // The float reuses the upper half of the same 64 random bits.
    uint32_t fbits = uint32_t(bits >> 32);
    float f;
    std::memcpy(&f, &fbits, sizeof f);
    // Infinities and NaN are skipped without being counted.
    if (!std::isfinite(d) || !std::isfinite(f)) continue;
    ASSERT_EQ(engine::ShortestText(d), standardText(d)) << bits;
    ASSERT_EQ(engine::ShortestText(f), standardText(f)) << fbits;
    // Numbers the game writes: short decimals and whole numbers.
    double decimal = double(int64_t(bits % 2000001) - 1000000) / double(1 + bits % 1000);
    // The numerator runs from -1000000 to 1000000 and the divisor from 1 to 1000; bits = 0, for
    // instance, gives -1000000 / 1.
    ASSERT_EQ(engine::ShortestText(decimal), standardText(decimal)) << decimal;
    ASSERT_EQ(engine::ShortestText(float(decimal)), standardText(float(decimal))) << decimal;
    ++checked;
  }
}
#endif

}  // namespace
