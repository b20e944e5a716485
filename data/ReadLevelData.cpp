// Copies the packaged level catalogue to the data directory, reads it back and hands it to the store.
#include "data/ReadLevelData.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>

#include "data/LevelName.h"
#include "framework/Log.h"
#include "framework/StringTable.h"

namespace Velmora {

// Brings the level catalogue from the packaged resources into the progress store. Awake copies the
// packaged text to disk and readDataByUnity reads that copy back; both this path and the fallback
// for a failed write end in adopt, which parses the text, lays a translation over it where the
// language calls for one, and installs the result. A text that cannot be loaded or parsed is
// reported to the store and nothing is installed, whereas a failing translation is only logged.
std::string ReadLevelData::CataloguePath() { return engine::Application::persistentDataPath() + "/levels.json"; }

void ReadLevelData::Awake() {
  std::string path = CataloguePath();
  // Set before anything can fail, since the error paths below and adopt report through dmg.
  dmg = Singleton<DataManager>::Instance();
  std::optional<std::string> text;
  try {
    // LoadText can fail by throwing, caught here, or by an empty result, tested below; both return
    // before anything is installed.
    text = engine::Resources::LoadText("levels");
  } catch (const std::exception& e) {
    dmg->ReportLevelDataFault(std::string("level catalogue: cannot load the resource \"levels\": ") + e.what());
    return;
  }
  if (!text) {
    dmg->ReportLevelDataFault("level catalogue: the resource \"levels\" is missing under " + engine::Resources::Root() +
                              "; levels show blank texts");
    return;
  }
  if (!engine::WriteDiskFile(path, *text)) {
    // The copy is only a copy: the packaged text itself still serves.
    dmg->ReportLevelDataFault("level catalogue: cannot write " + path + " (" + std::strerror(errno) +
                              "); reading the packaged \"levels\" directly");
    // The source passed on names the packaged text, so a parse error points there and not at the
    // copy that failed.
    adopt(*text, engine::Resources::Root() + "/levels");
    return;
  }
  readDataByUnity();
}

void ReadLevelData::readDataByUnity() {
  // Awake has set dmg already, but this method is public and may be called before it.
  if (!dmg) dmg = Singleton<DataManager>::Instance();
  std::string path = CataloguePath();
  dmg->AddLog(path);
  std::string text;
  if (!engine::ReadDiskFile(path, text)) {
    dmg->ReportLevelDataFault("level catalogue: cannot read " + path + " (" + std::strerror(errno) +
                              "); levels show blank texts");
    return;
  }
  adopt(text, path);
}

void ReadLevelData::adopt(const std::string& text, const std::string& source) {
  std::shared_ptr<LevelDataByUnity> catalogue;
  try {
    // Parsed into a local record, so a text that throws never reaches SetLevelDataByUnity.
    catalogue = std::make_shared<LevelDataByUnity>(LevelDataByUnity::FromJson(text, source));
  } catch (const LevelCatalogueError& e) {
    dmg->ReportLevelDataFault(std::string("level catalogue: ") + e.what() + "; levels show blank texts");
    return;
  }
  const std::string& language = StringTable::Language();
  if (language != StringTable::kChinese) {
    const std::string name = "levels_" + language;
    std::optional<std::string> translation;
    try {
      // A load that throws leaves translation empty, so the error line is followed by the warning
      // below, and the untranslated catalogue is still installed.
      translation = engine::Resources::LoadText(name);
    } catch (const std::exception& e) {
      Log::E("level catalogue " + name + ": " + e.what());
    }
    if (translation) ApplyTranslation(*catalogue, *translation, engine::Resources::Root() + "/" + name + ".json", name);
    else Log::W("level catalogue: no translation \"" + name + "\"; the level texts stay Chinese");
  }
  std::string count = "关卡信息长度: " + std::to_string(catalogue->levels.size());
  Log::D(count);
  dmg->AddLog(count);
  // Handed over last, after the overlay and the count, since the move empties this pointer.
  dmg->SetLevelDataByUnity(std::move(catalogue), source);
}

// Repeats the disk copy too, so the overlay starts from fresh Chinese texts and not from those of
// the previous language.
void ReadLevelData::Reload() { Awake(); }

void ReadLevelData::ApplyTranslation(LevelDataByUnity& catalogue, const std::string& text, const std::string& source,
                                     const std::string& name) {
  // byNumber keeps pointers into root, so root has to live until the method ends.
  engine::Value root;
  try {
    root = engine::ParseJson(text, source);
    const engine::Value* list = root.find("levels");
    if (!list || !list->isArray()) throw engine::JsonError(source + ": expected an object with a \"levels\" list");
  } catch (const std::exception& e) {
    Log::E(std::string("level catalogue: ") + e.what() + "; the level texts stay Chinese");
    return;
  }
  // Each entry names its level by "lv": an entry left out or out of order moves no text to another level.
  std::map<int32_t, const engine::Value*> byNumber;
  // No null check is needed: the block above has returned unless this key holds an array.
  const engine::Value::Array& levels = root.find("levels")->asArray();
  for (size_t k = 0; k < levels.size(); ++k) {
    const std::string at = "level catalogue " + source + ": levels[" + std::to_string(k) + "]";
    const engine::Value* lv = levels[k].isObject() ? levels[k].find("lv") : nullptr;
    // A missing or non-numeric lv becomes 0, which the next test rejects just as it does 2.5 or
    // -1.
    const double number = lv && lv->isNumber() ? lv->asNumber() : 0;
    if (number < 1 || number > double(INT32_MAX) || number != std::floor(number)) {
      Log::W(at + " names no level (no whole number \"lv\" of 1 or more); ignored");
      continue;
    }
    // Numbers start at 1, so with 30 levels 30 is the last one accepted and 31 is ignored.
    if (size_t(number) > catalogue.levels.size()) {
      Log::W(at + ": " + LevelName(int32_t(number)) + " is not in the catalogue; ignored");
      continue;
    }
    if (!byNumber.emplace(int32_t(number), &levels[k]).second)
      Log::W(at + ": a second entry for " + LevelName(int32_t(number)) + "; the first one is used");
  }
  for (size_t i = 0; i < catalogue.levels.size(); ++i) {
    LevelInfo& entry = catalogue.levels[i];
    // Index i holds level i + 1: i = 6 looks up number 7, whatever lv the catalogue entry itself
    // carries.
    const std::string level = LevelName(int32_t(i + 1));
    const auto found = byNumber.find(int32_t(i + 1));
    // Pointers into the entry, so the loop at the end can write say0 to say4 in place.
    std::string* lines[] = {&entry.says.say0, &entry.says.say1, &entry.says.say2, &entry.says.say3, &entry.says.say4};
    if (found == byNumber.end()) {
      // One line for the level, not one per text; a level with no text needs no translation.
      bool anyText = !entry.answer.empty() || !entry.tips.empty() || !entry.note.empty();
      for (const std::string* line : lines) anyText = anyText || !line->empty();
      if (anyText) Log::W("缺少翻译 " + name + ": " + level + "，使用中文");
      continue;
    }
    const engine::Value* translated = found->second;
    // Overwrites the text only when the key holds a string; an empty string counts and blanks the
    // Chinese text. A null from, as for a missing says object, lacks every key.
    auto take = [&](const engine::Value* from, const std::string& key, const std::string& path, std::string& into) {
      const engine::Value* v = from ? from->find(key) : nullptr;
      if (v && v->isString()) {
        into = v->asString();
      } else if (!into.empty()) {
        Log::W("缺少翻译 " + name + ": " + level + " " + path + "，使用中文");
      }
    };
    take(translated, "answer", "answer", entry.answer);
    take(translated, "tips", "tips", entry.tips);
    take(translated, "note", "note", entry.note);
    const engine::Value* says = translated->find("says");
    // A says of another kind is treated as absent, so each non-empty Chinese line gets its own
    // warning.
    if (says && !says->isObject()) says = nullptr;
    for (int k = 0; k < 5; ++k) {
      const std::string key = "say" + std::to_string(k);
      take(says, key, "says." + key, *lines[k]);
    }
  }
}

}  // namespace Velmora

VELMORA_REGISTER(ReadLevelData) { registry.Add<Velmora::ReadLevelData>("ReadLevelData"); }
