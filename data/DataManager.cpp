// The progress store on the engine's preference store, and the guarded access to the catalogue.
#include "data/DataManager.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "framework/Log.h"
#include "framework/StringTable.h"
#include "framework/Strings.h"

namespace Velmora {

namespace {

// Holds the player's progress in memory and mirrors it to the preference store, and hands out
// level entries from a catalogue that is set from outside. The constructor loads the saved keys
// once; after that a setter changes the field first and then writes its key through keep(), so
// play goes on with the new value even when the write fails. keep() turns store errors into a
// single notice, held back until a hook is there to show it. Catalogue lookups fall back to a
// blank entry and log the fault once per catalogue.
constexpr const char* kNewPlayer = "newplayer";
constexpr const char* kCurrentLevel = "currentlevel";
constexpr const char* kPassedLevel = "passedlevel";
constexpr const char* kSolvedLevel = "solvedlevel";
constexpr const char* kCurrentBrush = "currentbrushid";
constexpr const char* kCurrentColor = "currentcolorid";
constexpr const char* kRegisterTackingIO = "registertackingio";
constexpr const char* kRegisterTalkingData = "registertalkingdata";
constexpr const char* kBrushList = "brushlist";
constexpr const char* kColorList = "colorlist";
constexpr const char* kLevelJoin = "leveljoin";
constexpr const char* kPrivacyConsent = "privacyconsent";
constexpr const char* kLanguage = "language";

// AddLog tests the size before it pushes, so a full queue settles at 501 lines: 501 is over the
// bound, one is popped, one is pushed.
constexpr size_t kLogQueueBound = 500;

// Built once on first use and kept for the whole run, so LevelInfoAt can return it by reference
// like a real entry. The colour is opaque white, since channels run 0..255.
const LevelInfo& blankLevel() {
  static const LevelInfo blank = [] {
    LevelInfo info;
    info.color = CL{255, 255, 255, 255};
    return info;
  }();
  return blank;
}

}  // namespace

// No hook can be set this early, so a failure found here is only remembered; SetCannotSaveHook
// passes it on later.
DataManager::DataManager() {
  // maxLevel 2 and isNewPlayer true come first, then the records, then the saved keys.
  ReadDatas();
  // Read from a store that cannot be written (a full disk): the player hears it now, before playing.
  if (!engine::Prefs::Writable()) cannotSave();
}

// The index is corrected before it is kept or stored. From index 2 on the player stops being new,
// and going back to a lower level here does not undo that. The two writes have a keep() each, so a
// failure of the first does not skip the second.
void DataManager::SetPlayerCurrentLevel(int32_t level) {
  level = ValidLevelIndex(level);
  playerData.currentLevel = level;
  keep([&] { engine::Prefs::SetInt(kCurrentLevel, level); });
  if (level >= 2) {
    isNewPlayer = false;
    keep([&] { engine::Prefs::SetInt(kNewPlayer, 0); });
  }
}

// Counts passes in a row until an ad is due. The third pass sets isShowAD and puts the count back
// to 0, so the last log line then shows 0, not 3. While isShowAD stays set, further passes return
// early and are not counted.
void DataManager::PassLevel() {
  AddLog("PassLevel(), 000");
  if (isShowAD) return;
  AddLog("PassLevel(), 111");
  playerData.lineLevelCount += 1;
  if (playerData.lineLevelCount == 3) {
    isShowAD = true;
    playerData.lineLevelCount = 0;
  }
  AddLog("连续过关：" + std::to_string(playerData.lineLevelCount));
}

// Read from the store at each call, with no copy in playerData; -1 means nothing was saved.
int32_t DataManager::PassedWithoutNext() const { return engine::Prefs::GetInt(kPassedLevel, -1); }

void DataManager::SetPassedWithoutNext(int32_t level) {
  keep([&] { engine::Prefs::SetInt(kPassedLevel, level); });
}

int32_t DataManager::SolvedLevel() const { return engine::Prefs::GetInt(kSolvedLevel, -1); }

void DataManager::SetSolvedLevel(int32_t level) {
  keep([&] { engine::Prefs::SetInt(kSolvedLevel, level); });
}

// Appends without looking for a duplicate and rewrites the whole list under its key; IsInLevelJoin
// is the test to make beforehand.
void DataManager::AddLevelJoin(int32_t level) {
  playerData.arrLevelJoin.push_back(level);
  keep([&] { saveListInt(kLevelJoin, playerData.arrLevelJoin); });
}

bool DataManager::IsInLevelJoin(int32_t level) const {
  const auto& joined = playerData.arrLevelJoin;
  return std::find(joined.begin(), joined.end(), level) != joined.end();
}

void DataManager::SetPlayerCurrentBrush(int32_t id) {
  playerData.BrushID = id;
  keep([&] { engine::Prefs::SetInt(kCurrentBrush, id); });
}

void DataManager::SetPlayerCurrentColor(int32_t id) {
  playerData.ColorID = id;
  keep([&] { engine::Prefs::SetInt(kCurrentColor, id); });
}

void DataManager::SetRegisterTalkingData() {
  playerData.registerTalkingData = true;
  keep([&] { engine::Prefs::SetInt(kRegisterTalkingData, 1); });
}

void DataManager::SetRegisterTackingIO() {
  playerData.registerTackingIO = true;
  keep([&] { engine::Prefs::SetInt(kRegisterTackingIO, 1); });
}

void DataManager::SetPrivacyConsent(bool agreed) {
  privacyConsent = agreed ? 1 : 0;
  keep([&] { engine::Prefs::SetInt(kPrivacyConsent, privacyConsent); });
}

void DataManager::SetLanguage(const std::string& lang) {
  language = lang;
  keep([&] { engine::Prefs::SetString(kLanguage, lang); });
}

void DataManager::SaveDatas() {
  keep([&] {
    // The nine keys are one write: one sync to the disk rather than nine, and never half a save. Their
    // failure comes when the batch is committed.
    engine::Prefs::Batch together;
    // Derived from the level rather than from isNewPlayer, with the same limit of 2 as in
    // SetPlayerCurrentLevel.
    engine::Prefs::SetInt(kNewPlayer, playerData.currentLevel < 2 ? 1 : 0);
    engine::Prefs::SetInt(kCurrentLevel, playerData.currentLevel);
    engine::Prefs::SetInt(kCurrentBrush, playerData.BrushID);
    engine::Prefs::SetInt(kCurrentColor, playerData.ColorID);
    engine::Prefs::SetInt(kRegisterTackingIO, playerData.registerTackingIO ? 1 : 0);
    engine::Prefs::SetInt(kRegisterTalkingData, playerData.registerTalkingData ? 1 : 0);
    saveListInt(kBrushList, playerData.arrBrushID);
    saveListInt(kColorList, playerData.arrColorID);
    saveListInt(kLevelJoin, playerData.arrLevelJoin);
    together.Commit();
  });
}

void DataManager::ReadDatas() {
  if (engine::Prefs::HasKey(kNewPlayer)) {
    isNewPlayer = engine::Prefs::GetInt(kNewPlayer, 0) == 1;
  } else {
    isNewPlayer = true;
    // Lost on a crash, the next start finds no key and is a new player all the same: this write needs
    // no sync of its own, before the first frame of a first start (the next save takes it along).
    keep([&] { engine::Prefs::SetIntLazily(kNewPlayer, 1); });
  }
  playerData.currentLevel = engine::Prefs::GetInt(kCurrentLevel, 0);
  if (const int32_t valid = ValidLevelIndex(playerData.currentLevel); valid != playerData.currentLevel) {
    // A negative index leaves the play area empty for good, one at the top overflows the number shown.
    Log::W(std::string("saved ") + kCurrentLevel + " " + std::to_string(playerData.currentLevel) +
           " cannot be a level; set to " + std::to_string(valid));
    playerData.currentLevel = valid;
    keep([&] { engine::Prefs::SetInt(kCurrentLevel, valid); });
  }
  playerData.BrushID = engine::Prefs::GetInt(kCurrentBrush, 0);
  playerData.ColorID = engine::Prefs::GetInt(kCurrentColor, 0);
  playerData.registerTackingIO = engine::Prefs::GetInt(kRegisterTackingIO, 0) != 0;
  playerData.registerTalkingData = engine::Prefs::GetInt(kRegisterTalkingData, 0) != 0;
  // The three reads append to the lists and do not clear them, so the lists must be empty at this
  // point.
  readStringToListInt(kBrushList, playerData.arrBrushID);
  readStringToListInt(kColorList, playerData.arrColorID);
  readStringToListInt(kLevelJoin, playerData.arrLevelJoin);
  // A missing key decodes to a single 0, which would count level 0 as joined; a new player must
  // start with no joins.
  if (isNewPlayer) playerData.arrLevelJoin.clear();
  // Anything but a stored 1 means no consent; a stored value is an answer, whatever it is.
  if (engine::Prefs::HasKey(kPrivacyConsent)) privacyConsent = engine::Prefs::GetInt(kPrivacyConsent, 0) == 1 ? 1 : 0;
  language = engine::Prefs::GetString(kLanguage, "");
  // The switch in settings wins over the system's languages.
  if (!language.empty()) StringTable::SetLanguage(language);
}

void DataManager::AddLog(const std::string& log) {
  if (!isDebugView) return;
  if (logQueue.size() > kLogQueueBound) logQueue.pop_front();
  logQueue.push_back(log);
}

int64_t DataManager::GetTimeStamp() const {
  // Adding 500 before the integer division does the rounding: 1499 gives 1999 / 1000 = 1, 1500
  // gives 2. Negative times are negated first, so -1500 gives -2.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(engine::Clock::Now().time_since_epoch()).count();
  // Nearest second, halves away from zero.
  return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

std::string DataManager::GetAppVersion() const { return engine::Application::version(); }

// Each call adds the current frame's delta, so a second call in one frame would count that time
// twice; without a world nothing is added. At 15 s the wait starts over, and the pass count and
// isShowAD are cleared too, so PassLevel counts from zero again.
void DataManager::SleepWaitTimeAdd() {
  engine::World* world = engine::World::CurrentOrNull();
  sleepWaitTime += world ? world->deltaTime() : 0.0f;
  if (sleepWaitTime >= 15.0f) {
    sleepWaitTime = 0;
    isShowInstertitialBySleepWait = true;
    isShowAD = false;
    playerData.lineLevelCount = 0;
  }
}

bool DataManager::HasLevelInfo(int32_t index) const {
  return levelDataByUnity && index >= 0 && size_t(index) < levelDataByUnity->levels.size();
}

// The reference points into the current catalogue, so it must not be kept across a
// SetLevelDataByUnity call. An index without an entry gets the blank level, and only the first
// such miss is logged.
const LevelInfo& DataManager::LevelInfoAt(int32_t index) {
  if (HasLevelInfo(index)) return levelDataByUnity->levels[size_t(index)];
  if (!levelDataFaultReported_) {
    if (!levelDataByUnity) {
      ReportLevelDataFault("level catalogue: none has been read (no ReadLevelData in the scene?); level index " +
                           std::to_string(index) + " shows blank texts");
    } else {
      ReportLevelDataFault("level catalogue " + levelDataSource + ": " +
                           std::to_string(levelDataByUnity->levels.size()) + " entries, no entry for level index " +
                           std::to_string(index) + " (maxLevel " + std::to_string(maxLevel) +
                           "); such levels show blank texts");
    }
  }
  return blankLevel();
}

void DataManager::SetLevelDataByUnity(std::shared_ptr<LevelDataByUnity> catalogue, const std::string& source) {
  levelDataByUnity = std::move(catalogue);
  levelDataSource = source;
  // Cleared before the size check, because a shortfall reported below sets it again and so
  // silences the later misses in LevelInfoAt.
  levelDataFaultReported_ = false;
  // A negative maxLevel is raised to 0 first; cast to size_t as it is, it would become a huge
  // count. A null catalogue is not reported here but at the first lookup.
  if (levelDataByUnity && levelDataByUnity->levels.size() < size_t(std::max(maxLevel, 0))) {
    ReportLevelDataFault("level catalogue " + source + ": " + std::to_string(levelDataByUnity->levels.size()) +
                         " entries, fewer than the " + std::to_string(maxLevel) +
                         " levels of the rotation; the levels without one show blank texts");
  }
}

void DataManager::ReportLevelDataFault(const std::string& line) {
  levelDataFaultReported_ = true;
  Log::E(line);
}

void DataManager::Close() {
  logQueue.clear();
  logQueue.shrink_to_fit();
  Singleton<DataManager>::Close();
}

// {3, 0, 12} becomes "3|0|12". An empty list becomes empty text, which DecodeList reads back as
// one 0.
std::string DataManager::EncodeList(const std::vector<int32_t>& list) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) text += '|';
    text += std::to_string(list[i]);
  }
  return text;
}

// Appends one number per part, so the count is the number of bars plus one. A part that does not
// parse becomes 0 instead of being dropped, which keeps the later entries in place: "3|x|12" gives
// 3, 0, 12.
void DataManager::DecodeList(const std::string& text, std::vector<int32_t>& list) {
  if (text.empty()) {
    list.push_back(0);
    return;
  }
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    std::string_view part(text.data() + start, (bar == std::string::npos ? text.size() : bar) - start);
    int32_t value = 0;
    list.push_back(TryParseInt32(part, value) ? value : 0);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
}

void DataManager::readStringToListInt(const std::string& key, std::vector<int32_t>& list) {
  if (!engine::Prefs::HasKey(key)) {
    Log::D("没有找到key：" + key);
    list.push_back(0);
    return;
  }
  DecodeList(engine::Prefs::GetString(key, ""), list);
}

// Writes the key only; a playerData field loaded from the same key keeps its old value.
void DataManager::SaveInt(const std::string& key, int32_t value) {
  keep([&] { engine::Prefs::SetInt(key, value); });
}

// Runs a save and absorbs only PrefsError, which leads to the notice; other exceptions are logged
// and passed on to the caller. A save that returns while the store is still not writable leaves
// the notice flags as they are.
void DataManager::keep(const engine::Action& save) {
  try {
    save();
    // Written, and with it whatever waited in memory: a later failure is news again.
    if (engine::Prefs::Writable()) toldCannotSave_ = cannotSaveUntold_ = false;
  } catch (const engine::PrefsError& e) {
    Log::D(e.what());
    cannotSave();
  } catch (const std::exception& e) {
    Log::D(e.what());
    throw;
  }
}

void DataManager::cannotSave() {
  if (toldCannotSave_) return;
  // Set before the hook runs, so a hook that itself saves and fails does not come back here in a
  // loop.
  toldCannotSave_ = true;
  if (tellCannotSave_) tellCannotSave_();
  else cannotSaveUntold_ = true;
}

// Delivers at once a failure that came before any hook was set. An empty hook leaves it waiting
// for the next one.
void DataManager::SetCannotSaveHook(engine::Action tell) {
  tellCannotSave_ = std::move(tell);
  if (cannotSaveUntold_ && tellCannotSave_) {
    cannotSaveUntold_ = false;
    tellCannotSave_();
  }
}

// Has no keep() of its own: an error must reach the caller's, which in SaveDatas covers the whole
// batch.
void DataManager::saveListInt(const std::string& key, const std::vector<int32_t>& list) {
  engine::Prefs::SetString(key, EncodeList(list));
}

}  // namespace Velmora
