// The mixer backend: a channel per sounding source, and silence without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/internal/SdlAudio.h"
#include "tests/support/Wav.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a 440 Hz tone.
std::shared_ptr<AudioClip> tone(double seconds) {
  // The cast drops any fraction of a frame: 0.5 s at 8000 Hz gives 4000 frames.
  const uint32_t rate = 8000, frames = uint32_t(seconds * rate);
  std::string wav = velmora::test::MonoWav16(
      rate, frames, [rate](uint32_t i) { return int16_t(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate)); });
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

}  // namespace
