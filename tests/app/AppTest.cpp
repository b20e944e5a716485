// The velmora executable run headless as a user would: scripts, trace, console, limits, exit codes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the built program as a separate process and judges it by its exit code, its captured output
// and the files it leaves. Each test writes its scripts and scenes into a scratch folder, calls
// Run, and then reads the results back through out, err or Read. Run always names a data folder,
// so the two tests that depend on where the program finds its folders build their own launch.
const std::string kBinary = VELMORA_BINARY_DIR "/app/velmora";

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  // A missing or empty file inserts nothing and marks the stream as failed, yet str() still gives
  // an empty string, so callers need no separate check.
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The unnamed stream closes with this statement, so the child process finds the whole file.
  std::ofstream(p, std::ios::binary) << text;
}

// A scratch folder per test: data, an empty resources root, scripts, outputs.
class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kBinary)) << kBinary << " is missing: build the velmora target";
    // The process id keeps test processes running side by side apart; within one process the
    // folder is cleared before each test.
    dir = fs::temp_directory_path() / ("velmora-app-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Only the resources folder is made. The data folder does not exist yet, unless a test puts
    // something in it.
    fs::create_directories(dir / "resources");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the binary with `args` (shell words); returns its exit code. stdout and stderr land in files.
  int Run(const std::string& args) {
    // Paths are quoted so that spaces in them survive the shell, while args stay unquoted and
    // split into words.
    std::string cmd = "'" + kBinary + "' --data-dir '" + (dir / "data").string() + "' " + args + " >'" +
                      (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    // system() returns a wait status, not an exit code; a shell that did not end normally gives
    // -1, which matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
  // Starts with a space, so it can be appended directly to other options.
  std::string Resources() const { return " --resources " + Path("resources"); }
  std::string out() const { return Read(dir / "out.txt"); }
  std::string err() const { return Read(dir / "err.txt"); }

  fs::path dir;
};

TEST_F(AppTest, ScriptRunsHeadlessAndTracesItsCommands) {
  Write(dir / "play.txt", "# a short run\nwait 0.5\nnetwork off\nquit\nframes 10\n");
  int code = Run("--headless --script " + Path("play.txt") + " --trace " + Path("trace.log") + " --console " +
                 Path("console.log") + Resources());
  EXPECT_EQ(code, 0) << err();
  // Each command is stamped with the time it begins: the wait at 0.000, the next two at 0.500. The
  // missing "frames 10" shows that quit stops the script.
  EXPECT_EQ(Read(dir / "trace.log"), "0.000 cmd wait 0.5\n0.500 cmd network off\n0.500 cmd quit\n");
  // The default scene may be absent: the run logs it and still exits with 0, unlike a scene named
  // by option.
  EXPECT_NE(Read(dir / "console.log").find("scene Scenes/Game not found"), std::string::npos);
}

TEST_F(AppTest, BadScriptLineFailsWithFileLineAndCommand) {
  Write(dir / "bad.txt", "frames 2\nframes many\n");
  EXPECT_EQ(Run("--headless --script " + Path("bad.txt") + Resources()), 1);
  EXPECT_NE(err().find((dir / "bad.txt").string() + ":2: frames: N is not a whole number: \"many\""), std::string::npos)
      << err();
}

TEST_F(AppTest, MissingScriptFails) {
  EXPECT_EQ(Run("--headless --script " + Path("none.txt") + Resources()), 1);
  EXPECT_NE(err().find("none.txt: cannot read the script"), std::string::npos) << err();
}

TEST_F(AppTest, SecondsLimitEndsAScriptSuccessfully) {
  Write(dir / "long.txt", "wait 100\n");
  // The 1 s limit cuts off the 100 s wait, and that counts as success; the note on stderr tells it
  // from a script that finished.
  EXPECT_EQ(Run("--headless --seconds 1 --script " + Path("long.txt") + Resources()), 0) << err();
  EXPECT_NE(err().find("script: frame limit reached at"), std::string::npos) << err();
}

TEST_F(AppTest, HeadlessWithoutScriptRunsASmokeRunAndExits) {
  EXPECT_EQ(Run("--headless" + Resources()), 0) << err();
  EXPECT_NE(err().find("running an empty world"), std::string::npos) << err();
}

// With or without a display (CI sets SDL's dummy driver), the frame limit ends the run.
TEST_F(AppTest, FramesLimitEndsARunInEitherBackend) { EXPECT_EQ(Run("--frames 3" + Resources()), 0) << err(); }

TEST_F(AppTest, AMissingResourcesFolderOrANamedSceneThatIsNotThereFailsWithALine) {
  EXPECT_EQ(Run("--headless --frames 2 --resources " + Path("nowhere")), 1);
  EXPECT_NE(err().find("--resources " + (dir / "nowhere").string() + ": no such folder"), std::string::npos) << err();
  // The folder exists this time, so the failure comes from the named scene alone.
  EXPECT_EQ(Run("--headless --frames 2 --scene Scenes/Nowhere" + Resources()), 1);
  EXPECT_NE(err().find("--scene Scenes/Nowhere: not found under " + (dir / "resources").string()), std::string::npos)
      << err();
}

TEST_F(AppTest, BrokenSceneIsNamed) {
  // The list of children is closed by the wrong bracket, so the file exists but cannot be parsed.
  Write(dir / "resources" / "Scenes" / "Game.json", "{ \"name\": \"Game\", \"children\": [ }");
  EXPECT_EQ(Run("--headless --frames 1" + Resources()), 1);
  EXPECT_NE(err().find("Game.json"), std::string::npos) << err();
}

TEST_F(AppTest, SceneLoadsAndRuns) {
  Write(dir / "resources" / "Scenes" / "Start.json", "{ \"name\": \"Start\", \"children\": [ { \"name\": \"A\" } ] }");
  EXPECT_EQ(Run("--headless --frames 2 --scene Scenes/Start" + Resources()), 0) << err();
  EXPECT_EQ(err().find("not found"), std::string::npos) << err();
}

// One faulty command line, as shell words, and a part of the message it must produce.
struct BadArgs {
  const char* args;
  const char* message;
};
void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.args; }

class AppBadArgs : public AppTest, public testing::WithParamInterface<BadArgs> {};

// The fault in one line and where the options are, not the whole usage over it.
TEST_P(AppBadArgs, ExitTwoWithOneLineAndAPointerToHelp) {
  // Exit code 2 marks a fault in the options, where a run that fails gives 1.
  EXPECT_EQ(Run(GetParam().args), 2);
  const std::string e = err();
  // rfind with position 0 matches only at the start, so nothing may be printed before the
  // program's name.
  EXPECT_EQ(e.rfind("velmora: ", 0), 0u) << e;
  EXPECT_NE(e.find(GetParam().message), std::string::npos) << e;
  EXPECT_NE(e.find("velmora --help"), std::string::npos) << e;
  EXPECT_EQ(e.find("usage: velmora"), std::string::npos) << e;
  // Two line ends: the fault itself and the pointer to the help.
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 2) << e;
}

// Some rows look like numbers but must be refused: inf and nan fail the "at least 0" rule, while
// 1e300 satisfies it and is stopped by the upper limit instead.
INSTANTIATE_TEST_SUITE_P(
    Table, AppBadArgs,
    testing::Values(BadArgs{"--fast", "unknown option --fast"}, BadArgs{"--script", "--script needs a value"},
                    BadArgs{"--frames ten", "--frames needs a number of at least 0, not \"ten\""},
                    BadArgs{"--frames 2.5", "--frames needs a whole number, not \"2.5\""},
                    BadArgs{"--seconds -1", "--seconds needs a number of at least 0"},
                    BadArgs{"--frames 1e300", "--frames takes at most 1e12 frames, not \"1e300\""},
                    BadArgs{"--frames inf", "--frames needs a number of at least 0, not \"inf\""},
                    BadArgs{"--seconds inf", "--seconds needs a number of at least 0, not \"inf\""},
                    BadArgs{"--seconds nan", "--seconds needs a number of at least 0, not \"nan\""},
                    BadArgs{"--seconds 1e300", "--seconds takes at most"},
                    BadArgs{"--size 1080", "--size needs WxH in pixels, each 16 to 8192 (1080x2340), not \"1080\""},
                    BadArgs{"--size 0x960", "not \"0x960\""}, BadArgs{"--size 640x-960", "not \"640x-960\""}));

TEST_F(AppTest, TheMonkeyOnAUsedDataFolderSaysSoInItsOwnName) {
  // Even an empty store file is enough for the folder to count as used.
  Write(dir / "data" / "prefs.sqlite", "");
  EXPECT_EQ(Run("--monkey 1 --seconds 1"), 1);
  EXPECT_NE(err().find("--monkey needs a fresh data directory"), std::string::npos) << err();
  EXPECT_EQ(err().find("--autoplay"), std::string::npos) << err();
}

// Stopped by a signal, a run of its own temporary data folder removes it, and still ends by that signal.
TEST_F(AppTest, AStopSignalRemovesTheTemporaryDataFolder) {
  const fs::path tmp = dir / "tmp";
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // Made anew for each signal, since the round ends by removing it.
    fs::create_directories(tmp);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Sends the program's temporary folder into the scratch folder, where the parent can watch
      // it appear and vanish.
      setenv("TMPDIR", tmp.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      // Started without a shell, so pid is the program itself and gets the signal directly. No
      // data folder is given, which makes it create its own, and 1e9 seconds keeps it from ending
      // first.
      execl(kBinary.c_str(), kBinary.c_str(), "--headless", "--monkey", "1", "--seconds", "1e9", nullptr);
      // Reached only when execl fails; _exit leaves at once, without running the test program's
      // exit handlers in the child.
      _exit(127);
    }
    bool made = false;
    // Polls every 10 ms for up to 500 rounds, about 5 s. The signal must not go out before the
    // folder exists, or there would be nothing to remove.
    for (int i = 0; i < 500 && !made; ++i) {
      made = !fs::is_empty(tmp);
      if (!made) usleep(10000);
    }
    EXPECT_TRUE(made) << "no temporary data folder";
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program that cleaned up and then exited normally would fail here: its parent must see
    // death by the same signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    // The message is evaluated only on failure, when the folder has an entry to name.
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
    fs::remove_all(tmp);
  }
}

TEST_F(AppTest, ScreenshotsAreOfTheSizeAsked) {
  Write(dir / "shot.txt", "screenshot " + (dir / "tall.png").string() + "\n");
  Write(dir / "resources" / "Scenes" / "Game.json", "{ \"name\": \"Game\" }");
  EXPECT_EQ(Run("--headless --size 540x1170 --script " + Path("shot.txt") + Resources()), 0) << err();
  std::string png = Read(dir / "tall.png");
  // Height ends at byte 24 of a PNG: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
  // then 4 each for width and height.
  ASSERT_GE(png.size(), 24u) << "a PNG was written";
  // Reads four bytes, highest first. The cast to uint8_t comes first because char may be signed:
  // 1170 is stored as 00 00 04 92, and a sign-extended 92 would spoil the sum 4 * 256 + 146.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 540u);
  EXPECT_EQ(be32(20), 1170u);
}

TEST_F(AppTest, HelpListsTheOptions) {
  EXPECT_EQ(Run("--help"), 0);
  for (const char* option : {"--headless", "--data-dir", "--resources", "--script", "--trace", "--console", "--scene",
                             "--frames", "--seconds", "--shots", "--size", "--version"})
    EXPECT_NE(out().find(option), std::string::npos) << option;
}

// The executable finds its content in the data folder beside it, as installed under a prefix, from any
// working directory: a copy of it in another tree uses that tree's (empty) content, not the source's.
TEST_F(AppTest, ACopyOfTheExecutableUsesTheDataFolderBesideIt) {
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "share" / "velmora" / "resources");
  fs::create_directories(dir / "elsewhere");
  std::error_code ec;
  // A hard link fails across file systems; the error code keeps that from throwing, and a copy is
  // made instead.
  fs::create_hard_link(kBinary, dir / "bin" / "velmora", ec);
  if (ec) fs::copy_file(kBinary, dir / "bin" / "velmora");
  // The variable is removed and no resources option is given, so only the program's own location
  // can lead it to its content. The working directory is a third, unrelated folder.
  std::string cmd = "cd " + Path("elsewhere") + " && env -u VELMORA_RESOURCES " + Path("bin/velmora") +
                    " --headless --frames 1 --data-dir " + Path("data") + " 2>" + Path("err.txt");
  // A raw status of 0 means a normal exit with code 0, so it needs no unpacking.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << err();
  EXPECT_NE(err().find("scene Scenes/Game not found under " + (dir / "share" / "velmora" / "resources").string()),
            std::string::npos)
      << err();
}

TEST_F(AppTest, VersionIsTheProjectsAndStartsNothing) {
  // The trace option is there as a probe: had a run begun, it would have left the file that is
  // looked for below.
  EXPECT_EQ(Run("--version --trace " + Path("trace.log")), 0) << err();
  EXPECT_EQ(out(), "velmora " VELMORA_VERSION "\n");
  EXPECT_EQ(err(), "");
  EXPECT_FALSE(fs::exists(dir / "trace.log")) << "no run began";
}

}  // namespace
