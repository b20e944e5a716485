// Copies the packaged level catalogue to the data directory, reads it back and hands it to the store.
#include "data/ReadLevelData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "framework/Log.h"
#include "framework/StringTable.h"

namespace Velmora {

// Carries the catalogue text from the packaged resource to a file in the data directory, back from
// that file, through the JSON reader and into the progress store. Awake starts the chain and
// readDataByUnity continues it; both end in adopt, which lays the translation over the Chinese
// texts before installing the result. A fault on the way to a parsed catalogue is reported through
// the store and ends the chain with nothing installed, except that a failed file copy falls back
// to the packaged text. adopt uses dmg unchecked, so its callers set it first.
std::string ReadLevelData::CataloguePath() { return engine::Application::persistentDataPath() + "/levels.json"; }

void ReadLevelData::Awake() {
  std::string path = CataloguePath();
  dmg = Singleton<DataManager>::Instance();
  std::optional<std::string> text;
  try {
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
  // Truncating drops the tail of a longer earlier copy, and binary mode keeps the bytes as
  // packaged, without line-end conversion.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text->data(), std::streamsize(text->size()));
  // Closing flushes the buffer, so a failure such as a full disk may show only now; the stream is
  // therefore tested again afterwards.
  if (out) out.close();
  if (!out) {
    // The copy is only a copy: the packaged text itself still serves.
    dmg->ReportLevelDataFault("level catalogue: cannot write " + path + " (" + std::strerror(errno) +
                              "); reading the packaged \"levels\" directly");
    adopt(*text, engine::Resources::Root() + "/levels");
    return;
  }
  readDataByUnity();
}

void ReadLevelData::readDataByUnity() {
  // Lets this step run on its own, without Awake having set the pointer.
  if (!dmg) dmg = Singleton<DataManager>::Instance();
  std::string path = CataloguePath();
  dmg->AddLog(path);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    dmg->ReportLevelDataFault("level catalogue: cannot read " + path + " (" + std::strerror(errno) +
                              "); levels show blank texts");
    return;
  }
  adopt(text.str(), path);
}

void ReadLevelData::adopt(const std::string& text, const std::string& source) {
  std::shared_ptr<LevelDataByUnity> catalogue;
  try {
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
      translation = engine::Resources::LoadText(name);
    } catch (const std::exception& e) {
      // Logged directly and not through ReportLevelDataFault, which would quiet later misses of
      // LevelInfoAt. The Chinese catalogue is still installed.
      Log::E("level catalogue " + name + ": " + e.what());
    }
    if (translation) ApplyTranslation(*catalogue, *translation, engine::Resources::Root() + "/" + name + ".json", name);
    else Log::W("level catalogue: no translation \"" + name + "\"; the level texts stay Chinese");
  }
  // Taken before the pointer is moved into the store, after which `catalogue` is empty.
  std::string count = "关卡信息长度: " + std::to_string(catalogue->levels.size());
  Log::D(count);
  dmg->AddLog(count);
  dmg->SetLevelDataByUnity(std::move(catalogue), source);
}

// Goes back to the Chinese text each time. Laying a second translation over the first would leave
// texts of the previous language wherever the new one lacks a key.
void ReadLevelData::Reload() { Awake(); }

void ReadLevelData::ApplyTranslation(LevelDataByUnity& catalogue, const std::string& text, const std::string& source,
                                     const std::string& name) {
  engine::Value root;
  try {
    root = engine::ParseJson(text, source);
    const engine::Value* list = root.find("levels");
    if (!list || !list->isArray()) throw engine::JsonError(source + ": expected an object with a \"levels\" list");
  } catch (const std::exception& e) {
    Log::E(std::string("level catalogue: ") + e.what() + "; the level texts stay Chinese");
    return;
  }
  // Needs no check: the block above has returned unless "levels" is present and a list.
  const engine::Value::Array& levels = root.find("levels")->asArray();
  for (size_t i = 0; i < catalogue.levels.size(); ++i) {
    LevelInfo& entry = catalogue.levels[i];
    char number[16];
    // Numbers in warnings count from 1, so index 6 is named "Level00007".
    std::snprintf(number, sizeof number, "Level%05zu", i + 1);
    // Matched by position alone. Where the translation is shorter or its entry is not an object,
    // this is null and each non-empty Chinese text of the level gets a warning; translated entries
    // beyond the catalogue are ignored.
    const engine::Value* translated = i < levels.size() && levels[i].isObject() ? &levels[i] : nullptr;
    auto take = [&](const engine::Value* from, const std::string& key, const std::string& path, std::string& into) {
      const engine::Value* v = from ? from->find(key) : nullptr;
      // An empty translated text counts as a translation and replaces the Chinese one; a value
      // that is not a text counts as missing.
      if (v && v->isString()) {
        into = v->asString();
      } else if (!into.empty()) {
        Log::W("缺少翻译 " + name + ": " + number + " " + path + "，使用中文");
      }
    };
    take(translated, "answer", "answer", entry.answer);
    take(translated, "tips", "tips", entry.tips);
    take(translated, "note", "note", entry.note);
    const engine::Value* says = translated ? translated->find("says") : nullptr;
    // Treated as absent, so the speech lines stay Chinese with their warnings instead of being
    // looked up in a value of another kind.
    if (says && !says->isObject()) says = nullptr;
    // The order must follow the keys say0 to say4, because k picks both the key and the target.
    std::string* lines[] = {&entry.says.say0, &entry.says.say1, &entry.says.say2, &entry.says.say3, &entry.says.say4};
    for (int k = 0; k < 5; ++k) {
      const std::string key = "say" + std::to_string(k);
      take(says, key, "says." + key, *lines[k]);
    }
  }
}

}  // namespace Velmora

VELMORA_REGISTER(ReadLevelData) { registry.Add<Velmora::ReadLevelData>("ReadLevelData"); }
