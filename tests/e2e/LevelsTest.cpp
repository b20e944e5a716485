// Every shipped level played in the game scene: from its solution script, from the help answer alone,
// and after a wrong gesture (which must not finish it), one test per level number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/engine.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using velmora::test::LevelCount;
using velmora::test::LevelName;
using velmora::test::ReadText;
using velmora::test::TestWorld;
using velmora::test::TestWorldOptions;
using velmora::test::TraceSpy;

namespace {

namespace fs = std::filesystem;

constexpr const char* kRightMark = "Game/UIGameMain/TipCorrect";

fs::path sourceDir() { return VELMORA_SOURCE_DIR; }
fs::path templateFile(int number) { return sourceDir() / "resources/Levels" / (LevelName(number) + ".json"); }
fs::path solutionFile(int number) { return sourceDir() / "resources/Solutions" / (LevelName(number) + ".txt"); }
/// A gesture that looks like an answer and is not; levels without one have no file.
fs::path wrongFile(int number) { return sourceDir() / "tests/e2e/wrong" / (LevelName(number) + ".txt"); }

/// Error lines that belong to playing the level. A catalogue shorter than the rotation is reported at
/// every start while levels are still being written; that is the catalogue's own test's business.
std::vector<std::string> levelErrors(TestWorld& tw) {
  std::vector<std::string> out;
  for (const std::string& line : tw.log().lines())
    if (line.find("|ERROR|") != std::string::npos && line.find("level catalogue") == std::string::npos)
      out.push_back(line);
  return out;
}

class LevelsTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    number_ = GetParam();
    if (!fs::exists(templateFile(number_))) GTEST_SKIP() << LevelName(number_) << " is not written yet";
    TestWorldOptions options;
    options.serviceStandIns = true;
    tw_ = std::make_unique<TestWorld>(options);
    spy_ = std::make_unique<TraceSpy>();
    // A device on which the levels before this one were passed.
    if (number_ > 1) engine::Prefs::SetInt("currentlevel", number_ - 1);
    tw_->LoadScene("Scenes/Game");
    tw_->Seconds(0.5);
    ASSERT_TRUE(tw_->Active(level())) << level() << " is on screen";
  }

  std::string level() const { return "Game/UIGameMain/GameMainScene/" + LevelName(number_); }
  int completions() const { return spy_->CountNamed("msg", "GameMainControlComplete"); }
  int passes() const { return spy_->CountNamed("msg", "GameMainPassLevel"); }

  /// The right mark comes within `seconds`, then exactly one pass decision, and nothing went wrong.
  void expectSolved(double seconds) {
    ASSERT_TRUE(tw_->WaitFor([&] { return tw_->Active(kRightMark); }, seconds))
        << LevelName(number_) << " is not solved";
    tw_->Seconds(2.0);
    EXPECT_EQ(passes(), 1) << "one pass per solved level";
    EXPECT_EQ(spy_->CountNamed("msg", "GameMainControlFail"), 0);
    EXPECT_EQ(levelErrors(*tw_), std::vector<std::string>{});
  }

  int number_ = 0;
  std::unique_ptr<TestWorld> tw_;
  std::unique_ptr<TraceSpy> spy_;
};

TEST_P(LevelsTest, TheShippedSolutionSolvesIt) {
  ASSERT_TRUE(fs::exists(solutionFile(number_))) << "every level ships its solution";
  ASSERT_TRUE(tw_->RunScriptFile(solutionFile(number_).string()));
  expectSolved(20);
}

TEST_P(LevelsTest, TheHelpAnswerAloneSolvesIt) {
  // The help button's rewarded video runs 15 s on the ad stand-in and ends with the reward.
  tw_->TapObject("Game/UIGameMain/BottomBar/BtnHelp");
  ASSERT_TRUE(tw_->WaitFor([&] { return spy_->CountNamed("msg", "GameMainClickHelpReturn") > 0; }, 25))
      << "the stand-in granted the help answer";
  EXPECT_EQ(completions(), 0) << "nothing is solved before the answer comes";
  expectSolved(10);
}

TEST_P(LevelsTest, AWrongGestureDoesNotSolveItAndTheSolutionStillDoes) {
  if (!fs::exists(wrongFile(number_))) GTEST_SKIP() << "no wrong gesture recorded for " << LevelName(number_);
  ASSERT_TRUE(tw_->RunScript(ReadText(wrongFile(number_)), wrongFile(number_).string()));
  tw_->Seconds(3.0);
  EXPECT_EQ(completions(), 0) << "the wrong gesture finished the level";
  EXPECT_FALSE(tw_->Active(kRightMark));
  EXPECT_TRUE(tw_->Active(level())) << "the level is still being played";
  ASSERT_TRUE(tw_->RunScriptFile(solutionFile(number_).string()));
  ASSERT_TRUE(tw_->WaitFor([&] { return tw_->Active(kRightMark); }, 20)) << "the solution after the wrong gesture";
  tw_->Seconds(2.0);
  EXPECT_EQ(passes(), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelsTest, testing::Range(1, LevelCount() + 1),
                         [](const testing::TestParamInfo<int>& info) { return LevelName(info.param); });

}  // namespace
