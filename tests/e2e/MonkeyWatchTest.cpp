// The monkey's watch in the game scene: what it reports is a fault a player meets, and a quick player
// is none.
#include <gtest/gtest.h>

#include <string>

#include "app/MonkeyWatch.h"
#include "data/DataManager.h"
#include "platform/engine.h"
#include "screen/ParameterSet.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TestWorld.h"

using velmora::test::TestWorld;

namespace {

constexpr const char* kLevels = "Game/UIGameMain/GameMainScene/";
constexpr const char* kNext = "Game/UIGameMain/PassView/BtnNext";

class MonkeyWatchTest : public testing::Test {
 protected:
  MonkeyWatchTest() {
    options.serviceStandIns = true;
    options.resources = resources.root.string();
    tw = std::make_unique<TestWorld>(options);
    // On level 2, so that the quick level below is the second pass, not the third with its interstitial.
    engine::Prefs::SetInt("currentlevel", 1);
    Velmora::DataManager::Instance()->Close();
    // As the monkey makes it: before the scene, kept across its loads.
    watch = engine::GameObject::Create("Monkey")->AddComponent<velmora::monkey::MonkeyWatch>();
    engine::DontDestroyOnLoad(watch->gameObject());
    tw->LoadScene("Scenes/Game");
    tw->Find("Game/ParameterSet")->GetComponent<Velmora::ParameterSet>()->maxLevel = 2;
    tw->Seconds(0.5);
  }
  ~MonkeyWatchTest() override {
    engine::Destroy(tw->Find("Game"));
    tw->world().Frame(1.0f / 60);
    engine::Prefs::Close();
  }

  /// Level 2 solved by its balloons, up to its next-level button.
  void passLevelTwo() {
    tw->TapObject(std::string(kLevels) + "Level00002/Pieces/ImgBalloonRed");
    tw->TapObject(std::string(kLevels) + "Level00002/Pieces/ImgBalloonBlue");
    ASSERT_TRUE(tw->WaitFor([&] { return tw->Active(kNext); }, 12.0));
    tw->Seconds(0.8);
  }
  std::string violation() const { return watch->violation.value_or("none"); }

  velmora::test::FixtureResources resources;
  velmora::test::TestWorldOptions options;
  std::unique_ptr<TestWorld> tw;
  velmora::monkey::MonkeyWatch* watch = nullptr;
};

TEST_F(MonkeyWatchTest, ANextLevelSolvedAtOnceIsNoFault) {
  passLevelTwo();
  tw->TapObject(kNext);
  // Level 3 is level 1 again, whose star completes at its tap: solved in the frames after the press,
  // its pass view is up 1.5 s later, before two seconds have passed since the press.
  tw->TapObject(std::string(kLevels) + "Level00001/ImgStar");
  ASSERT_TRUE(tw->WaitFor([&] { return tw->Active("Game/UIGameMain/PassView"); }, 1.9))
      << "level 3 came and was solved";
  tw->Seconds(1);
  EXPECT_EQ(violation(), "none");
  EXPECT_EQ(watch->levelsPassed, 1);
}

TEST_F(MonkeyWatchTest, APressThatBringsNoLevelIsReported) {
  passLevelTwo();
  // The level after the press cannot be placed: nothing comes on screen.
  tw->Find("Game/LevelManager")->GetComponent<Velmora::LevelManger>()->gameMainScene.reset();
  tw->TapObject(kNext);
  tw->Seconds(3);
  EXPECT_EQ(violation(), "the next-level press brought no next level");
}

}  // namespace
