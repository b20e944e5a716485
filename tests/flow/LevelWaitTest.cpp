// A level whose files are still on their way (the page fetches the later levels after the first
// screen): the loader shows the progress, the level comes once its pack is in, a failed fetch is tried
// again, and the next level's pack is fetched ahead.
#include "flow/LevelWait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/LevelDataByUnity.h"
#include "flow/LevelManger.h"
#include "platform/engine.h"
#include "tests/support/Packs.h"
#include "tests/support/TestWorld.h"

using namespace Velmora;
using engine::ContentPacks;
using velmora::test::TestWorld;

namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = R"({
  "name": "Canvas", "rect": { "size": [640, 960] },
  "components": [ { "type": "Canvas", "cameraName": "UI Camera" } ],
  "children": [
    { "name": "GameMainScene", "rect": { "pos": [0, -40], "size": [640, 700] } },
    { "name": "LevelManager", "components": [ { "type": "LevelManger", "gameMainScene": "/GameMainScene" } ] }
  ] })";

/// A content root of the page's first pack as far as this needs it (level 1, the progress panel,
/// the texts), with level 2's template and pictures in a pack of its own, the shipped bytes.
fs::path makeRoot(std::string* levelTwo) {
  std::string tmpl = (fs::temp_directory_path() / "velmora-levelwait-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
  const fs::path root = tmpl, shipped = fs::path(VELMORA_SOURCE_DIR) / "resources";
  for (const char* f :
       {"Levels/Level00001.json", "Prefabs/LevelWait.json", "UI/toast.svg", "Strings/zh.json", "Strings/en.json"}) {
    fs::create_directories((root / f).parent_path());
    fs::copy_file(shipped / f, root / f);
  }
  // The pictures, but level 2's own: those come in its pack.
  fs::copy(shipped / "LevelPics", root / "LevelPics", fs::copy_options::recursive);
  fs::remove_all(root / "LevelPics/L000/L00/L1");
  std::vector<std::string> files = {"Levels/Level00002.json"};
  for (const auto& e : fs::directory_iterator(shipped / "LevelPics/L000/L00/L1"))
    files.push_back("LevelPics/L000/L00/L1/" + e.path().filename().string());
  *levelTwo = velmora::test::WriteOnePackList(root, "packs/Level00002.x.pack", shipped, files);
  return root;
}

class LevelWaitTest : public ::testing::Test {
 protected:
  std::string levelTwo;
  fs::path root = makeRoot(&levelTwo);
  TestWorld tw{{.resources = root.string()}};
  DataManager* dmg = Singleton<DataManager>::Instance();
  std::vector<std::string> fetched;
  engine::Transform* container = nullptr;

  ~LevelWaitTest() override {
    dmg->Close();
    ContentPacks::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  /// The loader's scene at level `number`, the packs installed with a fetcher that only records.
  void build(int number) {
    ContentPacks::Install(
        [this](int pack, const std::string& url) { fetched.push_back(std::to_string(pack) + " " + url); });
    dmg->maxLevel = 30;
    dmg->SetCurrentLevel(number - 1);
    engine::Instantiate(*engine::Template::FromText(
        R"({ "name": "UI Camera", "position": [0, 0, -10], "components": [ { "type": "Camera", "orthographicSize": 4.8 } ] })",
        "camera"));
    engine::GameObject* canvas = engine::Instantiate(*engine::Template::FromText(kScene, "scene"));
    container = canvas->transform()->Find("GameMainScene");
    tw.Seconds(0.3);  // the first load, 0.2 s after start
  }
  std::string levelName() const { return container->childCount() ? container->GetChild(0)->gameObject()->name() : ""; }
  std::string label() const { return tw.Find("Canvas/LevelWait/Panel/Text")->GetComponent<engine::Text>()->text; }
  float bar() const { return tw.Find("Canvas/LevelWait/Panel/Track/Bar")->GetComponent<engine::Image>()->fillAmount; }
};

TEST_F(LevelWaitTest, ALevelStillComingShowsItsProgressAndThenPlays) {
  build(2);
  EXPECT_EQ(levelName(), "") << "not loaded before its files are in";
  EXPECT_EQ(fetched, std::vector<std::string>{"0 packs/Level00002.x.pack"}) << "its pack is fetched at once";
  ASSERT_TRUE(tw.Active("Canvas/LevelWait"));
  EXPECT_EQ(label(), "正在加载关卡… 0%");
  ContentPacks::Progress(0, levelTwo.size() / 2);
  tw.Frames(1);
  EXPECT_EQ(label(), "正在加载关卡… " + std::to_string(levelTwo.size() / 2 * 100 / levelTwo.size()) + "%");
  EXPECT_NEAR(bar(), 0.5f, 0.01f);
  tw.Seconds(1);
  EXPECT_EQ(levelName(), "") << "still waiting, the game running on";

  ContentPacks::Arrived(0, std::vector<uint8_t>(levelTwo.begin(), levelTwo.end()));
  tw.Frames(2);
  EXPECT_EQ(levelName(), "Level00002");
  EXPECT_FALSE(tw.Active("Canvas/LevelWait")) << "the progress is gone";
  EXPECT_TRUE(dmg->IsInLevelJoin(2)) << "the load went on as always";
  EXPECT_EQ(fetched.size(), 1u);
}

TEST_F(LevelWaitTest, AFailedFetchSaysSoAndIsTriedAgain) {
  build(2);
  ContentPacks::Failed(0, "the network failed");
  tw.Frames(1);
  EXPECT_EQ(label(), "关卡加载失败，稍后自动重试…");
  tw.Seconds(LevelWait::kRetrySeconds + 0.1);
  EXPECT_EQ(fetched.size(), 2u) << "fetched again";
  EXPECT_EQ(label(), "正在加载关卡… 0%");
  ContentPacks::Arrived(0, std::vector<uint8_t>(levelTwo.begin(), levelTwo.end()));
  tw.Frames(2);
  EXPECT_EQ(levelName(), "Level00002");
}

TEST_F(LevelWaitTest, ALevelThatIsHereLoadsAtOnceAndTheNextOnesPackIsFetchedAhead) {
  build(1);
  EXPECT_EQ(levelName(), "Level00001");
  EXPECT_FALSE(tw.Active("Canvas/LevelWait"));
  EXPECT_EQ(fetched, std::vector<std::string>{"0 packs/Level00002.x.pack"});
}

}  // namespace
