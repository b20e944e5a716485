// Every level's start and solved screens on a tall phone, a common phone and a tablet: what a player
// needs (the level label, the question, the play area, the tip and help buttons) lies inside the
// screen, nothing of it covers another, the settings button leaves the label alone and the right mark
// hides none of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TestWorld.h"

using velmora::test::LevelCount;
using velmora::test::LevelName;
using velmora::test::TestWorld;
using velmora::test::TestWorldOptions;

namespace {

namespace fs = std::filesystem;

struct Shape {
  const char* name;
  int width, height;
  bool turned;  // the game starts on the design's shape and the screen then changes to this one
};

constexpr Shape kShapes[] = {{"TallPhone", 1080, 2340, true},       {"Phone", 1080, 1920, true},
                             {"Tablet", 1536, 2048, true},          {"TallPhoneFromStart", 1080, 2340, false},
                             {"PhoneFromStart", 1080, 1920, false}, {"TabletFromStart", 1536, 2048, false}};

struct Box {
  std::string what;
  float x0, y0, x1, y1;
};

bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name << " " << s.width << "x" << s.height << (s.turned ? ", turned after start" : "");
}

std::string describe(const Box& b) {
  return b.what + " [" + std::to_string(int(b.x0)) + ".." + std::to_string(int(b.x1)) + "] x [" +
         std::to_string(int(b.y0)) + ".." + std::to_string(int(b.y1)) + "]";
}

class ScreenShapeTest : public testing::TestWithParam<std::tuple<Shape, int>> {
 protected:
  void SetUp() override {
    shape_ = std::get<0>(GetParam());
    number_ = std::get<1>(GetParam());
    TestWorldOptions options;
    options.serviceStandIns = true;
    tw_ = std::make_unique<TestWorld>(options);
    if (number_ > 1) engine::Prefs::SetInt("currentlevel", number_ - 1);
    if (!shape_.turned) tw_->backend().SetScreenSize(shape_.width, shape_.height);
    tw_->LoadScene("Scenes/Game");
    tw_->Seconds(0.3);
    // Turned: the game started on the design's shape and the screen changes under it (a phone turned,
    // a window resized); the layout has to follow.
    if (shape_.turned) tw_->backend().SetScreenSize(shape_.width, shape_.height);
    tw_->Seconds(0.2);
    ASSERT_TRUE(tw_->Active(level())) << level() << " is on screen";
    // Solutions are written on the design screen; played here through the fitted camera.
    tw_->script().SetPointMapper([](engine::Vector2 p) {
      return engine::ScriptRunner::FromDesignPoint(p, *engine::Camera::Find("UI Camera"), {640, 960});
    });
  }

  std::string level() const { return "Game/UIGameMain/GameMainScene/" + LevelName(number_); }

  Box box(const std::string& what, const std::string& path) const {
    engine::GameObject* go = tw_->Find(path);
    engine::Vector3 corners[4];
    go->rectTransform()->GetWorldCorners(corners);
    engine::Camera* camera = engine::Camera::Find("UI Camera");
    engine::Vector3 a = camera->WorldToScreenPoint(corners[0]), b = camera->WorldToScreenPoint(corners[2]);
    return {what, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  void expectLaidOut(const std::string& screen) {
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    const std::string where = std::string(shape_.name) + " " + LevelName(number_) + " " + screen + ": ";
    std::vector<Box> parts = {box("label", "Game/UIGameMain/TopBar/LabelPlate"), box("question", level() + "/Question"),
                              box("play area", "Game/UIGameMain/GameMainScene"),
                              box("tip button", "Game/UIGameMain/BottomBar/BtnTips"),
                              box("help button", "Game/UIGameMain/BottomBar/BtnHelp")};
    for (const Box& b : parts)
      EXPECT_TRUE(b.x0 >= -0.5f && b.y0 >= -0.5f && b.x1 <= w + 0.5f && b.y1 <= h + 0.5f)
          << where << describe(b) << " leaves the screen " << w << " x " << h;
    // The question sits above the play area as a caption of its own.
    Box question = parts[1];
    parts.erase(parts.begin() + 1);
    parts.push_back(box("settings button", "Game/UIGameMain/TopBar/BtnSet"));
    parts.push_back(box("banner strip", "Game/UIGameMain/BottomBar/BannerSpace"));
    // The right mark keeps clear of the picture it celebrates and of the controls.
    if (screen == "solved") parts.push_back(box("right mark", "Game/UIGameMain/TipCorrect"));
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].what != "play area") {
        EXPECT_FALSE(overlap(question, parts[i])) << where << describe(question) << " covers " << describe(parts[i]);
      }
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(overlap(parts[i], parts[j])) << where << describe(parts[i]) << " covers " << describe(parts[j]);
    }
  }

  Shape shape_{};
  int number_ = 0;
  std::unique_ptr<TestWorld> tw_;
};

TEST_P(ScreenShapeTest, StartAndSolvedScreensKeepEverythingOnScreenApart) {
  expectLaidOut("start");
  fs::path solution = fs::path(VELMORA_SOURCE_DIR) / "resources/Solutions" / (LevelName(number_) + ".txt");
  ASSERT_TRUE(tw_->RunScriptFile(solution.string()));
  ASSERT_TRUE(tw_->WaitFor([&] { return tw_->Active("Game/UIGameMain/TipCorrect"); }, 20))
      << LevelName(number_) << " is solved on this screen too";
  ASSERT_TRUE(tw_->Active(level())) << "the solved screen still shows the level";
  expectLaidOut("solved");
}

INSTANTIATE_TEST_SUITE_P(ThreeShapes, ScreenShapeTest,
                         testing::Combine(testing::ValuesIn(kShapes), testing::Range(1, LevelCount() + 1)),
                         [](const testing::TestParamInfo<std::tuple<Shape, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + LevelName(std::get<1>(info.param));
                         });

}  // namespace
