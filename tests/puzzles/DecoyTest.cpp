// Decoys: a tap on what is not the answer wobbles it and shows its line for a moment, and reports
// nothing, so the level's scripts alone decide when it completes or fails.
#include <gtest/gtest.h>

#include "puzzles/Decoy.h"
#include "tests/puzzles/PuzzleTest.h"

namespace velmora::test {
namespace {

class DecoyTest : public PuzzleTest {
 protected:
  void SetUp() override {
    LoadText(R"({ "name": "Level",
      "children": [
        { "name": "UI Camera", "position": [0, 0, -10], "components": [ { "type": "Camera", "orthographicSize": 4.8 } ] },
        { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas", "cameraName": "UI Camera" } ],
          "children": [
            { "name": "Moon", "rect": { "size": [200, 200] }, "rotation": [0, 0, 5],
              "components": [ { "type": "Image" }, { "type": "Decoy", "line": "../Line", "soundName": "ding" } ] },
            { "name": "Line", "active": false, "rect": { "pos": [0, 200], "size": [100, 50] } } ] } ] })",
             "decoy");
    moon = Find("Level/Canvas/Moon")->transform();
  }
  engine::Transform* moon = nullptr;
};

TEST_F(DecoyTest, ATapWobblesItBackToItsAngleAndShowsItsLineForASecondAndAHalf) {
  tw.Tap(Screen(0, 0));
  tw.Seconds(0.1);
  EXPECT_GT(std::abs(moon->localEulerAngles().z - 5), 1.0f) << "it wobbles";
  EXPECT_TRUE(tw.Active("Level/Canvas/Line"));
  EXPECT_EQ(sounds.Count("ding"), 1);
  tw.Seconds(0.5);
  EXPECT_NEAR(moon->localEulerAngles().z, 5, 1e-3) << "back at its own angle";
  // A second tap keeps the line up for its full time again.
  tw.Tap(Screen(0, 0));
  tw.Seconds(1.3);
  EXPECT_TRUE(tw.Active("Level/Canvas/Line"));
  tw.Seconds(0.3);
  EXPECT_FALSE(tw.Active("Level/Canvas/Line"));
  EXPECT_NEAR(moon->localEulerAngles().z, 5, 1e-3);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 0);
}

}  // namespace
}  // namespace velmora::test
