// Tests of the preference store: values, kinds, persistence, damaged files, a writer killed mid-set and
// a file that cannot be written.
#include "engine/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <vector>

#include "engine/Application.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;
using engine::Debug;
using engine::Prefs;
using velmora::test::FileSizeLimit;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    dataDir = root + "/data";
    engine::Application::SetPersistentDataPath(dataDir);
    Prefs::Close();
    Debug::SetQuiet(true);
    Debug::SetHook([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    Prefs::Close();
    Debug::SetHook(nullptr);
    Debug::SetQuiet(false);
    engine::Clock::UseReal();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string storePath() const { return dataDir + "/prefs.sqlite"; }
  std::vector<std::string> asideFiles() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dataDir)) {
      std::string n = e.path().filename().string();
      if (n.rfind("prefs.sqlite.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos &&
          n.find("-shm") == std::string::npos)
        out.push_back(e.path().string());
    }
    return out;
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root, dataDir;
  std::vector<std::string> log;
};

TEST_F(PrefsTest, OpensLazilyInTheDataDirectory) {
  EXPECT_EQ(Prefs::FilePath(), storePath());
  EXPECT_FALSE(fs::exists(storePath()));
  Prefs::SetInt("newplayer", 1);
  EXPECT_TRUE(fs::exists(storePath()));
  EXPECT_TRUE(log.empty());
}

TEST_F(PrefsTest, MissingKeysGiveTheDefault) {
  EXPECT_EQ(Prefs::GetInt("currentlevel"), 0);
  EXPECT_EQ(Prefs::GetInt("currentlevel", 7), 7);
  EXPECT_EQ(Prefs::GetString("brushlist"), "");
  EXPECT_EQ(Prefs::GetString("brushlist", "1,2"), "1,2");
  EXPECT_FALSE(Prefs::HasKey("currentlevel"));
}

TEST_F(PrefsTest, IntsRoundTripAndSurviveReopen) {
  const std::vector<std::pair<std::string, int>> cases = {{"zero", 0},      {"one", 1},       {"negative", -42},
                                                          {"max", INT_MAX}, {"min", INT_MIN}, {"中文键", 12345}};
  for (auto& [k, v] : cases) Prefs::SetInt(k, v);
  Prefs::Close();
  for (auto& [k, v] : cases) {
    EXPECT_TRUE(Prefs::HasKey(k)) << k;
    EXPECT_EQ(Prefs::GetInt(k, 99), v) << k;
  }
}

TEST_F(PrefsTest, StringsRoundTripAndSurviveReopen) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"ascii", "1|2|3"},
      {"chinese", "未找到实例"},
      {"nul inside", std::string("a\0b", 3)},
      {"long", std::string(100000, 'x')},
  };
  for (auto& [k, v] : cases) Prefs::SetString(k, v);
  Prefs::Close();
  for (auto& [k, v] : cases) {
    EXPECT_TRUE(Prefs::HasKey(k)) << k;
    EXPECT_EQ(Prefs::GetString(k, "default"), v) << k;
  }
}

TEST_F(PrefsTest, AReadOfTheOtherKindGivesTheDefault) {
  Prefs::SetString("leveljoin", "3");
  Prefs::SetInt("music_mute", 1);
  EXPECT_EQ(Prefs::GetInt("leveljoin", -1), -1);
  EXPECT_EQ(Prefs::GetString("music_mute", "none"), "none");
  EXPECT_TRUE(Prefs::HasKey("leveljoin"));
  Prefs::SetInt("leveljoin", 5);  // a set replaces the kind as well as the value
  EXPECT_EQ(Prefs::GetInt("leveljoin", -1), 5);
  EXPECT_EQ(Prefs::GetString("leveljoin", "none"), "none");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "two");
  Prefs::SetInt("c", 3);
  Prefs::DeleteKey("a");
  Prefs::DeleteKey("never-set");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("a", -1), -1);
  EXPECT_TRUE(Prefs::HasKey("b"));
  Prefs::Save();
  Prefs::Close();
  EXPECT_FALSE(Prefs::HasKey("a"));
  Prefs::DeleteAll();
  Prefs::Close();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  EXPECT_TRUE(log.empty());
}

TEST_F(PrefsTest, AnEmptyFileIsAFreshStoreNotDamage) {
  fs::create_directories(dataDir);
  std::ofstream(storePath()).close();
  EXPECT_EQ(Prefs::GetInt("currentlevel", 4), 4);
  Prefs::SetInt("currentlevel", 5);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("currentlevel"), 5);
  EXPECT_TRUE(asideFiles().empty());
  EXPECT_TRUE(log.empty());
}

struct Damage {
  const char* name;
  // Leaves a damaged store at `path`; `valid` is a store holding "currentlevel" = 9, made beforehand.
  std::function<void(const std::string& path, const std::string& valid)> make;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class PrefsDamageTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamageTest, DamagedStoreIsMovedAsideAndDefaultsRule) {
  Prefs::SetInt("currentlevel", 9);
  Prefs::Close();
  std::string valid = readFile(storePath());
  ASSERT_FALSE(valid.empty());
  fs::remove(storePath());
  GetParam().make(storePath(), valid);
  std::string damaged = readFile(storePath());
  // A fixed clock makes the name of the kept file known.
  engine::Clock::UseVirtual(std::chrono::system_clock::from_time_t(1700000000));

  EXPECT_EQ(Prefs::GetInt("currentlevel", -1), -1);

  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0], storePath() + ".corrupt-1700000000");
  EXPECT_EQ(readFile(aside[0]), damaged) << "the damaged file is kept as it was";
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(storePath()), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(aside[0]), std::string::npos) << log[0];

  // The fresh store works and lasts.
  Prefs::SetString("brushlist", "1");
  Prefs::Close();
  EXPECT_EQ(Prefs::GetString("brushlist"), "1");
  EXPECT_EQ(log.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefsDamageTest,
                         ::testing::Values(Damage{"junk",
                                                  [](const std::string& path, const std::string&) {
                                                    std::ofstream out(path, std::ios::binary);
                                                    std::mt19937 rng(1);
                                                    for (int i = 0; i < 8192; ++i) out.put(char(rng()));
                                                  }},
                                           Damage{"truncated",
                                                  [](const std::string& path, const std::string& valid) {
                                                    std::ofstream(path, std::ios::binary) << valid.substr(0, 200);
                                                  }},
                                           Damage{"scribbled pages",
                                                  [](const std::string& path, const std::string& valid) {
                                                    std::string bad = valid;
                                                    // Keep the 100-byte header so the file still claims to be a store; trash every page.
                                                    for (size_t i = 100; i < bad.size(); ++i)
                                                      bad[i] = char(0xA5 ^ (i * 31));
                                                    std::ofstream(path, std::ios::binary) << bad;
                                                  }},
                                           Damage{"foreign layout",
                                                  [](const std::string& path, const std::string& valid) {
                                                    // Renaming a column in the stored schema text leaves a sound database whose "prefs"
                                                    // table is not ours.
                                                    std::string bad = valid;
                                                    size_t at = bad.find("kind INTEGER");
                                                    ASSERT_NE(at, std::string::npos);
                                                    bad.replace(at, 4, "sort");
                                                    std::ofstream(path, std::ios::binary) << bad;
                                                  }}),
                         [](const ::testing::TestParamInfo<Damage>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

TEST_F(PrefsTest, SecondDamageInTheSameSecondGetsItsOwnName) {
  engine::Clock::UseVirtual(std::chrono::system_clock::from_time_t(1700000000));
  fs::create_directories(dataDir);
  for (int round = 0; round < 2; ++round) {
    Prefs::Close();
    std::ofstream(storePath(), std::ios::binary) << std::string(4096, char(0x5A));
    EXPECT_EQ(Prefs::GetInt("k", 3), 3);
  }
  EXPECT_EQ(asideFiles().size(), 2u);
  EXPECT_EQ(log.size(), 2u);
}

// The child sets "counter" = i and then "text" = payload(i), and reports i on the pipe once both
// returned. Whatever moment the kill lands on, the reopened store must hold a value the child wrote:
// everything it reported, plus at most the set in flight.
std::string payload(int i) {
  // Several pages long, so a torn write could not pass for a whole one.
  return "v" + std::to_string(i) + ":" + std::string(9000, char('a' + i % 26));
}

[[noreturn]] void writerChild(int fd) {
  int start = Prefs::GetInt("counter", -1) + 1;
  for (int i = start;; ++i) {
    Prefs::SetInt("counter", i);
    Prefs::SetString("text", payload(i));
    if (write(fd, &i, sizeof i) != sizeof i) _exit(3);
  }
}

TEST_F(PrefsTest, WriterKilledAtAnyMomentLeavesAWholeStore) {
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // What the store held when the round began; the child goes on from there.
  int startCounter = -1;
  std::string startText;
  bool sawProgress = false;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Prefs::Close();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writerChild(fds[1]);
    }
    close(fds[1]);
    // Even rounds wait for some finished sets; odd ones may land in the first open of the file.
    int wanted = round % 2 == 0 ? int(rng() % 20) + 1 : 0;
    int got = 0, v = 0, reported = startCounter;
    while (got < wanted && read(fds[0], &v, sizeof v) == sizeof v) {
      reported = v;
      ++got;
    }
    usleep(useconds_t(rng() % 3000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;
    while (read(fds[0], &v, sizeof v) == sizeof v) reported = v;
    close(fds[0]);

    int counter = Prefs::GetInt("counter", -1);
    std::string text = Prefs::GetString("text", "");
    // Everything reported is there, plus at most the set in flight.
    EXPECT_TRUE(counter == reported || counter == reported + 1)
        << "counter " << counter << " after report " << reported;
    // The text is set after the counter, so it is that counter's or the one before, whole.
    bool textOk = counter == startCounter       ? text == startText
                  : counter == startCounter + 1 ? (text == startText || text == payload(counter))
                                                : (text == payload(counter - 1) || text == payload(counter));
    EXPECT_TRUE(textOk) << "text " << text.substr(0, 16) << "… (" << text.size() << " bytes) with counter " << counter
                        << ", round began at " << startCounter;
    if (counter > 0) sawProgress = true;
    startCounter = counter;
    startText = text;
    Prefs::Close();
  }
  EXPECT_TRUE(sawProgress);
  EXPECT_TRUE(asideFiles().empty()) << "a kill must never make the store look damaged";
  EXPECT_TRUE(log.empty()) << log.front();
}

// A sync is slow on a phone's flash: a set that would leave the store as it is makes no write (and no
// sync); a batch of such sets commits nothing. A batch that changes one key still writes all its sets
// in their order.
TEST_F(PrefsTest, StoringWhatIsStoredWritesNothing) {
  Prefs::SetInt("level", 3);
  Prefs::SetString("name", "x");
  int writes = 0;
  engine::Application::SetStorageWrittenHook([&] { ++writes; });
  struct Case {
    const char* name;
    std::function<void()> set;
    int writes;
  };
  const Case cases[] = {
      {"the same int", [] { Prefs::SetInt("level", 3); }, 0},
      {"the same text", [] { Prefs::SetString("name", "x"); }, 0},
      {"a key that is not there deleted", [] { Prefs::DeleteKey("none"); }, 0},
      {"an int as a text", [] { Prefs::SetString("level", "3"); }, 1},
      {"a batch of the same values",
       [] {
         Prefs::Batch together;
         Prefs::SetString("level", "3");
         Prefs::SetString("name", "x");
       },
       0},
      {"a batch with one new value",
       [] {
         Prefs::Batch together;
         Prefs::SetString("level", "3");
         Prefs::SetString("name", "y");
       },
       1},
  };
  for (const Case& c : cases) {
    writes = 0;
    c.set();
    EXPECT_EQ(writes, c.writes) << c.name;
  }
  engine::Application::SetStorageWrittenHook(nullptr);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetString("level"), "3");
  EXPECT_EQ(Prefs::GetString("name"), "y");
}

TEST_F(PrefsTest, ALazySetIsReadAtOnceAndKeptWithTheNextSet) {
  int writes = 0;
  engine::Application::SetStorageWrittenHook([&] { ++writes; });
  Prefs::SetIntLazily("newplayer", 1);
  EXPECT_EQ(writes, 0) << "nothing to sync for";
  EXPECT_EQ(Prefs::GetInt("newplayer"), 1);
  Prefs::SetString("leveljoin", "1");
  EXPECT_EQ(writes, 1);
  engine::Application::SetStorageWrittenHook(nullptr);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("newplayer"), 1);
  EXPECT_EQ(Prefs::GetString("leveljoin"), "1");
  EXPECT_TRUE(log.empty()) << log.front();
}

/// A change of each kind, made while the file can take none.
struct Change {
  const char* name;
  std::function<void()> make;
  std::function<void()> check;  // what every read shows after it
};

const Change kChanges[] = {
    {"an int", [] { Prefs::SetInt("currentlevel", 12); }, [] { EXPECT_EQ(Prefs::GetInt("currentlevel"), 12); }},
    {"a text", [] { Prefs::SetString("leveljoin", "1|2|3"); },
     [] { EXPECT_EQ(Prefs::GetString("leveljoin"), "1|2|3"); }},
    {"a deletion", [] { Prefs::DeleteKey("privacyconsent"); }, [] { EXPECT_FALSE(Prefs::HasKey("privacyconsent")); }},
    {"a batch",
     [] {
       Prefs::Batch together;
       Prefs::SetInt("currentlevel", 13);
       Prefs::SetString("leveljoin", "9");
       together.Commit();
     },
     [] {
       EXPECT_EQ(Prefs::GetInt("currentlevel"), 13);
       EXPECT_EQ(Prefs::GetString("leveljoin"), "9");
     }},
};

class PrefsFullDiskTest : public PrefsTest {
 protected:
  // A returning player's store, closed, so the next start must make its journal anew.
  void SaveAPlayer() {
    Prefs::SetInt("currentlevel", 7);
    Prefs::SetInt("privacyconsent", 1);
    Prefs::SetString("leveljoin", "1|2");
    Prefs::Close();
    ASSERT_FALSE(fs::exists(storePath() + "-wal"));
    saved = readFile(storePath());
  }
  void ExpectThePlayer(int level = 7) {
    EXPECT_EQ(Prefs::GetInt("currentlevel"), level);
    EXPECT_EQ(Prefs::GetInt("privacyconsent"), 1);
  }
  int Errors() const {
    int n = 0;
    for (auto& line : log) n += line.find("error") != std::string::npos || line.find("cannot") != std::string::npos;
    return n;
  }
  std::string saved;
};

TEST_F(PrefsFullDiskTest, AStoreWhoseJournalHasNoRoomIsReadAsItIs) {
  SaveAPlayer();
  // Less room than the store's shared-memory file needs: it cannot be opened for writing.
  FileSizeLimit full(16 * 1024);
  ExpectThePlayer();
  EXPECT_EQ(Prefs::GetString("leveljoin"), "1|2");
  EXPECT_FALSE(Prefs::Writable());
  EXPECT_EQ(Errors(), 1) << "one line says so";
  Prefs::Close();
  EXPECT_EQ(readFile(storePath()), saved) << "the file is as it was";
}

TEST_F(PrefsFullDiskTest, ValuesStillInTheJournalOfAnEndedRunAreReadToo) {
  // A game that ends without closing the store (a phone ends it in the background) leaves its last
  // values in the journal, not in the file.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Prefs::SetInt("currentlevel", 7);
    Prefs::SetInt("privacyconsent", 1);
    _exit(0);
  }
  waitpid(pid, nullptr, 0);
  ASSERT_GT(fs::file_size(storePath() + "-wal"), 0u);
  for (bool indexFile : {true, false}) {
    SCOPED_TRACE(indexFile ? "with the journal's index file" : "without it (removed after a crash)");
    if (!indexFile) fs::remove(storePath() + "-shm");
    FileSizeLimit full(16 * 1024);
    ExpectThePlayer();
    EXPECT_FALSE(Prefs::Writable());
    Prefs::Close();
  }
}

TEST_F(PrefsFullDiskTest, AChangeTheFileCannotTakeIsPassedOnKeptAndWrittenWhenThereIsRoom) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.name);
    SaveAPlayer();
    FileSizeLimit full(16 * 1024);
    log.clear();
    EXPECT_THROW(c.make(), engine::PrefsError);
    c.check();
    EXPECT_GE(Prefs::Unsaved(), 1u);
    EXPECT_THROW(Prefs::Save(), engine::PrefsError) << "still no room";
    EXPECT_EQ(Errors(), 1) << "one line for the store, not one per change";

    full.Lift();
    Prefs::SetInt("music_mute", 1);  // the next change writes what waited with it
    EXPECT_TRUE(Prefs::Writable());
    EXPECT_EQ(Prefs::Unsaved(), 0u);
    Prefs::Close();
    c.check();
    EXPECT_EQ(Prefs::GetInt("music_mute"), 1);
    if (std::string(c.name) != "a deletion") {
      EXPECT_EQ(Prefs::GetInt("privacyconsent"), 1);
    }
    Prefs::DeleteAll();
    Prefs::Close();
  }
}

TEST_F(PrefsFullDiskTest, AWriteThatFailsInTheMiddleOfARunKeepsEverythingSeen) {
  Prefs::SetInt("currentlevel", 7);
  Prefs::SetInt("privacyconsent", 1);
  {
    // The disk fills up while the game runs: the journal cannot grow.
    FileSizeLimit full(0);
    EXPECT_THROW(Prefs::SetInt("currentlevel", 8), engine::PrefsError);
    ExpectThePlayer(8);
    // A batch in a store that cannot be written fails when it is committed, not at each set.
    Prefs::Batch together;
    Prefs::SetInt("solvedlevel", 8);
    EXPECT_THROW(together.Commit(), engine::PrefsError);
    EXPECT_EQ(Prefs::GetInt("solvedlevel"), 8);
  }
  Prefs::Save();
  EXPECT_EQ(Prefs::Unsaved(), 0u);
  Prefs::Close();
  ExpectThePlayer(8);
  EXPECT_EQ(Prefs::GetInt("solvedlevel"), 8);
}

TEST_F(PrefsFullDiskTest, WhatCannotBeWrittenByTheEndIsSaidOnce) {
  SaveAPlayer();
  FileSizeLimit full(16 * 1024);
  EXPECT_THROW(Prefs::SetInt("currentlevel", 9), engine::PrefsError);
  log.clear();
  Prefs::Close();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("1 change(s) of this run could not be written"), std::string::npos) << log[0];
  full.Lift();
  ExpectThePlayer(7);
}

TEST_F(PrefsTest, AnIntBeyondAnIntsRangeReadsAsTheNearestWithAWarning) {
  Prefs::SetInt("currentlevel", 1);
  Prefs::Close();
  struct Case {
    const char* stored;
    int read;
  };
  for (const Case c : {Case{"99999999999", INT_MAX}, Case{"-99999999999", INT_MIN}, Case{"2147483647", INT_MAX}}) {
    log.clear();
    {
      // Another program's write: SQLite keeps any 64-bit integer.
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
      const std::string sql = std::string("UPDATE prefs SET value = ") + c.stored + " WHERE key = 'currentlevel'";
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    EXPECT_EQ(Prefs::GetInt("currentlevel"), c.read) << c.stored;
    const bool beyond = std::string(c.stored) != "2147483647";
    EXPECT_EQ(!log.empty(), beyond) << c.stored;
    if (beyond) {
      EXPECT_NE(log[0].find("\"currentlevel\" holds " + std::string(c.stored)), std::string::npos) << log[0];
    }
    Prefs::Close();
  }
}

}  // namespace

// The page syncs its in-memory files to IndexedDB on this hook, so every committed change must call it
// and a read must not.
TEST_F(PrefsTest, EveryCommittedChangeTellsThePlatformThatStorageWasWritten) {
  int writes = 0;
  engine::Application::SetStorageWrittenHook([&] { ++writes; });
  Prefs::SetInt("level", 3);
  Prefs::SetString("name", "x");
  Prefs::DeleteKey("name");
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(Prefs::GetInt("level"), 3);
  EXPECT_FALSE(Prefs::HasKey("name"));
  EXPECT_EQ(writes, 3);
  engine::Application::SetStorageWrittenHook(nullptr);
}

// A batch is one write: a kill inside it keeps none of its sets (and every set before it), and the
// platform hears of the write once, when the outermost batch ends.
TEST_F(PrefsTest, ABatchOfSetsIsKeptWholeOrNotAtAll) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    Prefs::SetInt("before", 1);
    Prefs::Batch batch;
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", payload(1));
    char done = 1;
    if (write(fds[1], &done, 1) != 1) _exit(3);
    pause();
    _exit(0);
  }
  close(fds[1]);
  char done = 0;
  ASSERT_EQ(read(fds[0], &done, 1), 1);
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("before", 0), 1);
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("b"));

  int writes = 0;
  engine::Application::SetStorageWrittenHook([&] { ++writes; });
  {
    Prefs::Batch outer;
    Prefs::SetInt("a", 2);
    {
      Prefs::Batch inner;
      Prefs::SetString("b", "x");
      Prefs::DeleteKey("before");
    }
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Prefs::GetInt("a"), 2);  // the batch reads its own sets
  }
  EXPECT_EQ(writes, 1);
  engine::Application::SetStorageWrittenHook(nullptr);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  EXPECT_EQ(Prefs::GetString("b"), "x");
  EXPECT_FALSE(Prefs::HasKey("before"));
  EXPECT_TRUE(log.empty()) << log.front();
}

// A new store is made aside and renamed into place; a kill while it was being made leaves the aside
// files, which the next start replaces without a word.
TEST_F(PrefsTest, WhatAKilledFirstStartLeftAsideIsReplaced) {
  fs::create_directories(dataDir);
  std::ofstream(storePath() + ".new", std::ios::binary) << std::string(3000, char(0x5A));
  std::ofstream(storePath() + ".new-wal", std::ios::binary) << std::string(500, char(0x33));
  Prefs::SetInt("a", 1);
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_TRUE(fs::exists(storePath() + "-wal")) << "the store keeps its journal beside it (WAL)";
  EXPECT_FALSE(fs::exists(storePath() + ".new"));
  EXPECT_FALSE(fs::exists(storePath() + ".new-wal"));
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_TRUE(asideFiles().empty());
  EXPECT_TRUE(log.empty()) << log.front();
}
