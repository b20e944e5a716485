// The level loader: which template and catalogue entry a stored level index gives, the tip panel's
// answer copy, the first-entry record, and the faults it reports without stopping the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/DataManager.h"
#include "data/LevelDataByUnity.h"
#include "data/LevelName.h"
#include "data/ReadLevelData.h"
#include "flow/LevelManger.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "tests/support/ConsoleFile.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;
using velmora::test::ConsoleFile;
using velmora::test::TestWorld;
using velmora::test::TraceSpy;

namespace {

/// The part of the game scene the loader works with: the UI camera, a canvas with the level container,
/// the answer, tip and note texts, and the loader itself.
constexpr const char* kLoaderScene = R"({
  "name": "Canvas", "rect": { "size": [640, 960] },
  "components": [ { "type": "Canvas", "cameraName": "UI Camera" } ],
  "children": [
    { "name": "GameMainScene", "rect": { "pos": [0, -40], "size": [640, 700] } },
    { "name": "TxtAnswer", "rect": { "pos": [0, 420], "size": [600, 40] }, "components": [ { "type": "Text" } ] },
    { "name": "TxtNote", "rect": { "pos": [0, 380], "size": [600, 40] }, "components": [ { "type": "Text" } ] },
    { "name": "TipPanel", "rect": { "size": [560, 600] },
      "children": [ { "name": "TxtTips", "rect": { "size": [500, 500] }, "components": [ { "type": "Text" } ] } ] },
    { "name": "LevelManager",
      "components": [ { "type": "LevelManger", "gameMainScene": "/GameMainScene", "txtAnswer": "/TxtAnswer",
                        "txtTips": "/TipPanel/TxtTips", "txtNote": "/TxtNote" } ] }
  ] })";

// Entry 1 has a tip text and entry 2 an empty one, which selects between the two behaviours of the
// tip panel: showing text or placing an answer copy.
constexpr const char* kLevelMangerCatalogue = R"({ "note": "test", "levels": [
  { "lv": 1, "color": { "r": 255, "g": 0, "b": 0, "a": 255 }, "answer": "答案一", "tips": "提示一", "note": "说明一" },
  { "lv": 2, "color": { "r": 0, "g": 255, "b": 0, "a": 255 }, "answer": "答案二", "tips": "", "note": "说明二" } ] })";

// A test calls build() to set the store and the scene, then firstLoad() to let the loader run, and
// loadAgain() for further levels. The raw pointers are null until build() and belong to objects in
// the test world.
class LevelMangerTest : public ::testing::Test {
 protected:
  TestWorld tw;
  TraceSpy spy;
  DataManager* dmg = Singleton<DataManager>::Instance();
  LevelManger* loader = nullptr;
  engine::Transform* container = nullptr;
  engine::Text* answer = nullptr;
  engine::Text* tips = nullptr;
  engine::Text* note = nullptr;

  // The store is a process-wide singleton: a fresh one per test, read from this test's data folder.
  ~LevelMangerTest() override { dmg->Close(); }

  /// Builds the scene with the store at `currentLevel` of a rotation of `maxLevel`; no frame runs.
  void build(int currentLevel, int maxLevel, const char* catalogue = kLevelMangerCatalogue, int entries = -1) {
    // The store is filled before the scene exists, so the loader finds its level index and
    // catalogue in place whenever it first looks.
    dmg->maxLevel = maxLevel;
    dmg->SetCurrentLevel(currentLevel);
    // Null leaves the store's catalogue as it is: empty in most tests, or whatever a ReadLevelData
    // component put there beforehand.
    if (catalogue) {
      auto parsed = std::make_shared<LevelDataByUnity>(LevelDataByUnity::FromJson(catalogue, "test catalogue"));
      // Cuts the parsed catalogue down to make one that is shorter than the rotation; -1 keeps all
      // its entries.
      if (entries >= 0) parsed->levels.resize(size_t(entries));
      dmg->SetLevelDataByUnity(parsed, "test catalogue");
    }
    auto camera = engine::Template::FromText(
        R"({ "name": "UI Camera", "position": [0, 0, -10], "components": [ { "type": "Camera", "orthographicSize": 4.8 } ] })",
        "camera");
    // The canvas refers to its camera by the name "UI Camera", so the camera is put into the world
    // first.
    engine::Instantiate(*camera);
    engine::GameObject* canvas = engine::Instantiate(*engine::Template::FromText(kLoaderScene, "loader scene"));
    // These paths must match the names in kLoaderScene: the lookups are not checked for null, so
    // renaming an object there crashes here.
    loader = canvas->transform()->Find("LevelManager")->gameObject()->GetComponent<LevelManger>();
    container = canvas->transform()->Find("GameMainScene");
    answer = canvas->transform()->Find("TxtAnswer")->gameObject()->GetComponent<engine::Text>();
    tips = canvas->transform()->Find("TipPanel/TxtTips")->gameObject()->GetComponent<engine::Text>();
    note = canvas->transform()->Find("TxtNote")->gameObject()->GetComponent<engine::Text>();
  }
  /// Lets the first load (0.2 s after start) happen.
  void firstLoad() { tw.Seconds(0.3); }
  // Gives an empty string when no level is loaded. A level marked for destruction still counts as
  // the first child until its frame has ended.
  std::string levelName() const { return container->childCount() ? container->GetChild(0)->gameObject()->name() : ""; }
  // Counts recorded messages by name and number, where the number is the stored index plus one and
  // is not wrapped.
  int joins(int number) const { return spy.Count("msg", "GameMainJoinNewLevel " + std::to_string(number)); }
  /// As the next-level button does: the shown level and its answer copy go, the index is stored, the
  /// loader runs again.
  void loadAgain(int currentLevel) {
    if (container->childCount()) engine::Destroy(container->GetChild(0)->gameObject());
    if (tips->transform()->childCount()) engine::Destroy(tips->transform()->GetChild(0)->gameObject());
    // Destroy takes effect at the end of the frame. Without this frame the old level would still
    // be child 0, and levelName() would report it instead of the new one.
    tw.Frames(1);
    dmg->SetCurrentLevel(currentLevel);
    // The load happens within this call, so tests can check the result without running another
    // frame.
    loader->loadNextLevel();
  }
};

// Covers both sides of each change in digit count. Numbers with more than five digits are neither
// padded nor cut, as 123456 shows.
TEST_F(LevelMangerTest, FiveDigitLevelNames) {
  struct Case {
    int level;
    const char* text;
  };
  for (Case c : {Case{1, "00001"}, Case{7, "00007"}, Case{9, "00009"}, Case{10, "00010"}, Case{99, "00099"},
                 Case{100, "00100"}, Case{123, "00123"}, Case{999, "00999"}, Case{1000, "01000"}, Case{9999, "09999"},
                 Case{10000, "10000"}, Case{123456, "123456"}})
    EXPECT_EQ(LevelManger::level2string(c.level), c.text) << c.level;
  EXPECT_EQ(LevelName(7), "Level00007");
}

TEST_F(LevelMangerTest, FirstLoadComesAFifthOfASecondAfterStartAndRecordsTheEntry) {
  build(0, 30);
  // 0.15 s lies before the 0.2 s mark and the next 0.1 s carries the clock past it, which pins the
  // delay from both sides.
  tw.Seconds(0.15);
  EXPECT_EQ(container->childCount(), 0);
  tw.Seconds(0.1);
  EXPECT_EQ(levelName(), "Level00001");
  EXPECT_EQ(loader->currentLevelScene.get(), container->GetChild(0)->gameObject());
  EXPECT_EQ(answer->text, "答案一");
  EXPECT_EQ(tips->text, "提示一");
  EXPECT_EQ(note->text, "说明一");
  EXPECT_EQ(tips->transform()->childCount(), 0) << "a level with a tip text gets no answer copy";
  EXPECT_EQ(joins(1), 1);
  EXPECT_TRUE(dmg->IsInLevelJoin(1));
  EXPECT_TRUE(tw.log().Logged("加载 Level - 1资源: "));

  // The same level again (the main screen removed the instance first): nothing more is recorded.
  engine::Destroy(container->GetChild(0)->gameObject());
  tw.Frames(1);
  // Level 1 is already on record in the store, so this load shows the level again without sending
  // the entry message a second time.
  loader->loadNextLevel();
  EXPECT_EQ(levelName(), "Level00001");
  EXPECT_EQ(joins(1), 1);
  EXPECT_EQ(spy.CountNamed("msg", "GameMainJoinNewLevel"), 1);
}

// The stored index keeps growing while the content repeats: 30 modulo 30 is 0, which gives
// template and texts of level 1, but the entry is recorded as 30 + 1 = 31.
TEST_F(LevelMangerTest, WrapsTheTemplateAndTextsButRecordsTheGrowingNumber) {
  build(30, 30);
  firstLoad();
  EXPECT_EQ(levelName(), "Level00001");
  EXPECT_EQ(answer->text, "答案一");
  EXPECT_EQ(joins(31), 1);
  EXPECT_EQ(joins(1), 0);
  EXPECT_TRUE(tw.log().Logged("准备添加11111： 31"));
}

// A level count of 0 must not be used as a divisor. The index is then taken as it stands, so 1
// leads to level 2.
TEST_F(LevelMangerTest, NoRotationWithoutALevelCount) {
  build(1, 0);
  firstLoad();
  EXPECT_EQ(levelName(), "Level00002");
  EXPECT_EQ(joins(2), 1);
}

TEST_F(LevelMangerTest, EmptyTipPlacesAHalfSizeSolvedCopyThatCompletionRemoves) {
  build(1, 2);
  firstLoad();
  EXPECT_EQ(levelName(), "Level00002");
  EXPECT_EQ(tips->text, "");
  // Asserted rather than expected, because the next line takes child 0 and the checks after it use
  // it.
  ASSERT_EQ(tips->transform()->childCount(), 1);
  engine::Transform* copy = tips->transform()->GetChild(0);
  EXPECT_EQ(copy->gameObject()->name(), "Level00002");
  EXPECT_FLOAT_EQ(copy->localScale().x, 0.5f);
  EXPECT_TRUE(tw.log().Logged("答案创建成功"));
  EXPECT_TRUE(tw.log().Logged("关卡答案模式变化"));
  engine::Transform* balloon = copy->Find("Pieces/ImgBalloonRed");
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->gameObject()->GetComponent<engine::Image>()->color, engine::Color(1, 1, 1, 1));

  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  EXPECT_EQ(tips->transform()->childCount(), 1) << "removed at the end of the frame, not at once";
  tw.Frames(1);
  EXPECT_EQ(tips->transform()->childCount(), 0);
  EXPECT_EQ(levelName(), "Level00002") << "the level itself stays until the pass view";
  // The copy is already gone at this point, so the handler must cope with a completion that has
  // nothing to remove.
  EXPECT_NO_THROW(MsgCenter::Broadcast(MessageEventType::GameMainControlComplete));
}

// The catalogue is cut to one entry for a rotation of two, so index 1 has none. Indices 1, 3 and 5
// all wrap to that gap, yet the fault is reported once.
TEST_F(LevelMangerTest, AShortCatalogueIsOneErrorLineHoweverOftenItsGapIsLoaded) {
  ConsoleFile console(tw.dataDir() + "/console.txt");
  build(1, 2, kLevelMangerCatalogue, 1);
  // A leftover text from an earlier level: a load without an entry has to blank it rather than
  // leave it standing.
  answer->text = "上一关";
  firstLoad();
  EXPECT_EQ(levelName(), "Level00002");
  EXPECT_EQ(answer->text, "");
  EXPECT_EQ(note->text, "");
  EXPECT_EQ(joins(2), 1) << "the rest of the load still happens";
  loadAgain(3);  // the same gap in the next rotation
  loadAgain(0);  // an entry that is there
  EXPECT_EQ(answer->text, "答案一");
  loadAgain(5);
  EXPECT_EQ(levelName(), "Level00002");
  EXPECT_EQ(answer->text, "");
  EXPECT_EQ(joins(4), 1);
  EXPECT_EQ(joins(6), 1);
  const std::vector<std::string> errors = console.ErrorLines();
  ASSERT_EQ(errors.size(), 1u) << console.Text();
  EXPECT_NE(errors[0].find("level catalogue test catalogue: 1 entries, fewer than the 2 levels"), std::string::npos)
      << errors[0];
}

// Loads indices 0, 1 and 2 with no catalogue in the store. Templates do not depend on it, so the
// levels appear with blank texts, and the reason is logged once for all three loads.
TEST_F(LevelMangerTest, WithoutAnyCatalogueTheLevelsStillLoadAndOneLineSaysWhy) {
  ConsoleFile console(tw.dataDir() + "/console.txt");
  build(0, 2, nullptr);
  firstLoad();
  EXPECT_EQ(levelName(), "Level00001");
  EXPECT_EQ(answer->text, "");
  loadAgain(1);
  EXPECT_EQ(levelName(), "Level00002");
  EXPECT_EQ(tips->transform()->childCount(), 1) << "an empty tip text still places the answer copy";
  loadAgain(2);
  const std::vector<std::string> errors = console.ErrorLines();
  ASSERT_EQ(errors.size(), 1u) << console.Text();
  EXPECT_NE(errors[0].find("level catalogue: none has been read"), std::string::npos) << errors[0];
}

TEST_F(LevelMangerTest, ABrokenCatalogueFileIsTheReadersOneLineAndTheLevelsLoadWithBlankTexts) {
  // The reader sees a resource root whose catalogue is not JSON; the levels come from the usual one.
  const std::string brokenRoot = tw.dataDir() + "/broken-resources";
  std::filesystem::create_directories(brokenRoot);
  // The JSON stops in the middle of an entry and holds a control byte, so parsing has to fail on
  // the first line. The temporary stream closes at the end of the statement, so the file is
  // complete before it is read.
  std::ofstream(brokenRoot + "/levels.json") << R"({ "levels": [ { "lv": "one", )" << '\x01' << "broken";
  ConsoleFile console(tw.dataDir() + "/console.txt");
  const std::string usualRoot = engine::Resources::Root();
  engine::Resources::SetRoot(brokenRoot);
  // The cache is emptied after each change of root; otherwise a resource read under the other root
  // could be served again.
  engine::Resources::ClearCache();
  // The component has to read the catalogue as soon as it is added, because the usual root is put
  // back right after it, before any frame runs.
  engine::GameObject::Create("ReadLevelData")->AddComponent<ReadLevelData>();
  engine::Resources::SetRoot(usualRoot);
  engine::Resources::ClearCache();
  ASSERT_FALSE(dmg->levelDataByUnity);

  build(0, 2, nullptr);
  answer->text = "上一关";
  note->text = "上一关";
  firstLoad();
  EXPECT_EQ(levelName(), "Level00001");
  EXPECT_EQ(answer->text, "");
  EXPECT_EQ(note->text, "");
  for (int level : {1, 2, 3}) {
    loadAgain(level);
    // Odd indices wrap to 1 and show level 2, even ones wrap to 0 and show level 1.
    EXPECT_EQ(levelName(), level % 2 ? "Level00002" : "Level00001");
    EXPECT_EQ(joins(level + 1), 1);
  }
  const std::vector<std::string> errors = console.ErrorLines();
  // The reader has already reported the cause, so the loader must not add its own line about a
  // missing catalogue, even over four loads.
  ASSERT_EQ(errors.size(), 1u) << console.Text();
  EXPECT_NE(errors[0].find("level catalogue: " + ReadLevelData::CataloguePath() + ":1:"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("levels show blank texts"), std::string::npos) << errors[0];
}

// Index 998 without a rotation asks for Level00999. Unlike a gap in the catalogue, a missing
// template stops the load before the texts are changed, and no entry is recorded.
TEST_F(LevelMangerTest, AMissingTemplateIsReportedAndTheTextsKeepTheirValues) {
  build(998, 0);  // far past the shipped levels
  answer->text = "上一关";
  firstLoad();
  EXPECT_EQ(container->childCount(), 0);
  EXPECT_EQ(answer->text, "上一关");
  EXPECT_TRUE(tw.log().Logged("no level template at Levels/Level00999"));
  EXPECT_EQ(spy.CountNamed("msg", "GameMainJoinNewLevel"), 0);
  EXPECT_FALSE(loader->currentLevelScene);
}

TEST_F(LevelMangerTest, FixtureLevelOneIsFinishedByOneTap) {
  build(0, 2);
  firstLoad();
  tw.TapObject("Canvas/GameMainScene/Level00001/Cloud");
  // Longer than the one-second wait before completion, so a completion wrongly caused by the cloud
  // would have shown up by now.
  tw.Seconds(1.5);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0) << "the cloud is no answer";
  tw.TapObject("Canvas/GameMainScene/Level00001/ImgStar");
  // The tap is the level's one step; the controller completes a second later.
  tw.Seconds(1.1);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1);
  // A tap after the level is finished must not announce completion again.
  tw.TapObject("Canvas/GameMainScene/Level00001/ImgStar");
  tw.Seconds(1.5);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1);
}

// Two of the three steps followed by 1.5 s give nothing. After the third step the message is
// absent at 0.9 s and there at 1.1 s, which pins the one-second wait.
TEST_F(LevelMangerTest, FixtureLevelTwoIsFinishedByThreeStepsOfItsController) {
  build(1, 2);
  firstLoad();
  const std::string level = "Canvas/GameMainScene/Level00002/Pieces/";
  // The tip panel is shut in play; open, its copy lies over the level here and takes the taps.
  tips->transform()->parent()->gameObject()->SetActive(false);
  tw.TapObject(level + "ImgBalloonRed");
  tw.TapObject(level + "ImgBalloonBlue");
  tw.Seconds(1.5);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);
  tw.TapObject(level + "ImgBalloonSun");
  tw.Seconds(0.9);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 0);
  tw.Seconds(0.2);
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 1) << "one second after the third step";
  EXPECT_EQ(tips->transform()->childCount(), 0) << "the answer copy went with the completion";
}

TEST_F(LevelMangerTest, TheShippedCatalogueCoversTheFixtureLevels) {
  engine::GameObject::Create("ReadLevelData")->AddComponent<ReadLevelData>();
  // Asserted because the lines below read these entries directly.
  ASSERT_TRUE(dmg->HasLevelInfo(0));
  ASSERT_TRUE(dmg->HasLevelInfo(1));
  EXPECT_FALSE(dmg->LevelInfoAt(0).tips.empty()) << "level 1 shows a tip text";
  EXPECT_TRUE(dmg->LevelInfoAt(1).tips.empty()) << "level 2 shows its answer copy";
  EXPECT_FALSE(dmg->LevelInfoAt(1).answer.empty());
  // Null keeps the catalogue that ReadLevelData has just put in the store, so the loader is tested
  // with the shipped texts.
  build(0, 2, nullptr);
  firstLoad();
  EXPECT_EQ(answer->text, dmg->LevelInfoAt(0).answer);
}

// Does not use the fixture, because the resource root must be handed to TestWorld when it is
// constructed, after the broken file has been written.
TEST(LevelMangerBrokenTemplateTest, ABrokenTemplateIsReportedWithItsFileAndKey) {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("velmora-broken-level-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Levels");
  std::ofstream(root / "Levels" / "Level00001.json")
      << R"({ "name": "Level00001", "components": [ { "type": "LevelControl", "completeCuont": 1 } ] })";
  velmora::test::TestWorldOptions options;
  options.resources = root.string();
  TestWorld tw(options);
  DataManager* dmg = Singleton<DataManager>::Instance();
  dmg->maxLevel = 2;
  auto* go = engine::GameObject::Create("LevelManager");
  auto* container = engine::GameObject::Create("GameMainScene");
  auto* loader = go->AddComponent<LevelManger>();
  // Only the container is connected; the text fields stay unset, which this load has to bear.
  loader->gameMainScene = container;
  tw.Seconds(0.3);
  EXPECT_EQ(container->transform()->childCount(), 0);
  EXPECT_TRUE(tw.log().Logged("Levels/Level00001"));
  EXPECT_TRUE(tw.log().Logged("completeCuont"));
  std::filesystem::remove_all(root);
}

}  // namespace
