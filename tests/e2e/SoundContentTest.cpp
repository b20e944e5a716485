// Every shipped sound starts, moves between its notes and ends without a click: no sample jumps far
// above what the signal around it does, and a sound that is not a loop begins and ends at silence
// (the music, a loop, only has to join its end to its start).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/LevelFiles.h"

using velmora::test::ReadText;

namespace {

namespace fs = std::filesystem;

// Played looped by the game.
const std::set<std::string> kLoops = {"bg"};

struct Samples {
  int rate = 0;
  std::vector<double> x;  // -1..1, the first channel
  std::string error;
};

uint32_t le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | uint8_t(b[at + size_t(k)]);
  return v;
}

Samples readWav(const std::string& bytes) {
  Samples s;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    s.error = "not a RIFF WAVE file";
    return s;
  }
  int channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string id = bytes.substr(at, 4);
    size_t size = le(bytes, at + 4, 4), body = at + 8;
    if (body + size > bytes.size()) size = bytes.size() - body;
    if (id == "fmt " && size >= 16) {
      channels = int(le(bytes, body + 2, 2));
      s.rate = int(le(bytes, body + 4, 4));
      bits = int(le(bytes, body + 14, 2));
    } else if (id == "data") {
      if (bits != 16 || channels < 1) {
        s.error = "not 16-bit PCM";
        return s;
      }
      for (size_t i = body; i + 2 * size_t(channels) <= body + size; i += 2 * size_t(channels))
        s.x.push_back(double(int16_t(le(bytes, i, 2))) / 32768.0);
    }
    at = body + size + (size & 1);
  }
  if (s.rate <= 0 || s.x.empty()) s.error = "no samples";
  return s;
}

/// Times (s) of clicks: where the third difference, which a smooth signal keeps small and a jump or a
/// corner makes large, stands more than kFactor times above its level over the 5 ms around it and above
/// an absolute floor. The file is padded with silence at both ends (a sound that starts or stops on a
/// loud sample clicks), or for a loop with its own other end.
std::vector<double> clicks(const std::vector<double>& x, int rate, bool loop) {
  constexpr double kFactor = 10, kFloor = 0.004, kWindow = 0.005;
  const size_t n = x.size();
  std::vector<double> padded;
  for (int k = 3; k > 0; --k) padded.push_back(loop ? x[n - size_t(k)] : 0.0);
  padded.insert(padded.end(), x.begin(), x.end());
  for (int k = 0; k < 3; ++k) padded.push_back(loop ? x[size_t(k)] : 0.0);
  std::vector<double> e, sum{0};
  for (size_t i = 3; i < padded.size(); ++i) {
    e.push_back(padded[i] - 3 * padded[i - 1] + 3 * padded[i - 2] - padded[i - 3]);
    sum.push_back(sum.back() + e.back() * e.back());
  }
  const long m = long(e.size()), w = long(kWindow * rate);
  std::vector<double> out;
  for (long i = 0; i < m; ++i) {
    if (std::abs(e[size_t(i)]) < kFloor) continue;
    long a = std::max(0L, i - w), b = std::min(m, i + w + 1), lo = std::max(0L, i - 3), hi = std::min(m, i + 4);
    double around = sum[size_t(b)] - sum[size_t(a)] - (sum[size_t(hi)] - sum[size_t(lo)]);
    double level = std::sqrt(std::max(0.0, around) / double(std::max(1L, (b - a) - (hi - lo))));
    if (std::abs(e[size_t(i)]) > kFactor * level) out.push_back(double(i - 3) / rate);
  }
  return out;
}

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

std::vector<double> sine(double freq, double seconds, double fade) {
  std::vector<double> x;
  const int n = int(seconds * kRate), f = int(fade * kRate);
  for (int i = 0; i < n; ++i) {
    double g = 1;
    if (f > 0 && i < f) g = 0.5 - 0.5 * std::cos(kPi * i / f);
    if (f > 0 && n - 1 - i < f) g *= 0.5 - 0.5 * std::cos(kPi * (n - 1 - i) / f);
    x.push_back(0.5 * g * std::sin(2 * kPi * freq * i / kRate));
  }
  return x;
}

struct Signal {
  const char* what;
  std::vector<double> x;
  bool loop;
  bool clicks;
};

void PrintTo(const Signal& s, std::ostream* os) { *os << s.what; }

class ClickFinderTest : public testing::TestWithParam<Signal> {};

TEST_P(ClickFinderTest, FindsJumpsAndCornersNotSmoothOrNoisySignals) {
  const Signal& s = GetParam();
  EXPECT_EQ(!clicks(s.x, kRate, s.loop).empty(), s.clicks) << s.what;
}

std::vector<double> joined(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<double> whiteNoise(double seconds) {
  std::vector<double> x;
  uint32_t seed = 7;
  for (int i = 0; i < int(seconds * kRate); ++i) {
    seed = seed * 1664525u + 1013904223u;
    double g = std::min(1.0, std::min(i, int(seconds * kRate) - 1 - i) / 100.0);
    x.push_back(0.4 * g * (double(seed >> 8) / double(1 << 24) * 2 - 1));
  }
  return x;
}

INSTANTIATE_TEST_SUITE_P(Signals, ClickFinderTest,
                         testing::Values(Signal{"faded note", sine(440, 0.3, 0.01), false, false},
                                         Signal{"note cut off hard at both ends", sine(440, 0.3, 0), false, true},
                                         Signal{"two faded notes in a row",
                                                joined(sine(523, 0.2, 0.01), sine(659, 0.2, 0.01)), false, false},
                                         // A note stopped while loud, then the next: what the old answer jingle did.
                                         Signal{"hard join between notes",
                                                joined(sine(523, 0.2, 0.01), sine(659, 0.2, 0)), false, true},
                                         Signal{"noise that fades in and out", whiteNoise(0.2), false, false},
                                         Signal{"a loop of whole periods", sine(441, 4400.5 / kRate, 0), true, false},
                                         Signal{"a loop whose end misses its start", sine(440, 0.2013, 0), true, true}),
                         [](const testing::TestParamInfo<Signal>& info) {
                           std::string name;
                           for (char c : std::string(info.param.what)) name += std::isalnum(uint8_t(c)) ? c : '_';
                           return name;
                         });

TEST(SoundContentTest, EveryShippedSoundIsFreeOfClicks) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "resources/Sounds")) {
    if (entry.path().extension() != ".wav") continue;
    ++files;
    const std::string name = entry.path().stem().string();
    Samples s = readWav(ReadText(entry.path()));
    if (!s.error.empty()) {
      ADD_FAILURE() << entry.path().filename().string() << ": " << s.error;
      continue;
    }
    std::vector<double> at = clicks(s.x, s.rate, kLoops.count(name) > 0);
    std::string where;
    for (size_t k = 0; k < at.size() && k < 5; ++k)
      where += " " + std::to_string(int(std::lround(at[k] * 1000))) + " ms";
    EXPECT_TRUE(at.empty()) << entry.path().filename().string() << ": " << at.size() << " clicks, at" << where;
  }
  EXPECT_GT(files, 20) << "the sounds were found";
}

}  // namespace
