// velmora --headless --autoplay run as a user would: every level solved by its solution through the
// real flow, into the wrap, with its progress kept on the device; and a script run quit mid-pass.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TraceSpy.h"

namespace fs = std::filesystem;
using velmora::test::LevelCount;
using velmora::test::LevelName;
using velmora::test::ReadText;
using velmora::test::TraceSpy;

namespace {

const std::string kBinary = VELMORA_BINARY_DIR "/app/velmora";

// getline drops the line ends and gives no empty last entry, so "a\nb\n" is two lines.
// expectSolvedLines counts on that.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Written the way the store keeps a level list: joined(1, 4) is "1|2|3|4".
std::string joined(int first, int last) {
  std::string out;
  for (int n = first; n <= last; ++n) out += (out.empty() ? "" : "|") + std::to_string(n);
  return out;
}

// The game runs as a separate process, so a test learns of it through the exit code and the files
// left in `dir`. Runs given the same data directory share their progress.
class AutoplayTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kBinary)) << kBinary << " is missing: build the velmora target";
    dir = fs::temp_directory_path() / ("velmora-autoplay-test-" + std::to_string(::getpid()));
    // A process id can come round again, so whatever an earlier run left under this name goes
    // first.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Runs the binary with `args` on the shipped resources; returns its exit code.
  int Run(const std::string& args) {
    // The arguments go to the shell as they are, so paths in them need the quotes that Path()
    // adds. Both output files are written anew, so out() and err() speak of the latest run.
    std::string cmd = "'" + kBinary + "' --resources '" VELMORA_SOURCE_DIR "/resources' " + args + " >'" +
                      (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    // A run ended by a signal does not come back as 0, so a crash cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The quotes are for the shell. Code that opens the file itself uses dir / name.
  std::string Path(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
  std::string out() const { return ReadText(dir / "out.txt"); }
  std::string err() const { return ReadText(dir / "err.txt"); }

  /// Broadcasts in the run's trace of `name` with exactly this argument text.
  int traced(const std::string& text) const {
    int count = 0;
    for (const std::string& line : lines(ReadText(dir / "trace.log"))) {
      TraceSpy::Entry e = TraceSpy::Parse(line);
      // The whole text must match, so a count for "GameMainJoinNewLevel 1" does not take in level
      // 10.
      if (e.kind == "msg" && e.text == text) ++count;
    }
    return count;
  }

  /// Opens the run's preference store in this process.
  void openStore() {
    engine::Application::SetPersistentDataPath((dir / "data").string());
    // Closing makes the next Prefs call open the file under the new path, and not go on with a
    // store opened by an earlier test.
    engine::Prefs::Close();
  }

  /// The lines for levels first..last say "solved", in order, with the template number wrapped.
  void expectSolvedLines(int first, int last) {
    std::vector<std::string> got = lines(out());
    // One line for each level and one summary: levels 1 to 3 give 4 lines. A failed ASSERT leaves
    // this helper only, and the calling test goes on.
    ASSERT_EQ(got.size(), size_t(last - first + 2)) << out();
    for (int n = first; n <= last; ++n) {
      // Levels count from 1, hence the shift around the modulo: in a rotation of 30, level 30 uses
      // template 30 and level 31 uses template 1.
      const std::string want =
          "level " + std::to_string(n) + " (" + LevelName((n - 1) % LevelCount() + 1) + "): solved in ";
      // rfind from position 0 asks whether the line starts with the text. What follows "solved in"
      // varies and is not compared.
      EXPECT_EQ(got[n - first].rfind(want, 0), 0u) << got[n - first];
    }
    const int count = last - first + 1;
    EXPECT_EQ(
        got.back().rfind("autoplay: " + std::to_string(count) + " of " + std::to_string(count) + " levels solved", 0),
        0u)
        << got.back();
  }

  fs::path dir;
};

TEST_F(AutoplayTest, TheFirstLevelsFromANewDeviceWithTheirScreens) {
  // Without the level files there is nothing to play, so the test is skipped and does not fail.
  for (int n = 1; n <= 3; ++n)
    if (!fs::exists(fs::path(VELMORA_SOURCE_DIR) / "resources/Levels" / (LevelName(n) + ".json")))
      GTEST_SKIP() << LevelName(n) << " is not written yet";
  int code = Run("--headless --autoplay --levels 1-3 --data-dir " + Path("data") + " --shots " + Path("shots") +
                 " --trace " + Path("trace.log") + " --console " + Path("console.log"));
  ASSERT_EQ(code, 0) << out() << err();
  expectSolvedLines(1, 3);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(traced("GameMainJoinNewLevel " + std::to_string(n)), 1) << n;
    for (const char* screen : {"-start.png", "-solved.png"}) {
      // Shot names begin with the level number in three digits. The fixed "00" is right for levels
      // of one digit only.
      fs::path shot = dir / "shots" / ("00" + std::to_string(n) + "-" + LevelName(n) + screen);
      ASSERT_TRUE(fs::exists(shot)) << shot;
      // A PNG file starts with one non-text byte and then the letters PNG.
      EXPECT_EQ(ReadText(shot).substr(1, 3), "PNG");
    }
  }
  EXPECT_EQ(traced("GamePassLevelSetCount"), 1) << "the third pass ran the interstitial turn";
  openStore();
  // The stored level counts from 0, so 3 after three passes means the fourth level is next.
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel", -1), 3);
  // The next-level button of the third level already entered the fourth.
  EXPECT_EQ(engine::Prefs::GetString("leveljoin"), joined(1, 4));
}

TEST_F(AutoplayTest, TheWholeRotationAndOnIntoTheWrap) {
  for (int n = 1; n <= LevelCount(); ++n)
    if (!fs::exists(fs::path(VELMORA_SOURCE_DIR) / "resources/Levels" / (LevelName(n) + ".json")))
      GTEST_SKIP() << LevelName(n) << " is not written yet, so the rotation cannot be played round";
  // Three levels past the end play templates 1 to 3 again under higher numbers.
  const int last = LevelCount() + 3;
  int code = Run("--headless --autoplay --levels 1-" + std::to_string(last) + " --data-dir " + Path("data") +
                 " --trace " + Path("trace.log") + " --console " + Path("console.log"));
  ASSERT_EQ(code, 0) << out() << err();
  expectSolvedLines(1, last);
  // The button after the last solved level enters one more, so joins run to last + 1 although that
  // level is not played.
  for (int n = 1; n <= last + 1; ++n)
    EXPECT_EQ(traced("GameMainJoinNewLevel " + std::to_string(n)), 1) << "level " << n;
  // Whole division, as a begun group of three brings no turn: 33 levels give 11 turns, and 34
  // would too.
  EXPECT_EQ(traced("GamePassLevelSetCount"), last / 3) << "every third pass ran the interstitial turn";
  openStore();
  // The stored index is not wrapped: it keeps growing past the rotation, and only the template is
  // taken modulo the count.
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel", -1), last);
  EXPECT_EQ(engine::Prefs::GetString("leveljoin"), joined(1, last + 1));
}

TEST_F(AutoplayTest, ADeclinedRunOfTheRotationCallsNoOutsideService) {
  for (int n = 1; n <= LevelCount(); ++n)
    if (!fs::exists(fs::path(VELMORA_SOURCE_DIR) / "resources/Levels" / (LevelName(n) + ".json")))
      GTEST_SKIP() << LevelName(n) << " is not written yet";
  int code = Run("--headless --autoplay --levels 1-" + std::to_string(LevelCount()) + " --consent decline --data-dir " +
                 Path("data") + " --trace " + Path("trace.log") + " --console " + Path("console.log"));
  ASSERT_EQ(code, 0) << out() << err();
  expectSolvedLines(1, LevelCount());
  // Calls to outside services are traced under the kind "sdk", so a single such line is enough to
  // fail.
  int sdk = 0;
  for (const std::string& line : lines(ReadText(dir / "trace.log")))
    if (TraceSpy::Parse(line).kind == "sdk") ++sdk;
  EXPECT_EQ(sdk, 0);
  // Passes are still counted after a refusal and the turn still comes round.
  EXPECT_EQ(traced("GamePassLevelSetCount"), LevelCount() / 3) << "the interstitial turns end at once";
  for (const char* kept : {"device_id", "analytics.jsonl", "attribution.jsonl"})
    EXPECT_FALSE(fs::exists(dir / "data" / kept)) << kept;
  EXPECT_EQ(ReadText(dir / "console.log").find("permission requested"), std::string::npos);
  openStore();
  // 0 is a recorded refusal. The fallback of -1 would mean that no answer was saved.
  EXPECT_EQ(engine::Prefs::GetInt("privacyconsent", -1), 0);
}

TEST_F(AutoplayTest, AStartPastTheFirstLevelIsAPlayerWhoGotThere) {
  if (!fs::exists(fs::path(VELMORA_SOURCE_DIR) / "resources/Levels/Level00002.json")) GTEST_SKIP() << "no level 2 yet";
  // A single number is a range of one level. Level 1 is never entered, so the joined list below
  // starts at 2.
  ASSERT_EQ(Run("--headless --autoplay --levels 2 --data-dir " + Path("data") + " --console " + Path("console.log")), 0)
      << out() << err();
  expectSolvedLines(2, 2);
  openStore();
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel", -1), 2);
  EXPECT_EQ(engine::Prefs::GetString("leveljoin"), "2|3");
}

TEST_F(AutoplayTest, AGameQuitDuringTheRightMarkStartsAgainOnTheNextLevel) {
  // Level 1's star completes a second after the tap; its pass is decided 1.5 s after that.
  std::ofstream(dir / "quit.txt")
      << "consent agree\nwait 2\ntap-object Game/UIGameMain/GameMainScene/Level00001/ImgStar\n"
         "wait 1.5\nquit\n";
  // This script only waits, so whatever the second run reports comes from the start itself and not
  // from input.
  std::ofstream(dir / "look.txt") << "wait 1\n";
  // Both runs use one data directory, which is how the second finds the level solved but not yet
  // passed.
  const std::string common = " --data-dir " + Path("data") + " --console " + Path("console.log");
  ASSERT_EQ(Run("--script " + Path("quit.txt") + " --trace " + Path("trace.log") + common), 0) << err();
  EXPECT_EQ(traced("GameMainControlComplete"), 1) << "solved before the quit";
  const int passed = traced("GameMainPassLevel");
  EXPECT_EQ(passed, 0) << "and quit before its pass was decided";
  ASSERT_EQ(Run("--script " + Path("look.txt") + " --trace " + Path("trace.log") + common), 0) << err();
  EXPECT_EQ(traced("GameMainPassLevel"), 1) << "counted once, on the next start";
  EXPECT_EQ(traced("GameMainClickNextLevelBtn 1"), 0) << "on to level 2 without a press, so without its report";
  EXPECT_EQ(traced("GameMainJoinNewLevel 2"), 1) << "the restart is on level 2";
  openStore();
  // Index 1 is level 2, so the pass moved the player on by one level and not two.
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel", -1), 1);
}

TEST_F(AutoplayTest, WithoutARangeItPlaysTheRotationOfTheCatalogue) {
  // A content root whose catalogue holds the first two levels: everything else is the shipped one.
  const fs::path shipped = fs::path(VELMORA_SOURCE_DIR) / "resources";
  const fs::path root = dir / "resources";
  fs::create_directories(root);
  // Everything but levels.json is a link. The catalogue is left out because writing through a link
  // would change the shipped file.
  for (const fs::directory_entry& e : fs::directory_iterator(shipped))
    if (e.path().filename() != "levels.json") fs::create_directory_symlink(e.path(), root / e.path().filename());
  engine::Value catalogue = engine::ParseJson(ReadText(shipped / "levels.json"));
  engine::Value two = engine::Value::MakeArray();
  for (size_t i = 0; i < 2; ++i) two.push(catalogue.find("levels")->asArray()[i]);
  catalogue.set("levels", std::move(two));
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the game starts.
  std::ofstream(root / "levels.json") << engine::ToJson(catalogue);

  ASSERT_EQ(Run("--headless --autoplay --resources '" + root.string() + "' --data-dir " + Path("data") + " --console " +
                Path("console.log")),
            0)
      << out() << err();
  expectSolvedLines(1, 2);
  // The default range in the help must come from the catalogue in use, here two levels long.
  ASSERT_EQ(Run("--resources '" + root.string() + "' --help"), 0);
  EXPECT_NE(out().find("(default 1-2, the rotation)"), std::string::npos) << out();
}

TEST_F(AutoplayTest, TheLevelPlayedIsTheGamesAnswerWhateverTheLabelSays) {
  if (!fs::exists(fs::path(VELMORA_SOURCE_DIR) / "resources/Levels/Level00002.json")) GTEST_SKIP() << "no level 2 yet";
  // The shipped content, but a label that does not end in the level's number.
  const fs::path shipped = fs::path(VELMORA_SOURCE_DIR) / "resources";
  const fs::path root = dir / "resources";
  // Strings is a real directory with a link for each other file. Were it a link itself, the new
  // zh.json would land in the shipped resources.
  fs::create_directories(root / "Strings");
  for (const fs::directory_entry& e : fs::directory_iterator(shipped))
    if (e.path().filename() != "Strings") fs::create_directory_symlink(e.path(), root / e.path().filename());
  for (const fs::directory_entry& e : fs::directory_iterator(shipped / "Strings"))
    if (e.path().filename() != "zh.json") fs::create_symlink(e.path(), root / "Strings" / e.path().filename());
  std::string zh = ReadText(shipped / "Strings/zh.json");
  const std::string label = "\"main.level\": \"关卡 {0}\"";
  ASSERT_NE(zh.find(label), std::string::npos) << "the shipped label changed: change this test's copy with it";
  // The number now stands before the last character, so a level number read from the end of the
  // label would not be found.
  zh.replace(zh.find(label), label.size(), "\"main.level\": \"第 {0} 关\"");
  std::ofstream(root / "Strings/zh.json") << zh;

  ASSERT_EQ(Run("--headless --autoplay --levels 1-2 --language zh --resources '" + root.string() + "' --data-dir " +
                Path("data") + " --console " + Path("console.log")),
            0)
      << out() << err();
  expectSolvedLines(1, 2);
}

TEST_F(AutoplayTest, TheHelpGivesTheRotationOfTheShippedCatalogue) {
  ASSERT_EQ(Run("--help"), 0);
  EXPECT_NE(out().find("(default 1-" + std::to_string(LevelCount()) + ", the rotation)"), std::string::npos) << out();
}

TEST_F(AutoplayTest, ABadRangeOrAUsedDataDirectoryIsRefused) {
  // In turn: below the first level, reversed, not a number, no end, and no start.
  for (const char* range : {"0-3", "5-2", "a", "3-", "-4"}) {
    EXPECT_EQ(Run(std::string("--headless --autoplay --levels ") + range), 2) << range;
    EXPECT_NE(err().find("--levels needs A-B"), std::string::npos) << range << ": " << err();
  }
  EXPECT_EQ(Run("--headless --levels 1-3"), 2);
  EXPECT_NE(err().find("--levels goes with --autoplay"), std::string::npos) << err();
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "left-over") << "x";
  // One stray file is enough for the refusal. It exits with 1, where a faulty command line exits
  // with 2.
  EXPECT_EQ(Run("--headless --autoplay --levels 1 --data-dir " + Path("data")), 1);
  EXPECT_NE(err().find("needs a fresh data directory"), std::string::npos) << err();
}

}  // namespace
