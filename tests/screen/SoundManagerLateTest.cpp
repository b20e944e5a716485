// The sound manager in the page, where the sounds arrive after the first screen: a sound asked for
// before its file is in is silent and asked for first, its source gets the clip once the file is in,
// and music asked to play meanwhile starts then (unless it was stopped).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "screen/SoundManager.h"
#include "tests/support/Packs.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/TestWorld.h"

using namespace Velmora;
using engine::ContentPacks;
using velmora::test::TestWorld;

namespace fs = std::filesystem;

namespace {

/// An empty content root whose list names one pack with the shipped music and button sound.
fs::path makeRoot(std::string* pack) {
  std::string tmpl = (fs::temp_directory_path() / "velmora-latesound-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
  const fs::path root = tmpl, shipped = fs::path(VELMORA_SOURCE_DIR) / "resources";
  *pack = velmora::test::WriteOnePackList(root, "packs/Sounds.x.pack", shipped,
                                          {"Sounds/bg.ogg", "Sounds/next button.ogg"});
  return root;
}

class SoundManagerLateTest : public ::testing::Test {
 protected:
  std::string pack;
  fs::path root = makeRoot(&pack);
  TestWorld tw{{.resources = root.string()}};
  velmora::test::SoundRecorder device;
  int fetches = 0;

  SoundManagerLateTest() {
    engine::AudioBackend::Set(&device);
    ContentPacks::Install([this](int, const std::string&) { ++fetches; });
  }
  ~SoundManagerLateTest() override {
    engine::AudioBackend::Set(nullptr);
    ContentPacks::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void arrive() {
    ContentPacks::Arrived(0, std::vector<uint8_t>(pack.begin(), pack.end()));
    tw.Frames(1);
  }
};

TEST_F(SoundManagerLateTest, MusicAskedForBeforeItsFileStartsWhenItIsIn) {
  SoundManager::PlayMusic("Sounds/bg", true);
  tw.Frames(2);
  EXPECT_TRUE(device.started.empty()) << "silent while its file is coming";
  EXPECT_EQ(fetches, 1) << "its pack is asked for";
  arrive();
  EXPECT_EQ(device.Count("bg"), 1);
  engine::AudioSource* source = SoundManager::musics["Sounds/bg"].get();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  tw.Frames(3);
  EXPECT_EQ(device.Count("bg"), 1) << "started once";
}

TEST_F(SoundManagerLateTest, MusicStoppedBeforeItsFileCameStaysStopped) {
  SoundManager::PlayMusic("Sounds/bg", true);
  SoundManager::StopMusic("Sounds/bg");
  arrive();
  EXPECT_TRUE(device.started.empty());
  SoundManager::PlayMusic("Sounds/bg", true);
  EXPECT_EQ(device.Count("bg"), 1) << "its source has the clip now";
}

TEST_F(SoundManagerLateTest, AnEffectBeforeItsFileIsSilentAndPlaysOnceItIsIn) {
  SoundManager::PlayEffect("Sounds/next button", false);
  arrive();
  EXPECT_TRUE(device.started.empty()) << "an effect is not played late";
  SoundManager::PlayEffect("Sounds/next button", false);
  EXPECT_EQ(device.Count("next button"), 1);
}

}  // namespace
