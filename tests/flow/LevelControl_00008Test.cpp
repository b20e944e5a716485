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
#include "tests/support/Files.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"
#include "tests/support/Wav.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

/// A content root of its own holding Sounds/beep.wav: one second of 8 kHz mono silence; removed with it.
struct SoundRoot {
  // The initialiser writes the files, so the folder is ready as soon as the object exists.
  std::string path = make();
  ~SoundRoot() { std::filesystem::remove_all(path); }
  static std::string make();
};

std::string SoundRoot::make() {
  // The process id in the name keeps test processes running at the same time from sharing, and
  // then deleting, one folder.
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("velmora-l8-" + std::to_string(::getpid()));
  velmora::test::WriteFile(root / "Sounds" / "beep.wav",
                           velmora::test::MonoWav16(8000, 8000, [](uint32_t) { return 0; }));
  return root.string();
}

TEST(LevelControl_00008Test, TwoStepsPlayTheSoundOnceAndCompleteOnce) {
  // Declared before the world so that it is destroyed after it: the sound file stays in place for
  // as long as the world may use it.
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
  // The sound lasts a second, so at 0.2 seconds it is still playing when the second step arrives.
  tw.Seconds(0.2);
  ASSERT_TRUE(source->isPlaying());
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
  // A restart would have put the position back near zero, while an undisturbed sound stands at
  // about 0.2 seconds.
  EXPECT_GT(source->time(), 0.15f) << "a sound still playing is not restarted";
  EXPECT_EQ(SoundManager::effects.size(), 1u);
  // Steps are not counted here, which is why two of them can complete a level whose completeCount
  // is 5.
  EXPECT_EQ(lc->completeCurrent, 0);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);

  // This makes 1.05 seconds since the first step and 0.85 since the second, so only the first
  // step's delayed call is due. The further second then covers the time when the second would fall
  // due, at 1.2.
  tw.Seconds(0.85);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1) << "a second after the first step";
  tw.Seconds(1.0);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1) << "the second step's call is absorbed";
  EXPECT_TRUE(lc->isSendComplete);
}

// Both waits of 1.5 seconds outlast the one-second completion delay, so a count of zero means that
// nothing was scheduled, not that it was still pending.
TEST(LevelControl_00008Test, HelpDoesNothingAndDestroyUnsubscribes) {
  velmora::test::TestWorld tw;
  velmora::test::TraceSpy spy;
  auto* lc = engine::GameObject::Create("Level8")->AddComponent<LevelControl_00008>();
  tw.Frames(1);
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn);
  tw.Seconds(1.5);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);
  engine::Destroy(lc->gameObject());
  // The frame lets the destruction finish before the step is broadcast.
  tw.Frames(1);
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
  tw.Seconds(1.5);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);
}

}  // namespace
