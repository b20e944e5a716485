// The player's texts by key, in the player's language: the string tables "Strings/zh" and "Strings/en".
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

/// Every text a player sees comes from here (log lines and the message center's errors do not: they
/// are the system's). "Strings/zh" is the game's own language and holds every key; "Strings/en" holds
/// the English ones. A key the English table lacks falls back to Chinese with one warning naming it;
/// a key no table has comes back as the key itself, with one error line. Main thread only.
class StringTable {
 public:
  static constexpr const char* kChinese = "zh";
  static constexpr const char* kEnglish = "en";

  /// "zh", "en": the languages with a table, the game's own first.
  static const std::vector<std::string>& Languages();
  /// The language in use; on first use the system's (SystemLanguage).
  static const std::string& Language();
  /// Switches the tables (an unknown language is one warning, and Chinese) and the Latin font that
  /// English texts are drawn with; texts already on screen follow through Generation.
  static void SetLanguage(const std::string& language);
  /// Goes back to the first-use state: the tables are read again on the next use (tests).
  static void Reset();
  /// Counts the language switches, so shown texts can tell when to refresh.
  static int Generation();

  static std::string Get(const std::string& key);
  /// Get, with "{0}", "{1}"… filled in order.
  static std::string Format(const std::string& key, std::initializer_list<std::string_view> args);
  /// A long text resource in the language in use, "Texts/<name>_<language>" (the privacy policy); the
  /// Chinese one, with one warning, when there is none in that language.
  static std::string Document(const std::string& name);
  /// The text of `key` in `language`'s own table, without falling back; false when it has none.
  static bool Lookup(const std::string& language, const std::string& key, std::string& out);
  /// The keys of `language`'s table, in file order.
  static std::vector<std::string> Keys(const std::string& language);

  /// The first of the preferred languages ("en_GB", "zh_CN") that has a table; English for a list
  /// naming only languages without one (a reader of neither is likelier to read English), Chinese for
  /// an empty list.
  static std::string ChooseLanguage(const std::vector<std::string>& preferred);
  /// ChooseLanguage of the system's preferred languages.
  static std::string SystemLanguage();
};

}  // namespace Velmora
