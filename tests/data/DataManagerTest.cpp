// Tests of the progress store: first run, load rules, list encoding, saves, pass counter, log queue.
#include "data/DataManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Prefs;
using Velmora::DataManager;
using Velmora::Singleton;

namespace {

// The store, the singleton, the log hook and the clock are shared by the whole process, so each
// test gets its own directory, and TearDown puts the rest back for the next one.
class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer, and
    // root is copied from it afterwards.
    std::string tmpl = (fs::temp_directory_path() / "velmora-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    engine::Application::SetPersistentDataPath(root);
    Prefs::Close();
    engine::Debug::SetQuiet(true);
    // The hook holds `this`, so it has to be taken out before the fixture is destroyed.
    engine::Debug::SetHook([this](const std::string& line) { log.push_back(line); });
  }
  // The order matters: the manager closes while the store can still be reached, and the store
  // closes before its directory is deleted.
  void TearDown() override {
    // Instance() would build and load a manager just to close it, so a test that never asked for
    // one skips this.
    if (made) Singleton<DataManager>::Instance()->Close();
    Prefs::Close();
    engine::Debug::SetHook(nullptr);
    engine::Debug::SetQuiet(false);
    // The time stamp test leaves the clock virtual.
    engine::Clock::UseReal();
    // With an error code remove_all does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // The first call builds the manager, which loads from the store as it is built. A test must
  // therefore write its starting preferences before calling this.
  DataManager* dm() {
    made = true;
    return Singleton<DataManager>::Instance();
  }
  /// A fresh instance reading what the store holds now.
  DataManager* reopen() {
    // Closing the old instance makes Instance() build another, so pointers taken earlier still
    // refer to the closed one.
    if (made) Singleton<DataManager>::Instance()->Close();
    return dm();
  }
  // Looks for part of a line among those caught since SetUp, or since the test last cleared `log`.
  bool logged(const std::string& part) const {
    for (auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  /// Keys in the order they were last written (the store replaces a row on every set).
  std::vector<std::string> writeOrder() {
    std::string path = Prefs::FilePath();
    // The file is read through a connection of its own, so the store lets go of it first. The next
    // Prefs call opens it again.
    Prefs::Close();
    sqlite3* db = nullptr;
    std::vector<std::string> keys;
    // Read-only without the create flag: a missing file is an error and gives an empty list, where
    // a plain open would make a new database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* q = nullptr;
      // A replaced row is deleted and inserted again under a rowid above those left, so ascending
      // rowids give the order of the last writes.
      sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY rowid", -1, &q, nullptr);
      // If the prepare failed, q is null: the loop is skipped and the finalize below does nothing.
      while (q && sqlite3_step(q) == SQLITE_ROW)
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
      sqlite3_finalize(q);
    }
    // SQLite usually hands out a handle even when the open fails, so the close stands outside the
    // branch.
    sqlite3_close(db);
    return keys;
  }

  std::string root;
  std::vector<std::string> log;
  // Set by dm(). A test that closes the manager itself clears it.
  bool made = false;
};

using Ints = std::vector<int32_t>;

TEST_F(DataManagerTest, AFirstRunStartsANewPlayerWithDefaults) {
  DataManager* d = dm();
  EXPECT_TRUE(d->isNewPlayer);
  // The load itself writes the flag, with no save asked for. The fallback of -1 tells a missing
  // key from a stored 0.
  EXPECT_EQ(Prefs::GetInt("newplayer", -1), 1);
  EXPECT_EQ(d->CurrentLevel(), 0);
  EXPECT_EQ(d->maxLevel, 2);
  EXPECT_EQ(d->playerData.arrLevelJoin, Ints{});
  // Brushes and colours start with the one id 0, while a new player's level list starts empty.
  EXPECT_EQ(d->playerData.arrBrushID, Ints{0});
  EXPECT_EQ(d->playerData.arrColorID, Ints{0});
  EXPECT_FALSE(d->playerData.registerTackingIO);
  EXPECT_FALSE(d->playerData.registerTalkingData);
  EXPECT_FALSE(d->isShowAD);
  EXPECT_EQ(d->levelDataByUnity, nullptr);
  EXPECT_TRUE(d->levelData.levels.empty());
  EXPECT_EQ(d->gameDataLib.arrBrushID, (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(d->gameDataLib.arrColorID, (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_STREQ(d->name(), "DataManager");
  // Each list key that is missing leaves its own line in the log.
  for (const char* key : {"brushlist", "colorlist", "leveljoin"})
    EXPECT_TRUE(logged(std::string("没有找到key：") + key)) << key;
}

TEST_F(DataManagerTest, AReturningPlayerGetsTheSavedRecord) {
  Prefs::SetInt("newplayer", 0);
  Prefs::SetInt("currentlevel", 17);
  Prefs::SetInt("currentbrushid", 3);
  Prefs::SetInt("currentcolorid", 4);
  Prefs::SetInt("registertackingio", 5);  // any non-zero value reads as true
  Prefs::SetInt("registertalkingdata", 0);
  Prefs::SetString("brushlist", "2|3");
  // A stored empty text still counts as one unreadable part, so the list loads as {0} and not as
  // empty.
  Prefs::SetString("colorlist", "");
  Prefs::SetString("leveljoin", "1|2|x");
  DataManager* d = dm();
  EXPECT_FALSE(d->isNewPlayer);
  EXPECT_EQ(d->CurrentLevel(), 17);
  EXPECT_EQ(d->playerData.BrushID, 3);
  EXPECT_EQ(d->playerData.ColorID, 4);
  EXPECT_TRUE(d->playerData.registerTackingIO);
  EXPECT_FALSE(d->playerData.registerTalkingData);
  EXPECT_EQ(d->playerData.arrBrushID, (Ints{2, 3}));
  EXPECT_EQ(d->playerData.arrColorID, Ints{0});
  EXPECT_EQ(d->playerData.arrLevelJoin, (Ints{1, 2, 0}));
}

// An index runs from 0 to INT32_MAX - 1, so that the level number, index + 1, still fits in an
// int32. A saved INT32_MAX loads as INT32_MAX - 1 and shows as level INT32_MAX.
TEST_F(DataManagerTest, ASavedLevelIndexThatCannotBeRightIsPutRightAndSavedBack) {
  struct Case {
    int32_t saved, loaded, number;
  };
  for (const Case& c : {Case{-1, 0, 1}, Case{INT32_MIN, 0, 1}, Case{INT32_MAX, INT32_MAX - 1, INT32_MAX},
                        Case{INT32_MAX - 1, INT32_MAX - 1, INT32_MAX}, Case{5, 5, 6}}) {
    log.clear();
    Prefs::SetInt("newplayer", 0);
    // From the second round on, the previous manager is still open here and reopen() closes it
    // afterwards. Close must not save its own level, or it would overwrite this value.
    Prefs::SetInt("currentlevel", c.saved);
    DataManager* d = reopen();
    EXPECT_EQ(d->CurrentLevel(), c.loaded) << c.saved;
    EXPECT_EQ(d->LevelNumber(), c.number) << c.saved;
    EXPECT_EQ(Prefs::GetInt("currentlevel", 7), c.loaded) << "saved back right, " << c.saved;
    // The warning is expected exactly when the load changed the value: for -1, but not for 5.
    EXPECT_EQ(logged("saved currentlevel " + std::to_string(c.saved) + " cannot be a level"), c.saved != c.loaded);
  }
  DataManager* d = dm();
  d->SetPlayerCurrentLevel(DataManager::kMaxLevelIndex);
  // The number of a level is the index of the next one, so passing LevelNumber() moves on by one.
  // At the top that asks for INT32_MAX, which is brought back to the last index.
  d->SetPlayerCurrentLevel(d->LevelNumber());
  EXPECT_EQ(d->CurrentLevel(), DataManager::kMaxLevelIndex) << "the next level of the last one stays in range";
  d->SetCurrentLevel(-3);
  EXPECT_EQ(d->CurrentLevel(), 0);
}

// The index is the current level modulo maxLevel: level 5 with a maximum of 2 gives 1, while its
// number stays 6. A maximum of zero or less has nothing to wrap by, so level 7 stays 7.
TEST_F(DataManagerTest, TheLevelIndexWrapsByTheRotationAndTheNumberDoesNot) {
  struct Case {
    int32_t level, max, index, number;
  };
  DataManager* d = dm();
  for (Case c :
       {Case{0, 30, 0, 1}, Case{29, 30, 29, 30}, Case{30, 30, 0, 31}, Case{5, 2, 1, 6}, Case{7, 0, 7, 8},
        Case{7, -1, 7, 8}, Case{DataManager::kMaxLevelIndex, 30, DataManager::kMaxLevelIndex % 30, INT32_MAX}}) {
    d->SetCurrentLevel(c.level);
    d->maxLevel = c.max;
    EXPECT_EQ(d->LevelIndex(), c.index) << c.level << " mod " << c.max;
    EXPECT_EQ(d->LevelNumber(), c.number) << c.level;
  }
}

TEST_F(DataManagerTest, AStoredLevelBeyondAnIntIsPutRightNotWrapped) {
  Prefs::SetInt("newplayer", 0);
  // Creates the row, since the UPDATE below would change nothing without it.
  Prefs::SetInt("currentlevel", 1);
  const std::string path = Prefs::FilePath();
  Prefs::Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // SQLite integers hold 64 bits, so the column takes a value that no int32 can.
  ASSERT_EQ(
      sqlite3_exec(db, "UPDATE prefs SET value = 99999999999 WHERE key = 'currentlevel'", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  DataManager* d = dm();
  // The limit must be applied before narrowing. The low 32 bits, 1215752191, are a valid index, so
  // a later range check would let them through.
  EXPECT_EQ(d->CurrentLevel(), DataManager::kMaxLevelIndex) << "not its low 32 bits, 1215752191";
  EXPECT_TRUE(logged("\"currentlevel\" holds 99999999999")) << "a warning names the key and the value";
}

TEST_F(DataManagerTest, ANewPlayersLevelJoinListIsEmptiedAtLoad) {
  Prefs::SetInt("newplayer", 1);
  Prefs::SetString("leveljoin", "1|2|x");
  // The list is emptied in memory only: the stored text is still "1|2|x" when the same player is
  // loaded as a returning one below.
  EXPECT_EQ(dm()->playerData.arrLevelJoin, Ints{});
  // Any value other than 1 is a returning player.
  Prefs::SetInt("newplayer", 7);
  EXPECT_EQ(reopen()->playerData.arrLevelJoin, (Ints{1, 2, 0}));
}

// A part counts only if all of it, apart from blanks at its ends, is a whole number within int32.
// Otherwise it becomes 0, so "1||2" keeps three places and "1.5" does not turn into 1.
TEST(DataManagerListTest, DecodingAppendsEachPartOrZero) {
  struct Row {
    const char* text;
    Ints expected;
  };
  const Row rows[] = {
      {"", {0}},
      {"3|12|7", {3, 12, 7}},
      {" 4 | -5|+6\t", {4, -5, 6}},
      {"1||2", {1, 0, 2}},
      {"|", {0, 0}},
      {"abc", {0}},
      {"1.5|2e3|0x10", {0, 0, 0}},
      {"2147483647|-2147483648", {INT32_MAX, INT32_MIN}},
      {"2147483648|-2147483649|99999999999999999999", {0, 0, 0}},
      {"- 1|+|-", {0, 0, 0}},
  };
  for (const Row& r : rows) {
    // The 9 already in the list must survive: DecodeList appends, so a caller who wants a fresh
    // list clears it first.
    Ints list{9};
    DataManager::DecodeList(r.text, list);
    Ints expected{9};
    expected.insert(expected.end(), r.expected.begin(), r.expected.end());
    EXPECT_EQ(list, expected) << '"' << r.text << '"';
  }
}

TEST(DataManagerListTest, EncodingJoinsWithBars) {
  EXPECT_EQ(DataManager::EncodeList({3, 12, 7}), "3|12|7");
  EXPECT_EQ(DataManager::EncodeList({-1}), "-1");
  EXPECT_EQ(DataManager::EncodeList({}), "");
  // The empty list is left out of the round trips, because it encodes to "" and that decodes to
  // {0}.
  for (const Ints& list : {Ints{0}, Ints{1, 2, 3}, Ints{INT32_MIN, 0, INT32_MAX}}) {
    Ints back;
    DataManager::DecodeList(DataManager::EncodeList(list), back);
    EXPECT_EQ(back, list);
  }
}

TEST_F(DataManagerTest, SavedListsReadBackThroughTheStore) {
  DataManager* d = dm();
  // Going to index 5 also ends the new player. Without that the next load would empty the level
  // list saved here.
  d->SetPlayerCurrentLevel(5);
  d->playerData.arrBrushID = {4, 8};
  d->playerData.arrColorID = {1, 2, 3};
  d->playerData.arrLevelJoin = {1, 2, 3, 4, 5, 6};
  d->SaveDatas();
  EXPECT_EQ(Prefs::GetString("brushlist"), "4|8");
  EXPECT_EQ(Prefs::GetString("leveljoin"), "1|2|3|4|5|6");
  DataManager* again = reopen();
  // It has to be another object, or the checks below would read memory and not the store.
  EXPECT_NE(again, d);
  EXPECT_EQ(again->playerData.arrBrushID, (Ints{4, 8}));
  EXPECT_EQ(again->playerData.arrColorID, (Ints{1, 2, 3}));
  EXPECT_EQ(again->playerData.arrLevelJoin, (Ints{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(again->CurrentLevel(), 5);
  EXPECT_FALSE(again->isNewPlayer);
}

TEST_F(DataManagerTest, SaveDatasWritesTheNineKeysInOrder) {
  DataManager* d = dm();
  // Index 1 is still a new player's. The second save, at index 2, turns the flag to 0, so
  // SaveDatas applies the same limit as SetPlayerCurrentLevel.
  d->SetCurrentLevel(1);
  d->SaveDatas();
  EXPECT_EQ(Prefs::GetInt("newplayer", -1), 1);
  d->SetCurrentLevel(2);
  d->playerData.registerTalkingData = true;
  d->SaveDatas();
  EXPECT_EQ(Prefs::GetInt("newplayer", -1), 0);
  EXPECT_EQ(Prefs::GetInt("currentlevel", -1), 2);
  EXPECT_EQ(Prefs::GetInt("registertalkingdata", -1), 1);
  EXPECT_EQ(Prefs::GetInt("registertackingio", -1), 0);
  // This comes last because writeOrder() closes the store. The second save rewrote all nine rows,
  // so the first writes, made at load, no longer show in the order.
  EXPECT_EQ(writeOrder(), (std::vector<std::string>{"newplayer", "currentlevel", "currentbrushid", "currentcolorid",
                                                    "registertackingio", "registertalkingdata", "brushlist",
                                                    "colorlist", "leveljoin"}));
}

// One save is one write to the disk (and one sync of the page's files), whatever it changes.
TEST_F(DataManagerTest, SaveDatasIsOneWrite) {
  DataManager* d = dm();
  int writes = 0;
  // Set after dm(), so writes made by the load are not counted, and removed before `writes` goes
  // out of scope.
  engine::Application::SetStorageWrittenHook([&] { ++writes; });
  d->SetCurrentLevel(3);
  d->SaveDatas();
  engine::Application::SetStorageWrittenHook(nullptr);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(reopen()->playerData.currentLevel, 3);
}

// Index 2 is the third level: a player counts as new through the first two.
TEST_F(DataManagerTest, MovingToLevelIndexTwoEndsTheNewPlayer) {
  DataManager* d = dm();
  d->SetPlayerCurrentLevel(1);
  EXPECT_TRUE(d->isNewPlayer);
  EXPECT_EQ(Prefs::GetInt("newplayer", -1), 1);
  EXPECT_EQ(Prefs::GetInt("currentlevel", -1), 1);
  d->SetPlayerCurrentLevel(2);
  EXPECT_FALSE(d->isNewPlayer);
  EXPECT_EQ(Prefs::GetInt("newplayer", -1), 0);
  EXPECT_EQ(Prefs::GetInt("currentlevel", -1), 2);
  // The plain setter does not save.
  d->SetCurrentLevel(9);
  EXPECT_EQ(Prefs::GetInt("currentlevel", -1), 2);
}

TEST_F(DataManagerTest, SettersSaveTheirKeyAtOnce) {
  DataManager* d = dm();
  d->SetPlayerCurrentBrush(3);
  d->SetPlayerCurrentColor(6);
  d->SetRegisterTalkingData();
  d->SetRegisterTackingIO();
  // Joining the same level twice keeps both entries, hence "4|4" below.
  d->AddLevelJoin(4);
  d->AddLevelJoin(4);
  EXPECT_EQ(Prefs::GetInt("currentbrushid", -1), 3);
  EXPECT_EQ(Prefs::GetInt("currentcolorid", -1), 6);
  EXPECT_EQ(Prefs::GetInt("registertalkingdata", -1), 1);
  EXPECT_EQ(Prefs::GetInt("registertackingio", -1), 1);
  EXPECT_EQ(Prefs::GetString("leveljoin"), "4|4");
  EXPECT_TRUE(d->IsInLevelJoin(4));
  EXPECT_FALSE(d->IsInLevelJoin(5));
  EXPECT_TRUE(d->playerData.registerTackingIO);
}

// The count runs 1, 2 and then back to 0 as isShowAD turns true. Passes are not counted again
// until the flag is cleared, which is left to whoever shows the interstitial.
TEST_F(DataManagerTest, EveryThirdPassInARowMakesAnInterstitialDue) {
  DataManager* d = dm();
  d->isDebugView = true;
  d->PassLevel();
  d->PassLevel();
  EXPECT_FALSE(d->isShowAD);
  EXPECT_EQ(d->playerData.lineLevelCount, 2);
  d->PassLevel();
  EXPECT_TRUE(d->isShowAD);
  EXPECT_EQ(d->playerData.lineLevelCount, 0);
  d->PassLevel();  // not consumed yet: not counted
  EXPECT_TRUE(d->isShowAD);
  EXPECT_EQ(d->playerData.lineLevelCount, 0);
  d->isShowAD = false;
  d->PassLevel();
  EXPECT_EQ(d->playerData.lineLevelCount, 1);
  // A pass logs 000 on entry, then 111 and the new count if it is counted. The third logs a count
  // of 0, as the reset comes first, and the fourth logs 000 alone.
  std::vector<std::string> expected = {"PassLevel(), 000", "PassLevel(), 111", "连续过关：1",      "PassLevel(), 000",
                                       "PassLevel(), 111", "连续过关：2",      "PassLevel(), 000", "PassLevel(), 111",
                                       "连续过关：0",      "PassLevel(), 000", "PassLevel(), 000", "PassLevel(), 111",
                                       "连续过关：1"};
  EXPECT_EQ(std::vector<std::string>(d->logQueue.begin(), d->logQueue.end()), expected);
}

TEST_F(DataManagerTest, TheLogQueueKeepsLinesOnlyInDebugViewAndAtMost501) {
  DataManager* d = dm();
  d->AddLog("ignored");
  EXPECT_TRUE(d->logQueue.empty());
  d->isDebugView = true;
  for (int i = 1; i <= 501; ++i) d->AddLog(std::to_string(i));
  EXPECT_EQ(d->logQueue.size(), 501u);
  EXPECT_EQ(d->logQueue.front(), "1");
  // The queue holds 501 lines, so this one pushes out the oldest, "1".
  d->AddLog("502");
  EXPECT_EQ(d->logQueue.size(), 501u);
  EXPECT_EQ(d->logQueue.front(), "2");
  EXPECT_EQ(d->logQueue.back(), "502");
  d->Close();
  EXPECT_TRUE(d->logQueue.empty());
  EXPECT_TRUE(d->IsDisposed());
  // The test closed the manager itself. The dm() below builds a new one and sets the flag again,
  // so TearDown closes that one.
  made = false;
  EXPECT_NE(dm(), d);
}

TEST_F(DataManagerTest, TheRotationsLastLevelIsTheMaxLevel) {
  DataManager* d = dm();
  d->maxLevel = 3;
  d->SetCurrentLevel(1);
  EXPECT_FALSE(d->isMaxLevel());
  d->SetCurrentLevel(2);
  EXPECT_TRUE(d->isMaxLevel());
  // Level 40 would wrap to index 1 (40 mod 3), so the test for the last level compares the
  // unwrapped level with maxLevel - 1.
  d->SetCurrentLevel(40);
  EXPECT_TRUE(d->isMaxLevel());
}

TEST_F(DataManagerTest, TimeStampsRoundToTheNearestSecondOfTheEngineClock) {
  using namespace std::chrono;
  // Half a second rounds up: 499 ms stays on the second and 500 ms goes to the next.
  auto start = system_clock::from_time_t(1767261600);
  engine::Clock::UseVirtual(start + milliseconds(499));
  EXPECT_EQ(dm()->GetTimeStamp(), 1767261600);
  engine::Clock::UseVirtual(start + milliseconds(500));
  EXPECT_EQ(dm()->GetTimeStamp(), 1767261601);
  EXPECT_EQ(dm()->GetAppVersion(), engine::Application::version());
}

TEST_F(DataManagerTest, FifteenSecondsOfSleepWaitMakeTheInterstitialDue) {
  engine::World world;
  DataManager* d = dm();
  d->isShowAD = true;
  d->playerData.lineLevelCount = 2;
  // SleepWaitTimeAdd adds the length of the world's latest frame, so a frame has to run before
  // each call.
  world.Frame(7.5f);
  d->SleepWaitTimeAdd();
  EXPECT_FLOAT_EQ(d->sleepWaitTime, 7.5f);
  EXPECT_FALSE(d->isShowInstertitialBySleepWait);
  world.Frame(7.5f);
  d->SleepWaitTimeAdd();
  // 7.5 + 7.5 is exactly 15, so the limit is inclusive. Reaching it restarts the wait and also
  // drops the interstitial due from passes, with its count.
  EXPECT_TRUE(d->isShowInstertitialBySleepWait);
  EXPECT_EQ(d->sleepWaitTime, 0.0f);
  EXPECT_FALSE(d->isShowAD);
  EXPECT_EQ(d->playerData.lineLevelCount, 0);
  d->sleepWaitTime = 3;
  d->SleepWaitTimeReset();
  EXPECT_EQ(d->sleepWaitTime, 0.0f);
}

}  // namespace
