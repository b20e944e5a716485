// The level 8 controller: every step sounds at once and completes a second later, once.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "flow/LevelControl_00008.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "screen/SoundManager.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

/// A content root of its own holding Sounds/beep.wav: one second of 8 kHz mono silence; removed with it.
struct SoundRoot {
  std::string path = make();
  ~SoundRoot() { std::filesystem::remove_all(path); }
  static std::string make();
};

std::string SoundRoot::make() {
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("velmora-l8-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Sounds");
  std::ofstream out(root / "Sounds" / "beep.wav", std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t rate = 8000, bytes = rate * 2;
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::string silence(bytes, '\0');
  out.write(silence.data(), bytes);
  return root.string();
}

TEST(LevelControl_00008Test, TwoStepsPlayTheSoundOnceAndCompleteOnce) {
  SoundRoot root;
  velmora::test::TestWorldOptions options;
  options.resources = root.path;
  velmora::test::TestWorld tw(options);
  velmora::test::TraceSpy spy;
  auto* lc = engine::GameObject::Create("Level8")->AddComponent<LevelControl_00008>();
  lc->completeEffectSoundName = "beep";
  lc->completeCount = 5;  // carried, not consulted
  tw.Frames(1);

  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
  ASSERT_EQ(SoundManager::effects.count("Sounds/beep"), 1u) << "the sound comes with the step";
  engine::AudioSource* source = SoundManager::effects["Sounds/beep"].get();
  ASSERT_NE(source, nullptr);
  tw.Seconds(0.2);
  ASSERT_TRUE(source->isPlaying());
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
  EXPECT_GT(source->time(), 0.15f) << "a sound still playing is not restarted";
  EXPECT_EQ(SoundManager::effects.size(), 1u);
  EXPECT_EQ(lc->completeCurrent, 0);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);

  tw.Seconds(0.85);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1) << "a second after the first step";
  tw.Seconds(1.0);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1) << "the second step's call is absorbed";
  EXPECT_TRUE(lc->isSendComplete);
}

TEST(LevelControl_00008Test, HelpDoesNothingAndDestroyUnsubscribes) {
  velmora::test::TestWorld tw;
  velmora::test::TraceSpy spy;
  auto* lc = engine::GameObject::Create("Level8")->AddComponent<LevelControl_00008>();
  tw.Frames(1);
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn);
  tw.Seconds(1.5);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);
  engine::Destroy(lc->gameObject());
  tw.Frames(1);
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
  tw.Seconds(1.5);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);
}

}  // namespace
