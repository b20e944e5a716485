// Level 27's lens: what lies under the glass's centre stays there, larger; the rim stays on the glass;
// once the glass's clip is off the picture is back at its own size and place.
#include <gtest/gtest.h>

#include "tests/puzzles/levels/LevelScriptTest.h"

using engine::Vector3;

namespace velmora::test::levels {
namespace {

class Level00027Test : public LevelScriptTest {
 protected:
  void SetUp() override {
    Build("Level00027");
    origin = WorldOf("Board/Canvas/Glass/Near");  // its own place, before the lens moves it
    tw.Frames(1);
  }
  engine::Transform* glass() const { return Find("Board/Canvas/Glass")->transform(); }
  engine::Transform* near() const { return Find("Board/Canvas/Glass/Near")->transform(); }
  Vector3 origin;
};

TEST_F(Level00027Test, ThePictureUnderTheGlassIsSeenLargerAboutItsCentre) {
  glass()->SetPosition(Vector3(1.0f, 0.5f, glass()->position().z));
  near()->SetPosition(origin);  // where the mark window holds it on every drag
  tw.Frames(1);
  EXPECT_FLOAT_EQ(near()->localScale().x, 2.0f);
  // The picture's point under the glass's centre is drawn there still, twice as far from the
  // picture's own centre as it lies.
  const Vector3 centre = glass()->position();
  const Vector3 drawnAt = near()->position() + (centre - origin) * 2.0f;
  EXPECT_TRUE(Near(drawnAt, centre));
  EXPECT_TRUE(Near(WorldOf("Board/Canvas/Rim"), centre)) << "the rim rides on the glass";
}

TEST_F(Level00027Test, WithTheClipOffThePictureIsBackAtItsOwnSizeAndPlace) {
  glass()->SetPosition(Vector3(1.0f, 0.5f, glass()->position().z));
  tw.Frames(1);
  Find("Board/Canvas/Glass")->GetComponent<engine::Mask>()->SetEnabled(false);
  tw.Frames(1);
  EXPECT_FLOAT_EQ(near()->localScale().x, 1.0f);
  EXPECT_TRUE(Near(near()->position(), origin));
}

}  // namespace
}  // namespace velmora::test::levels
