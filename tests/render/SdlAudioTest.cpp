// The mixer backend: a channel per sounding source, and silence without a device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/internal/SdlAudio.h"
#include "engine/internal/SoftLimit.h"
#include "tests/support/Wav.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a 440 Hz tone.
std::shared_ptr<AudioClip> tone(double seconds) {
  const uint32_t rate = 8000, frames = uint32_t(seconds * rate);
  std::string wav = velmora::test::MonoWav16(
      rate, frames, [](uint32_t i) { return int16_t(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate)); });
  return AudioClip::FromWavBytes(std::vector<uint8_t>(wav.begin(), wav.end()), "tone");
}

// The voice holds a bare pointer, so each test keeps the clip's shared_ptr alive while it plays.
// Looping by default keeps a clip's end from lowering the busy count mid-test.
AudioVoice voice(uint64_t id, const AudioClip* clip, bool loop = true) {
  AudioVoice v;
  v.voice = id;
  v.clip = clip;
  v.loop = loop;
  return v;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetQuiet(true);
    // Must precede Open(). It is set again for each test because the variable outlives a test, and
    // the silent test below changes it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Runs even when a failed ASSERT leaves the body early, so no later test inherits a pointer to a
  // destroyed SdlAudio.
  void TearDown() override { AudioBackend::Set(nullptr); }
};

TEST_F(SdlAudioTest, EachVoiceHasItsOwnChannelUntilStopped) {
  SdlAudio audio;
  ASSERT_TRUE(audio.Open());
  auto clip = tone(1.0);
  audio.Play(voice(1, clip.get()));
  audio.Play(voice(2, clip.get()));
  EXPECT_EQ(audio.busyChannels(), 2);
  audio.Play(voice(1, clip.get()));  // a restart keeps its channel
  EXPECT_EQ(audio.busyChannels(), 2);
  audio.Stop(1);
  EXPECT_EQ(audio.busyChannels(), 1);
  // Ids without a channel must be ignored: the count stays at 1, which is voice 2.
  audio.Stop(1);   // twice
  audio.Stop(99);  // never played
  audio.SetMute(99, true);
  audio.SetVolume(99, 0.5f);
  audio.SetMute(2, true);  // muted is still sounding: its play head runs on
  EXPECT_EQ(audio.busyChannels(), 1);
  audio.PauseAll();
  EXPECT_EQ(audio.busyChannels(), 1) << "a paused voice keeps its channel";
  audio.ResumeAll();
  audio.Stop(2);
  EXPECT_EQ(audio.busyChannels(), 0);
}

TEST_F(SdlAudioTest, ChannelsGrowBeyondTheFirstSixteen) {
  SdlAudio audio;
  ASSERT_TRUE(audio.Open());
  auto clip = tone(1.0);
  for (uint64_t id = 1; id <= 40; ++id) audio.Play(voice(id, clip.get()));
  EXPECT_EQ(audio.busyChannels(), 40);
}

TEST_F(SdlAudioTest, AudioSourcesPlayThroughIt) {
  SdlAudio audio;
  ASSERT_TRUE(audio.Open());
  AudioBackend::Set(&audio);
  World world;
  GameObject* go = GameObject::Create("Music");
  auto* source = go->AddComponent<AudioSource>();
  source->clip = tone(2.0);
  source->loop = true;
  source->Play();
  EXPECT_EQ(audio.busyChannels(), 1);
  // The source loops, so the drop to 0 comes from the deactivation and not from the clip running
  // out.
  go->SetActive(false);
  EXPECT_EQ(audio.busyChannels(), 0);
  // Locals die in reverse order, so the world is torn down before audio, with this backend already
  // detached.
  AudioBackend::Set(nullptr);
}

TEST_F(SdlAudioTest, TheShippedOggVorbisSoundsDecodeAndPlay) {
  SdlAudio audio;
  ASSERT_TRUE(audio.Open());
  std::vector<std::string> lines;
  Debug::SetHook([&](const std::string& l) { lines.push_back(l); });
  std::vector<std::shared_ptr<AudioClip>> clips;  // a clip freed takes its sound off the mixer
  for (const char* name : {"next button", "bg"}) {
    clips.push_back(AudioClip::LoadFile(std::string(VELMORA_SOURCE_DIR) + "/resources/Sounds/" + name + ".ogg"));
    audio.Play(voice(clips.size(), clips.back().get()));  // looped, so the short one still sounds when counted
    EXPECT_EQ(audio.busyChannels(), int(clips.size())) << name;
  }
  Debug::SetHook(nullptr);
  for (auto& l : lines) EXPECT_EQ(l.find("cannot be decoded"), std::string::npos) << l;
}

TEST_F(SdlAudioTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> lines;
  Debug::SetHook([&](const std::string& l) { lines.push_back(l); });
  SdlAudio audio;
  EXPECT_FALSE(audio.Open());
  EXPECT_FALSE(audio.isOpen());
  auto clip = tone(0.5);
  audio.Play(voice(1, clip.get()));
  audio.SetMute(1, true);
  audio.PauseAll();
  audio.ResumeAll();
  audio.Stop(1);
  // The hook refers to the local `lines`, so it is removed before that goes out of scope.
  Debug::SetHook(nullptr);
  EXPECT_EQ(audio.busyChannels(), 0);
  int silent = 0;
  // Each matching line adds 1; a total of 1 shows that the calls after the failed Open() did not
  // repeat the message.
  for (auto& l : lines) silent += l.find("runs silent") != std::string::npos;
  EXPECT_EQ(silent, 1);
}

TEST(SoftLimitTest, LeavesTheUsualLevelAloneAndNeverReachesFullScale) {
  struct Case {
    float played;  // the level the voices add up to, 1 = full scale
    float low, high;
  };
  for (const Case& c : std::vector<Case>{{0.0f, 0.0f, 0.0f},
                                         {0.5f, 0.5f, 0.5f},
                                         {0.8f, 0.8f, 0.8f},
                                         {-0.8f, -0.8f, -0.8f},
                                         {0.9f, 0.85f, 0.9f},
                                         {1.6f, 0.95f, 0.99f},
                                         {-3.9f, -0.99f, -0.98f}}) {
    const float out = SoftLimit(c.played / float(kMixHeadroom));
    EXPECT_GE(out, c.low) << c.played;
    EXPECT_LE(out, c.high) << c.played;
  }
  float last = -1;
  for (float x = 0; x < 1.0f; x += 0.001f) {
    EXPECT_GE(SoftLimit(x), last) << "never falling, at " << x;
    last = SoftLimit(x);
  }
}

// The device's own output, written by SDL's file driver: the shipped music with the loudest effects
// over it, as the pass sound and the applause meet the music at a solve.
class MixOutputTest : public SdlAudioTest {
 protected:
  void SetUp() override {
    SdlAudioTest::SetUp();
    file_ = std::filesystem::temp_directory_path() / ("velmora-mix-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    // A buffer of 1024 frames (23 ms of sound) every 5 ms: the seconds asked for come quickly.
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    Resources::SetRoot(std::filesystem::path(VELMORA_SOURCE_DIR) / "resources");
  }
  void TearDown() override {
    Resources::ClearCache();
    std::filesystem::remove(file_);
    SdlAudioTest::TearDown();
  }
  /// Plays `sounds` together (the first looped) for at least `seconds` of the device's time; every
  /// sample it wrote (silence from before the first play included).
  std::vector<int16_t> mix(const std::vector<std::string>& sounds, double seconds) {
    // Decoded before the device opens: the file driver writes from the moment it opens.
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const std::string& name : sounds) {
      clips.push_back(Resources::Load<AudioClip>(name));
      EXPECT_TRUE(clips.back()) << name;
    }
    {
      SdlAudio audio;
      EXPECT_TRUE(audio.Open());
      uint64_t id = 0;
      for (const auto& clip : clips) {
        ++id;
        if (clip) audio.Play(voice(id, clip.get(), id == 1));
      }
      std::error_code error;
      const uintmax_t start = std::filesystem::file_size(file_, error);
      const uintmax_t bytes = start + uintmax_t(seconds * 44100) * 2 * sizeof(int16_t);
      for (int i = 0; i < 2000; ++i) {  // a loaded machine starves the device's thread: wait up to 20 s
        if (std::filesystem::file_size(file_, error) >= bytes && !error) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    std::ifstream in(file_, std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(raw.size() / sizeof(int16_t));
    if (!out.empty()) std::memcpy(out.data(), raw.data(), out.size() * sizeof(int16_t));
    return out;
  }
  std::filesystem::path file_;
};

int peakOf(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

TEST_F(MixOutputTest, EffectsOverTheMusicNeverReachFullScale) {
  const auto out = mix({"Sounds/bg", "Sounds/correctAnswer", "Sounds/Cheer_Applause1", "Sounds/level clue sparkle",
                        "Sounds/Level02 pop"},
                       1.0);
  ASSERT_GT(out.size(), size_t(44100));
  int atFullScale = 0;
  for (int16_t s : out) atFullScale += s >= 32767 || s <= -32767;
  EXPECT_EQ(atFullScale, 0) << "samples at full scale in one second of music and effects";
  EXPECT_GT(peakOf(out), 32767 * 8 / 10) << "and the mix is as loud as its parts";
}

TEST_F(MixOutputTest, ASoundAloneKeepsItsLevel) {
  // The shipped pass sound peaks at 0.84 of full scale: the headroom gives it back unchanged.
  const auto out = mix({"Sounds/correctAnswer"}, 1.0);
  ASSERT_GT(out.size(), size_t(44100));
  EXPECT_NEAR(peakOf(out) / 32767.0, 0.84, 0.03);
}

}  // namespace
