// Tests of the application services: data directory, reachability, requests, screen, clock, console.
#include "engine/Application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Checks the process-wide services (data path, reachability, version, quit flag, screen, clock,
// console) through their static functions. The fixture gives each test a fresh temporary directory
// and a hook that gathers console lines in a list, and afterwards resets the hook, console file,
// data path and clock. Those services keep their state between tests, so a test that changes the
// version, quit flag, screen or environment has to put it back itself. The hook locks the list
// because one test logs from several threads at once.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-app-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so it needs the string's own
    // writable buffer.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    Debug::SetQuiet(true);
    Debug::SetHook([this](const std::string& line) {
      std::lock_guard lock(logMutex);
      log.push_back(line);
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it has to be gone before the fixture is
    // destroyed. The console file may lie under root, so it is let go before the directory is
    // removed.
    Debug::SetHook(nullptr);
    Debug::SetFile("");
    Debug::SetQuiet(false);
    Application::SetPersistentDataPath("");
    Clock::UseReal();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string root;
  std::mutex logMutex;
  std::vector<std::string> log;
};

// Runs first in a shared process: the default is read only while nothing has set it.
TEST_F(ApplicationTest, ReachabilityFollowsTheNetworkSwitchUntilSet) {
  const char* before = std::getenv("VELMORA_NETWORK");
  // Copied at once, because setenv and unsetenv below may invalidate the pointer getenv returned.
  std::string saved = before ? before : "";
  unsetenv("VELMORA_NETWORK");
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  setenv("VELMORA_NETWORK", "on", 1);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  setenv("VELMORA_NETWORK", "off", 1);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  // The switch still says "off" here, so this shows that a value set by code wins over the
  // environment.
  Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  if (before) setenv("VELMORA_NETWORK", saved.c_str(), 1);
  else unsetenv("VELMORA_NETWORK");
}

TEST_F(ApplicationTest, DataDirectoryGivenIsCreatedOnFirstUse) {
  std::string dir = root + "/a/b/c";
  Application::SetPersistentDataPath(dir);
  // Setting the path touches nothing on disk. Reading it creates the directory, including the
  // missing parents a and b.
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(Application::persistentDataPath(), dir);
  EXPECT_TRUE(fs::is_directory(dir));
  // A second directory later (a test pointing elsewhere) is created as well.
  Application::SetPersistentDataPath(root + "/other");
  EXPECT_EQ(Application::persistentDataPath(), root + "/other");
  EXPECT_TRUE(fs::is_directory(root + "/other"));
}

TEST_F(ApplicationTest, DefaultDataDirectoryFromTheEnvironment) {
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  // Kept apart from the copied value, since an unset variable and an empty one both give an empty
  // string but are restored differently.
  bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
  struct Case {
    const char* xdg;  // nullptr: unset
    std::string expected;
  };
  // "XDG" is only a marker for a directory under root. The loop swaps it for the real path, which
  // is known only at run time.
  const std::vector<Case> cases = {
      {"", root + "/home/.local/share/velmora"},  // empty counts as unset
      {nullptr, root + "/home/.local/share/velmora"},
      {"XDG", root + "/xdg/velmora"},
  };
  setenv("HOME", (root + "/home").c_str(), 1);
  for (const Case& c : cases) {
    if (!c.xdg) unsetenv("XDG_DATA_HOME");
    else if (std::string(c.xdg) == "XDG") setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    else setenv("XDG_DATA_HOME", c.xdg, 1);
    // An empty path drops the directory found for the previous case, so the next read works it out
    // from the environment again.
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::persistentDataPath(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
  setenv("HOME", home.c_str(), 1);
  if (hadXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

TEST_F(ApplicationTest, AnUncreatableDataDirectoryIsReported) {
  // A plain file where a parent directory is needed makes creation fail whatever rights the user
  // running the test has.
  std::ofstream(root + "/file").close();
  Application::SetPersistentDataPath(root + "/file/sub");
  // The path is still returned as given. The failure shows only as a single console line that
  // names it.
  EXPECT_EQ(Application::persistentDataPath(), root + "/file/sub");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(root + "/file/sub"), std::string::npos) << log[0];
}

TEST_F(ApplicationTest, VersionPlatformAndQuit) {
  EXPECT_EQ(Application::version(), "1.0.0");
  Application::SetVersion("1.2.3");
  EXPECT_EQ(Application::version(), "1.2.3");
  // The version outlives the test, and the first check above relies on finding 1.0.0.
  Application::SetVersion("1.0.0");
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isMobilePlatform());
  EXPECT_FALSE(Application::isQuitting());
  Application::Quit();
  EXPECT_TRUE(Application::isQuitting());
  Application::ResetQuit();
  EXPECT_FALSE(Application::isQuitting());
}

TEST_F(ApplicationTest, PermissionsAndVibrationAreLogged) {
  Application::RequestPermission("android.permission.READ_PHONE_STATE");
  Application::Vibrate();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "permission requested: android.permission.READ_PHONE_STATE (granted on desktop)");
  EXPECT_NE(log[1].find("vibrate"), std::string::npos);
}

TEST_F(ApplicationTest, ScreenSizeAndSafeArea) {
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 960);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 640, 960}));
  Screen::SetSize(1080, 2340);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2340})) << "unset, the safe area is the whole screen";
  Screen::SetSafeArea(Rect{0, 60, 1080, 2200});
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 60, 1080, 2200}));
  // Also brings back the size the first checks expect. The safe area is now larger than the
  // screen, which shows it is not clipped to it.
  Screen::SetSize(640, 960);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 60, 1080, 2200})) << "a set notch stays until reset";
  Screen::ResetSafeArea();
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 640, 960}));
  EXPECT_GT(Screen::dpi(), 0);
}

TEST_F(ApplicationTest, VirtualClockStartsFixedAndMovesOnlyByAdvance) {
  // 2024-03-01 08:30:00 UTC
  auto start = std::chrono::system_clock::from_time_t(1709281800);
  Clock::UseVirtual(start);
  EXPECT_TRUE(Clock::isVirtual());
  EXPECT_EQ(Clock::Now(), start);
  EXPECT_EQ(Clock::UnixSeconds(), 1709281800);
  EXPECT_EQ(Clock::TimeOfDay(), "08:30:00.000");
  Clock::Advance(1.25);
  Clock::Advance(1.0 / 60);
  // 1.25 s and 1/60 s make 1.26667 s. The milliseconds are cut off, not rounded, so this reads
  // .266 and not .267.
  EXPECT_EQ(Clock::TimeOfDay(), "08:30:01.266");
  Clock::Advance(3600 * 16);
  EXPECT_EQ(Clock::TimeOfDay(), "00:30:01.266") << "wraps past midnight";
  Clock::Advance(-5);
  EXPECT_EQ(Clock::UnixSeconds(), 1709281800 + 1 + 3600 * 16) << "time never runs backwards";
  Clock::Advance(std::nan(""));
  EXPECT_EQ(Clock::UnixSeconds(), 1709281800 + 1 + 3600 * 16) << "not a number is no time";
  // A clock counting nanoseconds in 64 bits ends about 9.22e9 s after 1970, so 9.3e9 lies just
  // past the end and the others far past it. Each must stop at the maximum instead of wrapping
  // round.
  for (double huge : {1e92, 9.3e9, std::numeric_limits<double>::infinity()}) {
    Clock::Advance(huge);
    EXPECT_EQ(Clock::Now(), Clock::time_point::max()) << huge << " s stops the clock at its end";
    Clock::UseVirtual(start);
  }
  Clock::UseReal();
  EXPECT_FALSE(Clock::isVirtual());
  EXPECT_GT(Clock::UnixSeconds(), 1709281800);
  Clock::Advance(100);  // ignored on the real clock
  // Had the 100 s counted, the clock would be about 100 s ahead of the system. The 50 s margin
  // tells that apart from the time the test itself takes.
  EXPECT_LT(
      Clock::UnixSeconds(),
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
          50);
}

TEST_F(ApplicationTest, RealTimeOfDayHasItsShape) {
  std::string t = Clock::TimeOfDay();
  // HH:MM:SS.mmm is 12 characters, with the separators at 2, 5 and 8.
  ASSERT_EQ(t.size(), 12u) << t;
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  EXPECT_EQ(t[8], '.');
}

TEST_F(ApplicationTest, ConsoleFileTakesEveryLevelWithItsMark) {
  std::string path = root + "/console.txt";
  Debug::SetFile(path);
  Debug::Log("plain line");
  Debug::LogWarning("careful");
  Debug::LogError("broken");
  // The file is let go before it is read, so that all three lines are in it.
  Debug::SetFile("");
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"plain line", "warning: careful", "error: broken"}));
  EXPECT_EQ(log, (std::vector<std::string>{"plain line", "careful", "broken"})) << "the hook sees the bare text";
}

TEST_F(ApplicationTest, ConsoleFileThatCannotOpenFallsBackWithAnError) {
  Debug::SetFile(root + "/missing-dir/console.txt");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(root + "/missing-dir/console.txt"), std::string::npos);
}

TEST_F(ApplicationTest, HookMayLogAgainAndIsRemovable) {
  int echoes = 0;
  Debug::SetHook([&](const std::string& line) {
    // Only "first" logs again, which ends the recursion: the inner call for "echo" counts one and
    // the outer call the other. A plain mutex held while the hook runs would deadlock here.
    if (line == "first") Debug::Log("echo");
    ++echoes;
  });
  Debug::Log("first");
  EXPECT_EQ(echoes, 2);
  Debug::SetHook(nullptr);
  Debug::Log("unheard");
  EXPECT_EQ(echoes, 2);
}

TEST_F(ApplicationTest, ConsoleLinesFromManyThreadsStayWhole) {
  std::string path = root + "/console.txt";
  Debug::SetFile(path);
  const int threads = 4, each = 300;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([t] {
      // t is captured by value because the loop goes on changing it. The closing "end" shows
      // whether a line was cut short.
      for (int i = 0; i < each; ++i) Debug::Log("thread " + std::to_string(t) + " line " + std::to_string(i) + " end");
    });
  for (auto& th : pool) th.join();
  Debug::SetFile("");
  EXPECT_EQ(log.size(), size_t(threads * each));
  std::ifstream in(path);
  int count = 0;
  std::vector<int> next(threads, 0);
  for (std::string l; std::getline(in, l); ++count) {
    int t = -1, i = -1;
    char tail[8] = {};
    ASSERT_EQ(std::sscanf(l.c_str(), "thread %d line %d %3s", &t, &i, tail), 3) << l;
    ASSERT_STREQ(tail, "end");
    // Guards the index into next below. A failed ASSERT leaves the test at once.
    ASSERT_TRUE(t >= 0 && t < threads);
    // Lines of different threads may mix in any order, but next[t] expects those of thread t to
    // count 0, 1, 2 up to 299.
    EXPECT_EQ(i, next[t]++) << "each thread's lines keep their order";
  }
  EXPECT_EQ(count, threads * each);
}

}  // namespace
