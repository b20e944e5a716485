// Every shipped sound starts, moves between its notes and ends without a click: no sample jumps far
// above what the signal around it does, and a sound that is not a loop begins and ends at silence
// (the music, a loop, only has to join its end to its start). The sounds ship as Ogg Vorbis, so they are
// checked as they decode, with the library the desktop's mixer uses: the encoder may not add a click.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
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

/// The first channel as it decodes, and the length the game reads from the headers.
Samples readOgg(const fs::path& file, double* headerLength) {
  Samples s;
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) {
    s.error = "not an Ogg Vorbis file";
    return s;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  s.rate = int(info->rate);
  const int channels = info->channels;
  char buf[8192];
  int section = 0;
  for (long got; (got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) != 0;) {
    if (got < 0) {
      s.error = "does not decode (" + std::to_string(got) + ")";
      break;
    }
    for (long i = 0; i + 2 * channels <= got; i += 2 * channels)
      s.x.push_back(double(int16_t(uint16_t(uint8_t(buf[i])) | uint16_t(uint8_t(buf[i + 1])) << 8)) / 32768.0);
  }
  ov_clear(&vf);
  std::string bytes = ReadText(file);
  *headerLength =
      engine::AudioClip::FromOggBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), file.string())->length();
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
    const std::string file = entry.path().filename().string();
    EXPECT_NE(entry.path().extension(), ".wav")
        << file << ": sounds ship as Ogg Vorbis (tools/synth.py writes them; a WAV weighs five times as much)";
    if (entry.path().extension() != ".ogg") continue;
    ++files;
    const std::string name = entry.path().stem().string();
    double headerLength = 0;
    Samples s = readOgg(entry.path(), &headerLength);
    if (!s.error.empty()) {
      ADD_FAILURE() << file << ": " << s.error;
      continue;
    }
    EXPECT_EQ(int64_t(std::llround(headerLength * s.rate)), int64_t(s.x.size()))
        << file << ": the length the game reads is not what decodes";
    std::vector<double> at = clicks(s.x, s.rate, kLoops.count(name) > 0);
    std::string where;
    for (size_t k = 0; k < at.size() && k < 5; ++k)
      where += " " + std::to_string(int(std::lround(at[k] * 1000))) + " ms";
    EXPECT_TRUE(at.empty()) << file << ": " << at.size() << " clicks, at" << where;
  }
  EXPECT_GT(files, 20) << "the sounds were found";
}

}  // namespace
