// A missed tap's mark: a tap on a searched picture shows a cross where it landed for a moment, and
// reports nothing.
#include <gtest/gtest.h>

#include "puzzles/MissMark.h"
#include "tests/puzzles/PuzzleTest.h"

namespace velmora::test {
namespace {

class MissMarkTest : public PuzzleTest {
 protected:
  void SetUp() override {
    // Miss starts inactive, so seeing it active later proves the tap showed it. It is a sibling of
    // Scene, reached by the relative path, and takes no raycasts, so the cross cannot catch a tap
    // meant for the picture.
    LoadText(R"({ "name": "Level",
      "children": [
        { "name": "UI Camera", "position": [0, 0, -10], "components": [ { "type": "Camera", "orthographicSize": 4.8 } ] },
        { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas", "cameraName": "UI Camera" } ],
          "children": [
            { "name": "Scene", "rect": { "size": [400, 200] },
              "components": [ { "type": "Image" }, { "type": "MissMark", "mark": "../Miss", "soundName": "ding" } ] },
            { "name": "Miss", "active": false, "rect": { "size": [30, 30] },
              "components": [ { "type": "Image", "raycastTarget": false } ] } ] } ] })",
             "miss");
  }
};

TEST_F(MissMarkTest, ATapShowsTheCrossWhereItLandedForAMomentAndReportsNothing) {
  struct Case {
    float x, y;  // world units
  };
  // The points lie on opposite sides of the centre on both axes, so a mark left at its first place
  // or mirrored would fail. The second pass also shows that a hidden mark can come back.
  for (const Case& c : {Case{1.2f, 0.5f}, Case{-1.5f, -0.4f}}) {
    tw.Tap(Screen(c.x, c.y));
    ASSERT_TRUE(tw.Active("Level/Canvas/Miss"));
    engine::Vector3 at = Find("Level/Canvas/Miss")->transform()->position();
    EXPECT_NEAR(at.x, c.x, 0.02f);
    EXPECT_NEAR(at.y, c.y, 0.02f);
    tw.Seconds(0.5);
    EXPECT_TRUE(tw.Active("Level/Canvas/Miss"));
    // Checks at 0.5 s and 0.65 s bracket the 0.6 s limit from both sides.
    tw.Seconds(0.15);
    EXPECT_FALSE(tw.Active("Level/Canvas/Miss")) << "gone after 0.6 s";
  }
  // One sound for each of the two taps.
  EXPECT_EQ(sounds.Count("ding"), 2);
  EXPECT_EQ(Broadcasts("GameMainControlStepComplete"), 0);
  EXPECT_EQ(Broadcasts("GameMainControlFail"), 0);
}

}  // namespace
}  // namespace velmora::test
