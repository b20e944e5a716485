// Tests of the level catalogue: the JSON field rules, the reader component and every catalogue fault.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/LevelDataByUnity.h"
#include "data/ReadLevelData.h"

namespace fs = std::filesystem;
using namespace Velmora;

namespace {

// Most tests below lean on these two entries: the first fills nearly every field, the second
// leaves out "color", "note" and "says". "version", "mood" and the list under "extra" are keys no
// assertion reads, and a load has to pass over them. Changing the number of entries, or the answer
// "a2", breaks the reader tests as well.
const char* kTwoLevels = R"({
  "note": "catalogue",
  "version": 3,
  "levels": [
    { "lv": 1, "color": { "r": 255, "g": 128, "b": 0, "a": 255 }, "answer": "把猫拖到床上", "tips": "床",
      "note": "n1", "says": { "say0": "喵", "say3": "睡吧", "mood": "happy" } },
    { "lv": 2, "answer": "a2", "tips": "", "extra": [1, 2, 3] }
  ]
})";

TEST(LevelCatalogueJsonTest, FieldsFillByNameAndUnknownKeysAreIgnored) {
  LevelDataByUnity c = LevelDataByUnity::FromJson(kTwoLevels, "levels.json");
  EXPECT_EQ(c.note, "catalogue");
  ASSERT_EQ(c.levels.size(), 2u);
  const LevelInfo& first = c.levels[0];
  EXPECT_EQ(first.lv, 1);
  EXPECT_EQ(first.color.r, 255);
  EXPECT_EQ(first.color.g, 128);
  EXPECT_EQ(first.color.b, 0);
  EXPECT_EQ(first.color.a, 255);
  EXPECT_EQ(first.answer, "把猫拖到床上");
  EXPECT_EQ(first.tips, "床");
  EXPECT_EQ(first.note, "n1");
  EXPECT_EQ(first.says.say0, "喵");
  // Line(k) looks a line up by its number, so Line(3) is the value of the key "say3". Lines are
  // filled by key and not by position: "say3" does not slide down into the empty place of say1.
  EXPECT_EQ(first.says.Line(3), "睡吧");
  EXPECT_EQ(first.says.say1, "");
  // Each channel is divided by 255, so 255 becomes 1 and 128 about 0.502. The float literal
  // matters: 128 / 255 in whole numbers would be 0.
  EXPECT_EQ(first.color.ToColor(), engine::Color(1, 128 / 255.0f, 0, 1));
}

TEST(LevelCatalogueJsonTest, MissingKeysKeepTheConstructedValues) {
  LevelDataByUnity c = LevelDataByUnity::FromJson(kTwoLevels, "levels.json");
  const LevelInfo& second = c.levels[1];
  EXPECT_EQ(second.tips, "");
  EXPECT_EQ(second.note, "");
  // Without a "color" key all four channels stay 0, alpha included.
  EXPECT_EQ(second.color.r, 0);
  EXPECT_EQ(second.color.a, 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(second.says.Line(k), "") << k;
  // The lines run from 0 to 4. Index 5 is one past the last and has to give an empty text, not a
  // fault.
  EXPECT_EQ(second.says.Line(5), "");

  LevelDataByUnity empty = LevelDataByUnity::FromJson("{}", "levels.json");
  EXPECT_TRUE(empty.levels.empty());
  // A null counts as a key that was left out, for texts, numbers and objects alike. A null in the
  // list still takes its place, so the entry behind it stays at index 1 and the size is 2.
  LevelDataByUnity nulls =
      LevelDataByUnity::FromJson(R"({"note": null, "levels": [null, {"says": null, "lv": null}]})", "x");
  ASSERT_EQ(nulls.levels.size(), 2u);
  EXPECT_EQ(nulls.levels[1].lv, 0);
}

TEST(LevelCatalogueJsonTest, AValueOfTheWrongKindNamesThePlace) {
  struct Row {
    const char* text;
    const char* message;
  };
  // The place in a message is built from keys and zero-based indices, so the second entry is
  // "levels[1]", and a fault at the root is called "document". 1.5 and 3000000000 are numbers, so
  // their messages quote the value instead of the kind; the second lies above 2147483647, the
  // largest 32-bit integer.
  const Row rows[] = {
      {R"([1])", "levels.json: document: expected an object, got array"},
      {R"({"levels": {}})", "levels.json: levels: expected a list, got object"},
      {R"({"levels": [3]})", "levels.json: levels[0]: expected an object, got number"},
      {R"({"levels": [{}, {"lv": "2"}]})", "levels.json: levels[1].lv: expected a whole number, got string"},
      {R"({"levels": [{"lv": 1.5}]})", "levels.json: levels[0].lv: expected a whole number, got 1.5"},
      {R"({"levels": [{"lv": 3000000000}]})",
       "levels.json: levels[0].lv: number 3000000000 does not fit a 32-bit integer"},
      {R"({"levels": [{"color": [1, 2, 3]}]})", "levels.json: levels[0].color: expected an object, got array"},
      {R"({"levels": [{"color": {"g": true}}]})", "levels.json: levels[0].color.g: expected a whole number, got bool"},
      {R"({"levels": [{"says": {"say2": 7}}]})", "levels.json: levels[0].says.say2: expected a text, got number"},
      {R"({"note": 1})", "levels.json: note: expected a text, got number"},
  };
  // EXPECT and ADD_FAILURE let the loop go on, so one run shows each row that differs. The whole
  // message is compared, which makes a change of wording a change to this table too.
  for (const Row& r : rows) {
    try {
      LevelDataByUnity::FromJson(r.text, "levels.json");
      ADD_FAILURE() << "accepted " << r.text;
    } catch (const LevelCatalogueError& e) {
      EXPECT_EQ(std::string(e.what()), r.message) << r.text;
    }
  }
}

TEST(LevelCatalogueJsonTest, TextThatIsNotJsonNamesTheSource) {
  try {
    LevelDataByUnity::FromJson("{\n  \"levels\": [ {\"lv\": 1,, } ]\n}", "/data/levels.json");
    ADD_FAILURE() << "accepted";
  } catch (const LevelCatalogueError& e) {
    EXPECT_NE(std::string(e.what()).find("/data/levels.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(":2"), std::string::npos) << e.what();
  }
  // An empty text is a fault, whereas "{}" above loads as a catalogue without levels.
  EXPECT_THROW(LevelDataByUnity::FromJson("", "levels.json"), LevelCatalogueError);
}

TEST(LevelCatalogueJsonTest, ACatalogueOfBracketsNestedTooDeepIsRefusedNamingTheFile) {
  // The brackets balance, so depth is the only thing wrong with this text: 63000 lists inside each
  // other against a limit of 256.
  const std::string text = "{\"levels\": " + std::string(63000, '[') + std::string(63000, ']') + "}";
  try {
    LevelDataByUnity::FromJson(text, "/data/levels.json");
    ADD_FAILURE() << "accepted";
  } catch (const LevelCatalogueError& e) {
    EXPECT_EQ(std::string(e.what()), "/data/levels.json: nested deeper than 256 levels");
  }
}

/// A world with a resources root and a data directory of its own, and the console captured.
class ReadLevelDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place and creates the directory, so it needs a writable
    // buffer, and each test gets a root of its own.
    std::string tmpl = (fs::temp_directory_path() / "velmora-catalogue-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    resources = root + "/resources";
    data = root + "/data";
    fs::create_directories(resources);
    fs::create_directories(data);
    // The resources root belongs to the whole process. It is kept here before SetRoot changes it,
    // so that TearDown can put it back for later tests.
    previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(resources);
    engine::Resources::ClearCache();
    engine::Application::SetPersistentDataPath(data);
    // The store is closed after the path has moved, so that preferences opened from now on belong
    // to this test's data directory.
    engine::Prefs::Close();
    engine::Debug::SetQuiet(true);
    // The hook holds a pointer to this fixture and appends each console line to `log`, which
    // errors() filters later.
    engine::Debug::SetHook([this](const std::string& line) { log.push_back(line); });
    dmg = Singleton<DataManager>::Instance();
    dmg->isDebugView = true;
  }
  void TearDown() override {
    Singleton<DataManager>::Instance()->Close();
    engine::Prefs::Close();
    engine::Resources::SetRoot(previousRoot);
    engine::Resources::ClearCache();
    // `world` is declared before `log` and so is destroyed after it. The hook must be gone by
    // then, or a line logged during that destruction would be pushed into a dead vector.
    engine::Debug::SetHook(nullptr);
    engine::Debug::SetQuiet(false);
    std::error_code ec;
    // Owner rights come back first, because files cannot be removed from a directory without write
    // permission. The error code overloads keep a failed cleanup from throwing out of TearDown.
    fs::permissions(data, fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file. Call this before read(), as the reader takes the resource when it is added.
  void writeResource(const std::string& text) { std::ofstream(resources + "/levels.json") << text; }
  // No frame is run here: the tests look at the store right after this call, so the component has
  // to finish its work inside AddComponent.
  ReadLevelData* read() {
    engine::GameObject* go = engine::GameObject::Create("Catalogue");
    return go->AddComponent<ReadLevelData>();
  }
  // The list is built anew from `log` at each call, so asking again after further lookups shows
  // whether they added an error.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.find("|ERROR|") != std::string::npos) out.push_back(l);
    return out;
  }
  static std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  engine::World world;
  std::string root, resources, data, previousRoot;
  std::vector<std::string> log;
  DataManager* dmg = nullptr;
};

TEST_F(ReadLevelDataTest, CopiesTheResourceReadsItBackAndHandsItToTheStore) {
  writeResource(kTwoLevels);
  ReadLevelData* reader = read();
  EXPECT_EQ(reader->dmg, dmg);
  EXPECT_EQ(ReadLevelData::CataloguePath(), data + "/levels.json");
  EXPECT_EQ(fileText(data + "/levels.json"), kTwoLevels);
  ASSERT_NE(dmg->levelDataByUnity, nullptr);
  EXPECT_EQ(dmg->levelDataByUnity->levels.size(), 2u);
  EXPECT_EQ(dmg->LevelInfoAt(0).answer, "把猫拖到床上");
  EXPECT_EQ(dmg->LevelInfoAt(1).answer, "a2");
  // Exactly two lines are queued, in this order: the path of the copy, then the number of entries.
  EXPECT_EQ(std::vector<std::string>(dmg->logQueue.begin(), dmg->logQueue.end()),
            (std::vector<std::string>{data + "/levels.json", "关卡信息长度: 2"}));
  EXPECT_TRUE(errors().empty());
  bool counted = false;
  for (auto& l : log) counted = counted || l.find("|      关卡信息长度: 2</color>") != std::string::npos;
  EXPECT_TRUE(counted);
}

TEST_F(ReadLevelDataTest, TheCopyIsReplacedFromTheResourceAtEveryStart) {
  // The old copy differs in both text and length, three entries against two, so neither could pass
  // for the resource.
  std::ofstream(data + "/levels.json") << R"({"levels": [{"answer": "stale"}, {}, {}]})";
  writeResource(kTwoLevels);
  read();
  EXPECT_EQ(fileText(data + "/levels.json"), kTwoLevels);
  EXPECT_EQ(dmg->LevelInfoAt(0).answer, "把猫拖到床上");
}

TEST_F(ReadLevelDataTest, AMissingResourceIsReportedOnceAndLevelsGetBlankEntries) {
  read();
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("resource \"levels\" is missing under " + resources), std::string::npos) << errors()[0];
  EXPECT_EQ(dmg->levelDataByUnity, nullptr);
  const LevelInfo& blank = dmg->LevelInfoAt(0);
  EXPECT_EQ(blank.answer, "");
  EXPECT_EQ(blank.tips, "");
  EXPECT_EQ(blank.color.ToColor(), engine::Color::white());
  // The reader has already reported the missing catalogue, so lookups at any index return blank
  // entries without a second error.
  dmg->LevelInfoAt(5);
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ReadLevelDataTest, AnUnparsableCatalogueIsReportedWithFileAndPlace) {
  // The list and the outer object are never closed. The error names the copy in the data
  // directory, since that is the text being parsed.
  writeResource("{\n \"levels\": [ {\"lv\": 1}\n");
  read();
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find(data + "/levels.json"), std::string::npos) << errors()[0];
  EXPECT_EQ(dmg->levelDataByUnity, nullptr);
  // LevelInfoAt hands out a blank entry even now; HasLevelInfo is the way to tell that from a real
  // one.
  EXPECT_FALSE(dmg->HasLevelInfo(0));
  dmg->LevelInfoAt(0);
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ReadLevelDataTest, ACatalogueOfTheWrongShapeIsReportedWithTheKey) {
  writeResource(R"({"levels": [{"lv": "one"}]})");
  read();
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find(data + "/levels.json: levels[0].lv: expected a whole number"), std::string::npos)
      << errors()[0];
  // One bad field discards the whole catalogue: no partly filled one reaches the store.
  EXPECT_EQ(dmg->levelDataByUnity, nullptr);
}

TEST_F(ReadLevelDataTest, AnUnwritableCopyFallsBackToThePackagedText) {
  writeResource(kTwoLevels);
  fs::create_directories(data + "/levels.json");  // a folder where the copy should go
  read();
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("cannot write " + data + "/levels.json"), std::string::npos) << errors()[0];
  // The failed write is reported, yet loading goes on with the packaged text, so an error and a
  // complete catalogue exist together.
  ASSERT_NE(dmg->levelDataByUnity, nullptr);
  EXPECT_EQ(dmg->LevelInfoAt(1).answer, "a2");
}

TEST_F(ReadLevelDataTest, ACatalogueShorterThanTheRotationIsReportedOnceAndNeverOverrun) {
  writeResource(kTwoLevels);
  // Set before read(), so the shortfall of 2 entries against 5 levels is found while reading. The
  // lookups at 2, 3, 4 and -1 then stay silent.
  dmg->maxLevel = 5;
  read();
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find(data + "/levels.json: 2 entries, fewer than the 5 levels"), std::string::npos)
      << errors()[0];
  for (int index = 0; index < 5; ++index) dmg->LevelInfoAt(index);
  EXPECT_EQ(dmg->LevelInfoAt(4).answer, "");
  EXPECT_EQ(dmg->LevelInfoAt(-1).answer, "");
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ReadLevelDataTest, AnIndexPastTheEndFoundLaterIsReportedOnce) {
  writeResource(kTwoLevels);
  read();
  EXPECT_TRUE(errors().empty());
  dmg->maxLevel = 3;  // the parameter component raises it after the catalogue was read
  EXPECT_EQ(dmg->LevelInfoAt(2).answer, "");
  // Index 2 was the first miss and is the one named; the miss at 7 adds nothing.
  EXPECT_EQ(dmg->LevelInfoAt(7).answer, "");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("2 entries, no entry for level index 2 (maxLevel 3)"), std::string::npos) << errors()[0];
}

TEST_F(ReadLevelDataTest, WithoutAnyReaderTheFirstMissIsReported) {
  // With no reader there was no earlier report, so the lookup itself has to raise the error.
  EXPECT_EQ(dmg->LevelInfoAt(0).answer, "");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("none has been read"), std::string::npos) << errors()[0];
}

}  // namespace
