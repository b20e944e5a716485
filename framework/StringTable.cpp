// The string tables: read from resources once per language, looked up by key.
#include "framework/StringTable.h"

#include <map>
#include <set>
#include <utility>

#include "framework/Log.h"
#include "framework/Strings.h"
#include "platform/engine.h"

namespace Velmora {

namespace {

// The same texts twice: entries keeps the order in which the file's object is walked, for Keys,
// and byKey serves Lookup.
struct Table {
  std::vector<std::pair<std::string, std::string>> entries;
  std::map<std::string, std::string> byKey;
};

// An empty language means none has been chosen yet. warned holds what was already logged, as
// language, newline and key or path. generation counts the changes made through SetLanguage.
struct TableState {
  std::string language;
  std::map<std::string, Table> tables;
  std::set<std::string> warned;
  int generation = 0;
};

TableState& state() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static TableState s;
  return s;
}

// A table that cannot be read is one error line; its texts then fall back like missing keys.
const Table& table(const std::string& language) {
  auto& tables = state().tables;
  if (auto it = tables.find(language); it != tables.end()) return it->second;
  // The empty table is stored before loading, so a missing or broken file is tried and logged
  // once, not at every lookup. Map references survive later inserts, so a returned table stays
  // valid while another language loads; Reset ends that.
  Table& t = tables[language];
  const std::string path = "Strings/" + language;
  try {
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
      Log::E("string table " + path + " is missing under " + engine::Resources::Root());
      return t;
    }
    engine::Value root = engine::ParseJson(*text, engine::Resources::Root() + "/" + path + ".json");
    // Thrown to the catch below, which logs it like a parse error.
    if (!root.isObject()) throw engine::JsonError(path + ".json: expected an object of key: text");
    for (const auto& [key, value] : root.asObject()) {
      if (!value.isString()) throw engine::JsonError(path + ".json: \"" + key + "\" must be a text");
      t.entries.emplace_back(key, value.asString());
      t.byKey[key] = value.asString();
    }
  } catch (const std::exception& e) {
    Log::E(std::string("string table: ") + e.what());
    // Drops what was read before the error: if the third value is a number, the first two texts go
    // as well, and the table is never half filled.
    t = Table{};
  }
  return t;
}

bool known(const std::string& language) {
  for (const std::string& l : StringTable::Languages())
    if (l == language) return true;
  return false;
}

void applyFont(const std::string& language) {
  // English is drawn with a Latin font; a Chinese text among it (an untranslated key) keeps the CJK one.
  engine::Text::SetLatinFontPath(language == StringTable::kEnglish ? engine::Text::DefaultLatinFontPath() : "");
}

}  // namespace

const std::vector<std::string>& StringTable::Languages() {
  static const std::vector<std::string> languages = {kChinese, kEnglish};
  return languages;
}

const std::string& StringTable::Language() {
  // The system's language is asked for on the first read only, and choosing it this way does not
  // raise generation.
  if (state().language.empty()) {
    state().language = SystemLanguage();
    applyFont(state().language);
  }
  return state().language;
}

void StringTable::SetLanguage(const std::string& language) {
  std::string use = language;
  if (!known(use)) {
    Log::W("没有这种语言的文字: \"" + language + "\"，使用中文");
    use = kChinese;
  }
  // Setting the current language again changes nothing, so generation moves only on a real change.
  // Before any language is chosen the stored one is empty, and the first set counts as a change.
  if (use == state().language) return;
  state().language = use;
  ++state().generation;
  applyFont(use);
}

void StringTable::Reset() {
  // Also drops the loaded tables and the record of warnings, so files are read and misses logged
  // anew, and generation restarts at 0.
  state() = TableState{};
  applyFont("");
}

int StringTable::Generation() { return state().generation; }

// Loads the table if needed. On a miss `out` is left untouched.
bool StringTable::Lookup(const std::string& language, const std::string& key, std::string& out) {
  const Table& t = table(language);
  auto it = t.byKey.find(key);
  if (it == t.byKey.end()) return false;
  out = it->second;
  return true;
}

// Tries the current language, then Chinese, then returns the key itself, so a missing text shows
// up on screen as its key.
std::string StringTable::Get(const std::string& key) {
  const std::string& language = Language();
  std::string text;
  if (Lookup(language, key, text)) return text;
  // On success the second Lookup has filled `text` with the Chinese one. When the language is
  // already Chinese it is skipped, as the same table has just missed.
  const bool fallback = language != kChinese && Lookup(kChinese, key, text);
  // insert reports true only the first time, so each pair of language and key is logged once,
  // however often the text is drawn.
  if (state().warned.insert(language + "\n" + key).second) {
    if (fallback) Log::W("缺少翻译 " + language + ": " + key + "，使用中文");
    else Log::E("字符串表没有这个键: " + key);
  }
  return fallback ? text : key;
}

std::string StringTable::Format(const std::string& key, std::initializer_list<std::string_view> args) {
  // A key without a text is formatted as its own name, since Get returns the key.
  return CompositeFormat(Get(key), args);
}

// Long texts are one resource per language and are loaded on each call, not held in the tables.
std::string StringTable::Document(const std::string& name) {
  const std::string& language = Language();
  const std::string path = "Texts/" + name + "_" + language;
  if (std::optional<std::string> text = engine::Resources::LoadText(path)) return *text;
  if (state().warned.insert(language + "\n" + path).second) {
    if (language != kChinese) Log::W("缺少翻译 " + language + ": " + path + "，使用中文");
  }
  // The Chinese document stands in for a missing translation; if that is missing too, the result
  // is an empty string.
  const std::string chinese = "Texts/" + name + "_" + kChinese;
  if (std::optional<std::string> text = engine::Resources::LoadText(chinese)) return *text;
  Log::E("text resource " + chinese + " is missing under " + engine::Resources::Root());
  return "";
}

std::vector<std::string> StringTable::Keys(const std::string& language) {
  std::vector<std::string> keys;
  // Empty for a language whose table could not be read.
  for (const auto& [key, text] : table(language).entries) keys.push_back(key);
  return keys;
}

std::string StringTable::ChooseLanguage(const std::vector<std::string>& preferred) {
  for (const std::string& locale : preferred) {
    // Keeps the part before the first "_" or "-": "en-US" and "en_GB" both give "en". A locale
    // with neither is taken whole.
    const std::string language = locale.substr(0, locale.find_first_of("_-"));
    if (known(language)) return language;
  }
  // No preference at all gives Chinese, while preferences that match none of the languages give
  // English.
  return preferred.empty() ? kChinese : kEnglish;
}

std::string StringTable::SystemLanguage() { return ChooseLanguage(engine::Application::PreferredLanguages()); }

}  // namespace Velmora
