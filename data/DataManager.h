// The progress store: the player's saved record, the run-time flags, the catalogue and the overlay queue.
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameDataLib.h"
#include "data/LevelData.h"
#include "data/LevelDataByUnity.h"
#include "data/LevelInfo.h"
#include "data/PlayerData.h"
#include "framework/Singleton.h"
#include "platform/engine.h"

namespace Velmora {

/// Made and loaded from the preference store on the first read of Singleton<DataManager>::Instance().
/// Nine keys persist: "newplayer", "currentlevel", "currentbrushid", "currentcolorid",
/// "registertackingio", "registertalkingdata" (ints) and "brushlist", "colorlist", "leveljoin" (lists
/// as text "3|12|7"). Single keys are saved when they change; SaveDatas writes all nine. A tenth,
/// "passedlevel" (int), is written only by SetPassedWithoutNext, and an eleventh, "solvedlevel" (int),
/// only by SetSolvedLevel; a store without them reads as none.
/// Two more are saved only when the player sets them: "privacyconsent" (1 agreed, 0 declined or
/// withdrawn; missing: not asked yet) and "language" ("zh" or "en"; missing: the system's). Main
/// thread only.
/// A save the store cannot take now (a full disk) is logged and waits in the store's memory, which
/// the game reads as saved, to be written with a later save; the player is told once, through the
/// hook the game manager sets (the notice "notice.cannotSave"), until a save works again (also at the
/// start when the store opened read-only, told as soon as the hook is set).
///
/// The fields are public as the game's other parts name them (`dmg->maxLevel`, `dmg->isShowAD`); the
/// record fields `playerData`, `levelData` and `levelDataByUnity` are their own accessors.
class DataManager : public Singleton<DataManager> {
 public:
  bool isDebug = false;
  GameDataLib gameDataLib;
  PlayerData playerData;
  /// Never filled.
  LevelData levelData;
  /// The catalogue, set by ReadLevelData; empty when it could not be read. Index it through
  /// LevelInfoAt, which never reads past its end.
  std::shared_ptr<LevelDataByUnity> levelDataByUnity;
  /// The file the catalogue came from, for error lines.
  std::string levelDataSource;
  /// Levels in the rotation; the parameter component sets it when it starts.
  int32_t maxLevel = 2;
  bool isNewPlayer = true;
  /// An interstitial is due at the next pass: set by PassLevel, cleared by its consumer.
  bool isShowAD = false;
  /// Local times the game became active, was paused, and the game manager was destroyed; a
  /// default-constructed time point means not set.
  engine::Clock::time_point timeEnable{};
  engine::Clock::time_point timeDisable{};
  engine::Clock::time_point timeDestroy{};
  /// Seconds summed by SleepWaitTimeAdd.
  float sleepWaitTime = 0;
  bool isShowInstertitialBySleepWait = false;
  /// The on-screen log is on: AddLog keeps lines only then.
  bool isDebugView = false;
  /// Lines for the on-screen log, oldest first; at most 501.
  std::deque<std::string> logQueue;
  /// The player's answer to the privacy panel: -1 not asked yet, 0 declined (or withdrawn), 1 agreed.
  int32_t privacyConsent = -1;
  /// The language the player chose in settings ("zh", "en"), or empty to follow the system.
  std::string language;

  /// `playerData.currentLevel`; the setter does not save.
  /// The highest level index a player can hold: its number (index + 1) still fits an int32.
  static constexpr int32_t kMaxLevelIndex = INT32_MAX - 1;
  /// `level` put into 0..kMaxLevelIndex.
  static int32_t ValidLevelIndex(int64_t level) { return int32_t(std::clamp<int64_t>(level, 0, kMaxLevelIndex)); }

  int32_t CurrentLevel() const { return playerData.currentLevel; }
  void SetCurrentLevel(int32_t level) { playerData.currentLevel = ValidLevelIndex(level); }
  /// The number the player sees, currentLevel + 1, computed without overflow.
  int32_t LevelNumber() const { return int32_t(int64_t(ValidLevelIndex(playerData.currentLevel)) + 1); }
  /// The level index in the rotation, which picks the level's template and catalogue entry:
  /// currentLevel mod maxLevel (currentLevel itself while maxLevel is 0 or less). Its number is index + 1.
  int32_t LevelIndex() const { return maxLevel > 0 ? playerData.currentLevel % maxLevel : playerData.currentLevel; }
  int32_t MaxLevel() const { return maxLevel; }
  void SetMaxLevel(int32_t value) { maxLevel = value; }
  GameDataLib& GameData() { return gameDataLib; }
  bool IsNewPlayer() const { return isNewPlayer; }
  void SetIsNewPlayer(bool value) { isNewPlayer = value; }
  bool IsShowAD() const { return isShowAD; }
  void SetIsShowAD(bool value) { isShowAD = value; }
  bool IsDebug() const { return isDebug; }
  void SetIsDebug(bool value) { isDebug = value; }
  bool IsShowInstertitialBySleepWait() const { return isShowInstertitialBySleepWait; }
  void SetIsShowInstertitialBySleepWait(bool value) { isShowInstertitialBySleepWait = value; }
  engine::Clock::time_point TimeEnable() const { return timeEnable; }
  void SetTimeEnable(engine::Clock::time_point t) { timeEnable = t; }
  engine::Clock::time_point TimeDisable() const { return timeDisable; }
  void SetTimeDisable(engine::Clock::time_point t) { timeDisable = t; }
  engine::Clock::time_point TimeDestroy() const { return timeDestroy; }
  void SetTimeDestroy(engine::Clock::time_point t) { timeDestroy = t; }
  /// True when the player is on the rotation's last level or beyond.
  bool isMaxLevel() const { return LevelNumber() >= maxLevel; }
  const char* name() const { return "DataManager"; }

  /// Moves the player to `level` (put into 0..kMaxLevelIndex) and saves "currentlevel"; from index 2 on
  /// the player stops being new ("newplayer" saved as 0).
  void SetPlayerCurrentLevel(int32_t level);
  /// Counts a solved level; every third pass in a row sets isShowAD, and while it is set passes are not
  /// counted. Called once per solved level, before the pass view.
  void PassLevel();
  /// The level index whose pass was decided and whose next-level press has not come (the player left on
  /// the pass view, or during its advert); -1 when there is none. Kept under "passedlevel", saved at
  /// once, so a restart can go on to the next level instead of counting this one again.
  int32_t PassedWithoutNext() const;
  void SetPassedWithoutNext(int32_t level);
  /// The level index last solved on screen (its completion seen), kept under "solvedlevel" and saved at
  /// once, before its pass is decided 1.5 s later: a game that ends in between (quit, a killed app, a
  /// closed page) decides that pass on the next start. -1 when there is none.
  int32_t SolvedLevel() const;
  void SetSolvedLevel(int32_t level);
  /// Appends the 1-based level number (duplicates too) and saves "leveljoin".
  void AddLevelJoin(int32_t level);
  bool IsInLevelJoin(int32_t level) const;
  void SetPlayerCurrentBrush(int32_t id);
  void SetPlayerCurrentColor(int32_t id);
  void SetRegisterTalkingData();
  void SetRegisterTackingIO();
  /// Outside services, a device id and permission requests only after this is true.
  bool HasPrivacyConsent() const { return privacyConsent == 1; }
  bool IsPrivacyConsentAsked() const { return privacyConsent >= 0; }
  /// Stores the answer at once under "privacyconsent".
  void SetPrivacyConsent(bool agreed);
  /// Stores the chosen language at once under "language".
  void SetLanguage(const std::string& lang);
  /// Writes the nine keys in their fixed order, "newplayer" first (1 below level index 2, else 0).
  void SaveDatas();
  /// Saves an int key of another part of the game (the sound switches) as the progress keys are saved.
  void SaveInt(const std::string& key, int32_t value);
  /// Loads every key (lists are appended to what they hold); a new player's level-join list is emptied.
  /// A saved level index outside 0..kMaxLevelIndex is put right, saved back and warned about.
  void ReadDatas();
  /// Queues a line for the on-screen log while isDebugView is set, dropping the oldest beyond 501.
  void AddLog(const std::string& log);
  /// Whole seconds since 1970-01-01 00:00 UTC on the engine's clock, rounded to the nearest.
  int64_t GetTimeStamp() const;
  std::string GetAppVersion() const;
  /// Adds the current frame's deltaTime; at 15 s the sleep-wait interstitial is due (and the
  /// pass counter starts over).
  void SleepWaitTimeAdd();
  void SleepWaitTimeReset() { sleepWaitTime = 0; }

  /// The catalogue entry of a level index. With no catalogue, or none for that index, a blank entry
  /// (empty texts, white) comes back and one error line names the file and the fault, once per
  /// catalogue: a short catalogue does not stop the game.
  const LevelInfo& LevelInfoAt(int32_t index);
  bool HasLevelInfo(int32_t index) const;
  /// Installs a catalogue read from `source` and reports once if it is shorter than maxLevel.
  void SetLevelDataByUnity(std::shared_ptr<LevelDataByUnity> catalogue, const std::string& source);
  /// Reports a catalogue fault with one error line (used by the reader for a missing or broken file);
  /// later misses of LevelInfoAt stay quiet.
  void ReportLevelDataFault(const std::string& line);

  /// Clears and drops the log queue, then closes the singleton.
  void Close() override;
  void OnSingletonInit() override { Singleton<DataManager>::OnSingletonInit(); }
  void InitAddLisnter() override {}
  void RemoveAllLisnter() override {}
  void release() override {}

  /// The list encoding: numbers joined by "|" ("3|12|7"; an empty list is the empty text).
  static std::string EncodeList(const std::vector<int32_t>& list);
  /// Appends the numbers of `text` to `list`: an empty text gives one 0, each "|"-separated part is a
  /// decimal int32 (blanks around it and a sign allowed) or 0 when it is not one.
  static void DecodeList(const std::string& text, std::vector<int32_t>& list);

  /// How the player is told that progress cannot be saved right now; called at once when that was
  /// already so before the hook came (the store opened read-only). Empty: nobody is told.
  void SetCannotSaveHook(engine::Action tell);

 private:
  friend class SingletonCreator;
  DataManager();
  void readStringToListInt(const std::string& key, std::vector<int32_t>& list);
  void saveListInt(const std::string& key, const std::vector<int32_t>& list);
  // A save the store's file cannot take now is not lost: the store keeps it in memory and writes it
  // with a later save. Here the player is told, once until saving works again, and the game goes on.
  void keep(const engine::Action& save);
  void cannotSave();

  bool toldCannotSave_ = false;
  bool cannotSaveUntold_ = false;  // failed before anyone could be told
  engine::Action tellCannotSave_;

  bool levelDataFaultReported_ = false;
};

}  // namespace Velmora
