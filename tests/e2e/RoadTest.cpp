// The road of a level in the game scene, played by taps: load, solve, right mark, pass decision (with
// the interstitial turn on every third pass), pass view, next level; twice around a two-level rotation,
// then a restart of the game on the same device data. The game's content is used as shipped except for
// the levels and their catalogue, which are the two levels of tests/e2e/fixtures, so that the road does
// not change when the real levels do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/DataManager.h"
#include "platform/engine.h"
#include "screen/ParameterSet.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using velmora::test::TestWorld;
using velmora::test::TestWorldOptions;
using velmora::test::TraceSpy;

namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = "Game/UIGameMain/GameMainScene/";

std::string label(TestWorld& tw) {
  return tw.Find("Game/UIGameMain/TopBar/TxtLevel")->GetComponent<engine::Text>()->text;
}

engine::Color tint(TestWorld& tw) { return tw.Find("Game/UIGameMain/LevelBG")->GetComponent<engine::Image>()->color; }

/// Starts the game scene with a rotation of the two fixture levels.
void startGame(TestWorld& tw) {
  tw.LoadScene("Scenes/Game");
  // Before the first frame: the parameter component writes the rotation when it starts.
  tw.Find("Game/ParameterSet")->GetComponent<ParameterSet>()->maxLevel = 2;
  tw.Seconds(0.5);
}

/// Plays the level on screen to its next-level button and presses it; `number` is the unwrapped
/// level number the player is on.
void playLevel(TestWorld& tw, TraceSpy& spy, int number) {
  SCOPED_TRACE("level " + std::to_string(number));
  const int passesBefore = spy.CountNamed("msg", "GameMainPassLevel");
  ASSERT_EQ(label(tw), "关卡 " + std::to_string(number));
  const engine::Color want = DataManager::Instance()->LevelInfoAt((number - 1) % 2).color.ToColor();
  EXPECT_EQ(tint(tw), want);
  if ((number - 1) % 2 == 0) {
    ASSERT_TRUE(tw.Active(std::string(kScene) + "Level00001"));
    tw.TapObject(std::string(kScene) + "Level00001/ImgStar");
  } else {
    ASSERT_TRUE(tw.Active(std::string(kScene) + "Level00002"));
    tw.TapObject(std::string(kScene) + "Level00002/Pieces/ImgBalloonRed");
    tw.TapObject(std::string(kScene) + "Level00002/Pieces/ImgBalloonBlue");
  }
  ASSERT_TRUE(tw.WaitFor([&] { return tw.Active("Game/UIGameMain/TipCorrect"); }, 3.0)) << "the right mark shows";
  // The interstitial turn (every third pass) adds the advert's 5 s before the pass view.
  ASSERT_TRUE(tw.WaitFor([&] { return tw.Active("Game/UIGameMain/PassView/BtnNext"); }, 12.0))
      << "the pass view ends with its next-level button";
  EXPECT_FALSE(tw.Active(std::string(kScene) + "Level00001") || tw.Active(std::string(kScene) + "Level00002"))
      << "the finished level was removed";
  EXPECT_EQ(spy.CountNamed("msg", "GameMainPassLevel"), passesBefore + 1) << "one pass per solved level";
  tw.Seconds(0.8);  // the button settles
  tw.TapObject("Game/UIGameMain/PassView/BtnNext");
  tw.Seconds(0.3);
  EXPECT_FALSE(tw.Active("Game/UIGameMain/PassView"));
  EXPECT_EQ(label(tw), "关卡 " + std::to_string(number + 1));
}

}  // namespace

TEST(RoadTest, TwiceAroundTheRotationAndOnAfterARestart) {
  const std::filesystem::path keep =
      std::filesystem::temp_directory_path() / ("velmora-road-" + std::to_string(::getpid()));
  std::filesystem::remove_all(keep);
  velmora::test::FixtureResources resources;
  TestWorldOptions options;
  options.serviceStandIns = true;
  options.resources = resources.root.string();
  {
    TestWorld tw(options);
    TraceSpy spy;
    startGame(tw);
    EXPECT_EQ(spy.Count("msg", "GameMainJoinNewLevel 1"), 1);
    for (int number = 1; number <= 4; ++number) playLevel(tw, spy, number);

    // The wrap: the fifth level is the first template again, the label counts on.
    EXPECT_EQ(label(tw), "关卡 5");
    EXPECT_TRUE(tw.Active(std::string(kScene) + "Level00001"));
    for (int n = 1; n <= 5; ++n)
      EXPECT_EQ(spy.Count("msg", "GameMainJoinNewLevel " + std::to_string(n)), 1)
          << "join of " << n << " recorded once";
    EXPECT_EQ(spy.CountNamed("msg", "GamePassLevelSetCount"), 1) << "the third pass runs the interstitial turn";
    EXPECT_EQ(spy.CountNamed("msg", "GameMainShowPassView"), 4);
    EXPECT_EQ(spy.CountNamed("msg", "GameMainClickNextLevelBtn"), 4);
    EXPECT_EQ(engine::Prefs::GetInt("currentlevel", -1), 4);
    EXPECT_EQ(engine::Prefs::GetString("leveljoin"), "1|2|3|4|5");
    EXPECT_TRUE(tw.log().NotLogged("ERROR"));

    // The game goes away as it does at quit: destroyed, saving its progress.
    engine::Destroy(tw.Find("Game"));
    tw.world().Frame(1.0f / 60);
    engine::Prefs::Close();
    std::filesystem::copy(tw.dataDir(), keep, std::filesystem::copy_options::recursive);
  }
  {
    TestWorld tw(options);
    engine::Application::SetPersistentDataPath(keep.string());
    engine::Prefs::Close();
    DataManager::Instance()->Close();  // the next read loads from the kept store
    TraceSpy spy;
    startGame(tw);
    EXPECT_EQ(label(tw), "关卡 5") << "progress survived the restart";
    EXPECT_TRUE(tw.Active(std::string(kScene) + "Level00001"));
    EXPECT_EQ(spy.CountNamed("msg", "GameMainJoinNewLevel"), 0) << "level 5 was already entered on this device";
    playLevel(tw, spy, 5);
    EXPECT_EQ(spy.Count("msg", "GameMainJoinNewLevel 6"), 1);
    EXPECT_TRUE(tw.Active(std::string(kScene) + "Level00002"));
    EXPECT_EQ(engine::Prefs::GetString("leveljoin"), "1|2|3|4|5|6");
    EXPECT_TRUE(tw.log().NotLogged("ERROR"));
    engine::Destroy(tw.Find("Game"));
    tw.world().Frame(1.0f / 60);
    engine::Prefs::Close();
  }
  std::filesystem::remove_all(keep);
}

TEST(RoadTest, AtTheHighestLevelEverySolveLeadsToThePassView) {
  velmora::test::FixtureResources resources;
  TestWorldOptions options;
  options.serviceStandIns = true;
  options.resources = resources.root.string();
  TestWorld tw(options);
  engine::Prefs::SetInt("currentlevel", DataManager::kMaxLevelIndex);
  DataManager::Instance()->Close();  // the next read loads the level set here
  TraceSpy spy;
  startGame(tw);
  const std::string top = "关卡 " + std::to_string(INT32_MAX);
  for (int solve = 1; solve <= 3; ++solve) {
    SCOPED_TRACE("solve " + std::to_string(solve));
    ASSERT_EQ(label(tw), top) << "the highest number: the next level cannot count higher";
    ASSERT_TRUE(tw.Active(std::string(kScene) + "Level00001"));
    tw.TapObject(std::string(kScene) + "Level00001/ImgStar");
    ASSERT_TRUE(tw.WaitFor([&] { return tw.Active("Game/UIGameMain/PassView/BtnNext"); }, 12.0))
        << "the solve leads to the pass view";
    EXPECT_EQ(spy.CountNamed("msg", "GameMainPassLevel"), solve);
    tw.Seconds(0.8);
    tw.TapObject("Game/UIGameMain/PassView/BtnNext");
    tw.Seconds(0.3);
  }
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel", -1), DataManager::kMaxLevelIndex);
  EXPECT_TRUE(tw.log().NotLogged("ERROR"));
  engine::Destroy(tw.Find("Game"));
  tw.world().Frame(1.0f / 60);
  engine::Prefs::Close();
}

namespace {

/// Where the first run is when it ends, and how it ends.
struct Leaving {
  const char* name;
  bool onPassView;  ///< at the pass view's next button; otherwise 1 s into the right mark's 1.5 s
  bool killed;      ///< SIGKILL: nothing saved on the way out; otherwise destroyed as at quit
};

void PrintTo(const Leaving& c, std::ostream* os) { *os << c.name; }

/// Lines of a service stand-in's log (`file` in `dir`) that hold `report`.
int reports(const fs::path& dir, const char* file, const std::string& report) {
  std::ifstream in(dir / file);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(report) != std::string::npos;
  return n;
}

/// Lines of the analytics stand-in's log in `dir` that report level 1 passed.
int passReports(const fs::path& dir) { return reports(dir, "analytics.jsonl", "\"0001\":\"complete\""); }

/// Level 1 played by its tap up to the case's moment, then ended as the case says. Returns the data
/// folder the run leaves behind and the passes it counted (GameMainPassLevel).
std::pair<fs::path, int> playAndLeave(const Leaving& c, const TestWorldOptions& options) {
  auto play = [&](TestWorld& tw) {
    TraceSpy spy;
    startGame(tw);
    tw.TapObject(std::string(kScene) + "Level00001/ImgStar");
    if (c.onPassView) tw.WaitFor([&] { return tw.Active("Game/UIGameMain/PassView/BtnNext"); }, 12.0);
    else tw.Seconds(1.0);  // the fixture's star completes at the tap
    return spy.CountNamed("msg", "GameMainPassLevel");
  };
  if (!c.killed) {
    const fs::path keep = fs::temp_directory_path() / ("velmora-road-left-" + std::to_string(::getpid()));
    fs::remove_all(keep);
    TestWorld tw(options);
    const int passes = play(tw);
    engine::Destroy(tw.Find("Game"));
    tw.world().Frame(1.0f / 60);
    engine::Prefs::Close();
    fs::copy(tw.dataDir(), keep, fs::copy_options::recursive);
    return {keep, passes};
  }
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    TestWorld tw(options);
    const std::string report = tw.dataDir() + "\n" + std::to_string(play(tw)) + "\n";
    if (::write(pipeFds[1], report.data(), report.size()) != ssize_t(report.size())) ::_exit(3);
    ::kill(::getpid(), SIGKILL);
    ::_exit(4);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the first run was killed, status " << status;
  const size_t cut = report.find('\n');
  if (cut == std::string::npos) return {};
  return {fs::path(report.substr(0, cut)), std::atoi(report.c_str() + cut + 1)};
}

class RoadLeavingTest : public testing::TestWithParam<Leaving> {};

}  // namespace

TEST_P(RoadLeavingTest, APlayerWhoLeavesASolvedLevelComesBackToTheNextLevelCountedOnce) {
  const Leaving& c = GetParam();
  velmora::test::FixtureResources resources;
  TestWorldOptions options;
  options.serviceStandIns = true;
  options.resources = resources.root.string();
  const auto [keep, passesBefore] = playAndLeave(c, options);
  ASSERT_FALSE(keep.empty());
  EXPECT_EQ(passesBefore, c.onPassView ? 1 : 0) << "the pass decision comes 1.5 s after the right mark";
  TestWorld tw(options);
  engine::Application::SetPersistentDataPath(keep.string());
  engine::Prefs::Close();
  DataManager::Instance()->Close();
  TraceSpy spy;
  startGame(tw);
  EXPECT_EQ(label(tw), "关卡 2") << "on to the next level, as the press would have gone";
  EXPECT_TRUE(tw.Active(std::string(kScene) + "Level00002"));
  EXPECT_FALSE(tw.Active("Game/UIGameMain/PassView"));
  EXPECT_EQ(spy.CountNamed("msg", "GameMainClickNextLevelBtn"), 0) << "nothing was pressed";
  EXPECT_EQ(reports(keep, "analytics.jsonl", "\"next\"") + reports(tw.dataDir(), "analytics.jsonl", "\"next\""), 0)
      << "so no press is reported";
  EXPECT_EQ(reports(keep, "attribution.jsonl", "event_2") + reports(tw.dataDir(), "attribution.jsonl", "event_2"), 0);
  EXPECT_EQ(passesBefore + spy.CountNamed("msg", "GameMainPassLevel"), 1) << "level 1 is counted once";
  EXPECT_EQ(passReports(keep) + passReports(tw.dataDir()), 1) << "and reported once";
  EXPECT_EQ(spy.Count("msg", "GameMainJoinNewLevel 2"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel", -1), 1);
  playLevel(tw, spy, 2);
  EXPECT_EQ(spy.CountNamed("msg", "GameMainPassLevel"), passesBefore == 1 ? 1 : 2);
  EXPECT_TRUE(tw.log().NotLogged("ERROR"));
  engine::Destroy(tw.Find("Game"));
  tw.world().Frame(1.0f / 60);
  engine::Prefs::Close();
  fs::remove_all(keep);
}

INSTANTIATE_TEST_SUITE_P(Ways, RoadLeavingTest,
                         testing::Values(Leaving{"QuitOnThePassView", true, false},
                                         Leaving{"KilledOnThePassView", true, true},
                                         Leaving{"QuitDuringTheRightMark", false, false},
                                         Leaving{"KilledDuringTheRightMark", false, true}),
                         [](const testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });
