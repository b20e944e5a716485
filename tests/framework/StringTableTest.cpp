// The string tables: the language chosen from the system's, English falling back to Chinese with one
// warning naming the key, and the game's tables complete in both languages.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/StringTable.h"
#include "tests/support/TestWorld.h"

using Velmora::StringTable;

TEST(StringTableTest, TheLanguageIsTheFirstPreferredOneWithATable) {
  struct Case {
    std::vector<std::string> preferred;
    std::string chosen;
  };
  const Case cases[] = {
      {{"zh_CN"}, "zh"},
      {{"zh-Hant"}, "zh"},
      {{"en_GB"}, "en"},
      {{"en"}, "en"},
      {{"fr_FR", "zh_TW", "en"}, "zh"},
      {{"de_DE", "fr"}, "en"},  // none with a table: English is the likelier read
      {{}, "zh"},               // the system names none: the game's own language
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringTable::ChooseLanguage(c.preferred), c.chosen) << testing::PrintToString(c.preferred);
}

TEST(StringTableTest, AMissingTranslationIsChineseWithOneWarningNamingTheKey) {
  velmora::test::TestWorldOptions o;
  o.resources = std::string(VELMORA_SOURCE_DIR) + "/tests/framework/fixtures/strings";
  o.languages = {"en_US"};
  velmora::test::TestWorld tw(o);
  EXPECT_EQ(StringTable::Language(), "en");
  EXPECT_EQ(StringTable::Format("count", {"7"}), "Level 7");
  EXPECT_EQ(StringTable::Get("greeting"), "你好");
  EXPECT_EQ(StringTable::Get("greeting"), "你好");
  EXPECT_EQ(tw.log().Count("greeting"), 1) << "one warning per key";
  EXPECT_TRUE(tw.log().Logged("缺少翻译 en: greeting"));
  EXPECT_EQ(StringTable::Get("nowhere"), "nowhere");
  EXPECT_TRUE(tw.log().Logged("字符串表没有这个键: nowhere"));
  StringTable::SetLanguage("zh");
  EXPECT_EQ(StringTable::Format("count", {"7"}), "第 7 关");
}

TEST(StringTableTest, TheGamesTablesHaveEveryKeyInBothLanguages) {
  velmora::test::TestWorld tw;
  const std::vector<std::string> zh = StringTable::Keys("zh"), en = StringTable::Keys("en");
  ASSERT_FALSE(zh.empty());
  EXPECT_EQ(std::set<std::string>(zh.begin(), zh.end()), std::set<std::string>(en.begin(), en.end()));
  EXPECT_EQ(std::set<std::string>(zh.begin(), zh.end()).size(), zh.size()) << "a key written twice";
  EXPECT_FALSE(tw.log().Logged("string table"));
}
