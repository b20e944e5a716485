// The reveal levels 12 and 14, driven by taps: the bag that opens and the photo it brings out, the
// picture whose first tap reveals the answer, the move-and-grow reveals that complete the levels,
// and the bought answers through the levels' controllers.
#include <gtest/gtest.h>

#include "puzzles/levels/ImgClick_00012.h"
#include "puzzles/levels/ImgClick_00014.h"
#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector3;

namespace velmora::test::levels {
namespace {

constexpr const char* kBagSound = "Bolum 11- canta dusme sesi";
constexpr const char* kAppear = "Bolum 1- appear";
constexpr const char* kCircle = "Bolum 13- Yuvarlak icine alma sesi";

class Level00012Test : public LevelScriptTest {
 protected:
  void SetUp() override { Load("Level00012"); }
};

TEST_F(Level00012Test, TheBagOpensOnATapAndTheOpenBagBringsOutThePhotoWhichCompletesTheLevel) {
  tw.TapObject("Board/Canvas/Bag");
  EXPECT_FALSE(IsShown("Board/Canvas/Bag"));
  EXPECT_TRUE(IsShown("Board/Canvas/BagOpen"));
  EXPECT_FALSE(IsShown("Board/Canvas/Photo"));
  EXPECT_EQ(sounds.Count(kBagSound), 1);

  // The first tap hid the closed bag, so the second has to be aimed at the open one, which is an
  // object of its own.
  tw.TapObject("Board/Canvas/BagOpen");
  EXPECT_TRUE(IsShown("Board/Canvas/Photo"));
  EXPECT_EQ(sounds.Count(kAppear), 1);
  // Half a second in, the photo must be on its way: strictly between y -2 and 2, with a scale
  // already above 0.2. A photo that jumped straight to its place would be at y 2 and fail here.
  tw.Seconds(0.5);
  engine::Transform* photo = Find("Board/Canvas/Photo")->transform();
  EXPECT_GT(photo->position().y, -2);
  EXPECT_LT(photo->position().y, 2);
  EXPECT_GT(photo->localScale().x, 0.2f);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
  // 0.5 + 0.55 makes 1.05 seconds since the tap. The photo must have arrived by then, and only now
  // may the report have been sent.
  tw.Seconds(0.55);
  EXPECT_TRUE(Near(photo->position(), {0, 2}));
  EXPECT_NEAR(photo->localScale().x, 1, 1e-3f);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);

  // Tapped again, the open bag runs the reveal again; the level is reported once.
  tw.TapObject("Board/Canvas/BagOpen");
  // Longer than a whole reveal, so a second report sent at its end would be counted.
  tw.Seconds(1.1);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

TEST_F(Level00012Test, APictureOfNoStepDoesNothing) {
  tw.TapObject("Board/Canvas/Stone");
  // As long as a reveal takes, so that a photo or a report that came late would be caught too.
  tw.Seconds(1.1);
  EXPECT_FALSE(IsShown("Board/Canvas/Photo"));
  EXPECT_TRUE(sounds.started.empty());
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 0);
}

TEST_F(Level00012Test, TheBoughtAnswerOpensTheBagAndItsPhotoCompletesTheLevel) {
  // The test lets no time pass before the next two checks: both steps, the open bag and the photo,
  // must show at once, and only the report waits for the reveal.
  Help();
  EXPECT_TRUE(IsShown("Board/Canvas/BagOpen"));
  EXPECT_TRUE(IsShown("Board/Canvas/Photo"));
  tw.Seconds(1.05);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

class Level00014Test : public LevelScriptTest {
 protected:
  void SetUp() override { Load("Level00014"); }
};

TEST_F(Level00014Test, OnlyTheFirstTapRevealsTheAnswerWhichCompletesTheLevelWhenItArrives) {
  // One pixel under the picture: nothing.
  tw.Tap(Screen(0, -3) - engine::Vector2(0, 1));
  EXPECT_FALSE(IsShown("Board/Canvas/Answer"));
  // One pixel above world y -3 and two pixels from the tap that did nothing: the picture's lower
  // edge lies between them.
  tw.Tap(Screen(0, -3) + engine::Vector2(0, 1));
  EXPECT_TRUE(IsShown("Board/Canvas/Answer"));
  EXPECT_EQ(sounds.Count("right"), 1);
  EXPECT_EQ(sounds.Count(kCircle), 1);
  tw.Seconds(1.05);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Answer"), {1.5f, 2.5f}));
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);

  tw.Seconds(1);
  tw.TapObject("Board/Canvas/Picture");
  tw.Seconds(1.1);
  EXPECT_EQ(sounds.Count("right"), 1) << "the picture takes one tap only";
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

TEST_F(Level00014Test, ADragThatBeginsOnThePictureRevealsTheAnswerAsATapDoes) {
  // The first move goes 0.5 units each way, 50 pixels at 100 pixels a unit, well past the 10 at
  // which a drag begins, so this gesture cannot pass for a tap.
  Press({0, -2});
  MoveTo({0.5f, -1.5f});
  MoveTo({1.5f, -1});
  Release({1.5f, -1});
  EXPECT_TRUE(IsShown("Board/Canvas/Answer"));
  EXPECT_EQ(sounds.Count("right"), 1);
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Picture"), {0, -2})) << "the picture itself stays";
  tw.Seconds(1.05);
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
  // The picture has not moved, so this second drag begins on it again and would play the sound
  // twice if the picture still listened.
  DragBy({0, -2}, {1, -2});
  EXPECT_EQ(sounds.Count("right"), 1) << "the first gesture only";
}

TEST_F(Level00014Test, TheBoughtAnswerRunsTheRevealThroughTheLevelsController) {
  Help();
  tw.Seconds(1.05);
  EXPECT_TRUE(Near(FindAny("Board/Canvas/Answer")->transform()->position(), {1.5f, 2.5f}));
  EXPECT_EQ(Broadcasts("GameMainControlComplete"), 1);
}

}  // namespace
}  // namespace velmora::test::levels
