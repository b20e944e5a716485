// The monkey as a player runs it: a seed plays cleanly, the same seed plays the same game, a bad seed
// is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
const std::string kMonkeyBinary = VELMORA_BINARY_DIR "/app/velmora";

class MonkeyRunTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kMonkeyBinary)) << kMonkeyBinary << " is missing: build the velmora target";
    // The process id keeps test processes running side by side out of each other's files; what an
    // earlier process with the same id left behind is cleared first.
    dir = fs::temp_directory_path() / ("velmora-monkey-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Blocks until the game ends. The shell splits `args` into words, and its redirections empty
  // both files at the start, so each run replaces the output of the one before.
  int Run(const std::string& args) {
    std::string cmd = "'" + kMonkeyBinary + "' --resources '" VELMORA_SOURCE_DIR "/resources' " + args + " >'" +
                      (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
    // A shell that did not exit normally gives -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string read(const char* name) const {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(MonkeyRunTest, ASeedPlaysCleanlyAndTheSameSeedPlaysTheSameGame) {
  ASSERT_EQ(Run("--monkey 3 --seconds 90"), 0) << read("out.txt") << read("err.txt");
  // Copied now, because the second run overwrites out.txt.
  const std::string first = read("out.txt");
  EXPECT_NE(first.find("monkey: seed 3: 90 s of game time"), std::string::npos) << first;
  EXPECT_NE(first.find("no violation"), std::string::npos) << first;
  ASSERT_EQ(Run("--monkey 3 --seconds 90"), 0);
  // Byte for byte, so standard output must not carry anything that varies between runs, such as
  // real elapsed time.
  EXPECT_EQ(read("out.txt"), first);
}

TEST_F(MonkeyRunTest, ASeedThatIsNoWholeNumberIsRefused) {
  EXPECT_EQ(Run("--monkey seven"), 2);
  EXPECT_NE(read("err.txt").find("--monkey needs a whole number as its seed, not \"seven\""), std::string::npos);
  // The seed is valid here, so the refusal comes from adding --autoplay.
  EXPECT_EQ(Run("--monkey 1 --autoplay"), 2);
}

}  // namespace
