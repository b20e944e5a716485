// Chinese and English: chosen by the system's languages unless the settings switch stored one; the
// switch changes every shown text at once; the English catalogue lies over the Chinese one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ReadLevelData.h"
#include "screen/BtnLanguageBySetView.h"
#include "framework/StringTable.h"
#include "tests/support/TestWorld.h"

using Velmora::StringTable;

namespace {

// Runs the whole Game scene in a headless world under a given system language and compares the
// texts on the live objects with exact Chinese or English strings. Start fixes the language inputs
// before the scene loads; the tests then tap the settings button or call the switch directly, and
// TextOf reads the result back by object path. The catalogue tests at the end load no scene: they
// build a small Chinese catalogue in memory, lay a JSON translation over it, and check the merged
// texts and the warnings in the log.
constexpr const char* kLabel = "Game/UIGameMain/TopBar/TxtLevel";
constexpr const char* kQuestion = "Game/UIGameMain/GameMainScene/Level00001/Question";
constexpr const char* kTips = "Game/UIGameMain/TipsView/Panel/TxtTips";

class LanguageTest : public testing::Test {
 protected:
  // Both language inputs must be in place before LoadScene: the system language goes in through
  // the options, the stored choice through the preferences once the world exists. An empty stored
  // leaves the preference unwritten, so the system language decides.
  velmora::test::TestWorld& Start(const std::string& system, const std::string& stored = "") {
    velmora::test::TestWorldOptions o;
    o.languages = {system};
    tw = std::make_unique<velmora::test::TestWorld>(o);
    if (!stored.empty()) engine::Prefs::SetString("language", stored);
    tw->LoadScene("Scenes/Game");
    tw->Seconds(1);
    return *tw;
  }
  // Find searches below the Game object, so the first five characters, "Game/", are cut off:
  // "Game/UIGameMain/TipsView" becomes "UIGameMain/TipsView". Paths must therefore begin with that
  // prefix. A path that leads nowhere returns a text naming it, which then shows in the failed
  // comparison.
  std::string TextOf(const std::string& path) {
    engine::Transform* at = tw->Find("Game")->transform()->Find(path.substr(5));
    return at ? at->gameObject()->GetComponent<engine::Text>()->text : "(no " + path + ")";
  }
  std::unique_ptr<velmora::test::TestWorld> tw;
};

}  // namespace

TEST_F(LanguageTest, AnEnglishSystemPlaysInEnglish) {
  Start("en_GB");
  EXPECT_EQ(TextOf(kLabel), "Level 1");
  EXPECT_EQ(TextOf(kQuestion), "What shines on its own? Tap it");
  EXPECT_EQ(TextOf(kTips), "The moon's light is borrowed sunlight");
  EXPECT_EQ(TextOf("Game/UIGameMain/BottomBar/BtnTips/Text"), "Hint");
  EXPECT_FALSE(tw->log().Logged("缺少翻译")) << "every text of the game has its English";
}

TEST_F(LanguageTest, TheStoredSwitchWinsOverTheSystem) {
  // The two inputs disagree, so Chinese texts here can come from the stored value alone.
  Start("en_US", "zh");
  EXPECT_EQ(TextOf(kLabel), "关卡 1");
  EXPECT_EQ(TextOf(kQuestion), "谁自己会发光？点一下它");
}

TEST_F(LanguageTest, TheSettingsSwitchChangesEveryShownTextAndIsStored) {
  Start("zh_CN");
  EXPECT_EQ(TextOf(kTips), "月亮的光是借来的太阳光");
  tw->TapObject("Game/UIGameMain/TopBar/BtnSet");
  tw->Seconds(1);
  tw->TapObject("Game/UIGameMain/SetView/Panel/BtnLanguage");
  tw->Frames(2);
  EXPECT_EQ(engine::Prefs::GetString("language"), "en");
  EXPECT_EQ(StringTable::Language(), "en");
  EXPECT_EQ(TextOf(kLabel), "Level 1");
  EXPECT_EQ(TextOf(kQuestion), "What shines on its own? Tap it");
  EXPECT_EQ(TextOf(kTips), "The moon's light is borrowed sunlight");
  EXPECT_EQ(TextOf("Game/UIGameMain/SetView/Panel/BtnLanguage/Text"), "Language: English");
  tw->TapObject("Game/UIGameMain/SetView/Panel/BtnLanguage");
  tw->Frames(2);
  EXPECT_EQ(engine::Prefs::GetString("language"), "zh");
  EXPECT_EQ(TextOf(kLabel), "关卡 1");
  EXPECT_EQ(TextOf("Game/UIGameMain/SetView/Panel/BtnLanguage/Text"), "语言：中文");
}

TEST_F(LanguageTest, ASpeechLineAlreadyTypedChangesWithTheSwitch) {
  velmora::test::TestWorldOptions o;
  o.languages = {"zh_CN"};
  tw = std::make_unique<velmora::test::TestWorld>(o);
  engine::Prefs::SetInt("currentlevel", 15);  // level 16: the dog's bubble
  tw->LoadScene("Scenes/Game");
  // Long enough for the bubble's line to be typed out; the assertion below confirms the full
  // Chinese text before the switch.
  tw->Seconds(8);
  const std::string line = "Game/UIGameMain/GameMainScene/Level00016/Bubble/Text";
  ASSERT_EQ(TextOf(line), "桥立起来了，过不去！");
  Velmora::BtnLanguageBySetView::Use("en");
  tw->Frames(2);
  EXPECT_EQ(TextOf(line), "The bridge is up!");
}

TEST(CatalogueTranslationTest, ATextTheTranslationLacksStaysChineseWithAWarningNamingIt) {
  velmora::test::TestWorld tw;
  Velmora::LevelDataByUnity catalogue;
  // The entries' own lv is not set, so a level's number here is its position plus one: levels[0]
  // is reported as Level00001 and takes the translation's entry with lv 1.
  catalogue.levels.resize(2);
  catalogue.levels[0].answer = "点一下星星";
  catalogue.levels[0].tips = "月亮";
  catalogue.levels[0].says.say0 = "你好";
  catalogue.levels[1].note = "说明";  // level 2: tips and answer empty, nothing to translate there
  Velmora::ReadLevelData::ApplyTranslation(
      catalogue, R"({ "levels": [ { "lv": 1, "answer": "Tap the star", "says": { "say0": "Hello" } }, { "lv": 2 } ] })",
      "levels_en.json", "levels_en");
  EXPECT_EQ(catalogue.levels[0].answer, "Tap the star");
  EXPECT_EQ(catalogue.levels[0].says.say0, "Hello");
  EXPECT_EQ(catalogue.levels[0].tips, "月亮");
  EXPECT_EQ(catalogue.levels[1].note, "说明");
  EXPECT_TRUE(tw.log().Logged("缺少翻译 levels_en: Level00001 tips"));
  EXPECT_TRUE(tw.log().Logged("缺少翻译 levels_en: Level00002 note"));
  EXPECT_EQ(tw.log().Count("缺少翻译"), 2) << "empty Chinese texts need no translation";

  Velmora::ReadLevelData::ApplyTranslation(catalogue, "{ not json", "levels_en.json", "levels_en");
  EXPECT_EQ(catalogue.levels[0].tips, "月亮");
  EXPECT_TRUE(tw.log().Logged("the level texts stay Chinese"));
}

TEST(CatalogueTranslationTest, EachTranslatedEntryGoesToTheLevelItsNumberNames) {
  struct Case {
    const char* what;
    const char* levels;                // the translation's "levels" list
    std::vector<std::string> answers;  // levels 1..3 after the translation
    // Each is a piece of text the log must contain, and the length of the list is also the exact
    // number of warnings allowed.
    std::vector<std::string> warnings;
  };
  // Taking entries by their place in the list would put "three" on level 2 in the first case and
  // shuffle the second. In the third, the bracketed numbers are zero-based places in the JSON
  // list: levels[1] has lv 1.5, which is refused rather than rounded, and levels[4] is the repeat
  // of lv 1.
  const std::vector<Case> cases = {
      {"level 2 left out: level 3 keeps its own texts",
       R"([ { "lv": 1, "answer": "one" }, { "lv": 3, "answer": "three" } ])",
       {"one", "二", "three"},
       {"缺少翻译 levels_en: Level00002，使用中文"}},
      {"out of order",
       R"([ { "lv": 3, "answer": "three" }, { "lv": 1, "answer": "one" }, { "lv": 2, "answer": "two" } ])",
       {"one", "two", "three"},
       {}},
      {"entries without a level, for no level of the catalogue, and a second one",
       R"([ { "answer": "none" }, { "lv": 1.5, "answer": "half" }, { "lv": 9, "answer": "nine" },
            { "lv": 1, "answer": "one" }, { "lv": 1, "answer": "again" }, { "lv": 2, "answer": "two" },
            { "lv": 3, "answer": "three" } ])",
       {"one", "two", "three"},
       {"levels[0] names no level", "levels[1] names no level", "levels[2]: Level00009 is not in the catalogue",
        "levels[4]: a second entry for Level00001; the first one is used"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps an earlier case's warnings out of the count below.
    velmora::test::TestWorld tw;
    Velmora::LevelDataByUnity catalogue;
    catalogue.levels.resize(3);
    catalogue.levels[0].answer = "一";
    catalogue.levels[1].answer = "二";
    catalogue.levels[2].answer = "三";
    Velmora::ReadLevelData::ApplyTranslation(catalogue, std::string(R"({ "levels": )") + c.levels + " }",
                                             "levels_en.json", "levels_en");
    std::vector<std::string> answers;
    for (const auto& level : catalogue.levels) answers.push_back(level.answer);
    EXPECT_EQ(answers, c.answers);
    for (const std::string& warning : c.warnings) EXPECT_TRUE(tw.log().Logged(warning));
    EXPECT_EQ(tw.log().Count("WARNING"), int(c.warnings.size())) << "one warning for each, no more";
  }
}
