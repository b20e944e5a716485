// Input state per frame: keys, mouse, touches and their phases, axes, multi-touch switch.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Input.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Checks how raw input becomes per-frame state. Feed calls hand in key, mouse and pointer changes,
// a frame of the world takes them in, and the queries then answer for that frame. A frame() call
// must therefore stand between a feed and a check of its effect. Facts about a change, such as a
// key going down or a movement delta, are gone one frame later, while held keys and resting
// fingers stay.
class InputTest : public ::testing::Test {
 protected:
  World world;
  void frame() { world.Frame(1 / 60.0f); }
};

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Input::FeedKey(KeyCode::Escape, true);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "fed changes wait for the next input stage";
  frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::anyKeyDown());
  frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::FeedKey(KeyCode::Escape, false);
  frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

  // A press and release inside one frame is still seen as both.
  Input::FeedKey(KeyCode::Home, true);
  // The key ends up released, so GetKey is false although both changes are reported.
  Input::FeedKey(KeyCode::Home, false);
  frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Home));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Home));
  EXPECT_FALSE(Input::GetKey(KeyCode::Home));
}

TEST_F(InputTest, MouseButtonsPositionAndAxes) {
  Input::FeedMouseMove({100, 200});
  frame();
  // The button event carries a position and so moves the mouse too: from (100, 200) to (130, 180)
  // is (30, -20), and at 0.1 per pixel the axes read 3 and -2.
  Input::FeedMouseButton(1, true, {130, 180});
  frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 180, 0));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  Input::FeedScroll({0, 2});
  frame();
  // The wheel axis is scaled by 0.1 as well, while mouseScrollDelta keeps the raw value of 2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  Input::FeedMouseButton(1, false, {130, 180});
  frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
  // An unknown axis name throws, but a button number out of range just reads as not pressed.
  EXPECT_THROW(Input::GetAxis("Mouse Z"), std::invalid_argument);
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
  // 555 is the feeder's own pointer id; the touch is shown under a small fingerId counted from 0.
  Input::FeedPointerDown(555, {10, 20});
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger works the left button";
  frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::FeedPointerMove(555, {15, 30});
  frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  // The delta is measured from the previous frame, (15 - 10, 30 - 20), while rawPosition stays
  // where the finger first landed.
  EXPECT_EQ(t.deltaPosition, Vector2(5, 10));
  EXPECT_EQ(t.rawPosition, Vector2(10, 20));
  EXPECT_EQ(Input::mousePosition(), Vector3(15, 30, 0));
  Input::FeedPointerUp(555, {15, 30});
  frame();
  // A lifted finger stays in the list for one frame so that its Ended phase can be read; the next
  // frame removes it.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEnded) {
  Input::FeedPointerDown(1, {5, 5});
  // A touch has one phase per frame, so a press and release fed together are spread over two
  // frames. Showing both in one frame would lose either Began or Ended.
  Input::FeedPointerUp(1, {5, 5});
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingerIdsAreTheLowestFreeNumbers) {
  Input::FeedPointerDown(900, {1, 1});
  Input::FeedPointerDown(901, {2, 2});
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Input::FeedPointerUp(900, {1, 1});
  // The first of these two frames shows finger 0 as Ended and the second drops it, which frees its
  // number.
  frame();
  frame();
  Input::FeedPointerDown(902, {3, 3});
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // The new touch joins the end of the list, behind pointer 901, so index 1 holds fingerId 0: an
  // index is not a finger id.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the freed number is reused";
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(3, 3));
}

TEST_F(InputTest, MultiTouchOffKeepsOnlyTheFirstFinger) {
  Input::SetMultiTouchEnabled(false);
  EXPECT_FALSE(Input::multiTouchEnabled());
  Input::FeedPointerDown(1, {1, 1});
  Input::FeedPointerDown(2, {2, 2});
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(1, 1));
  // The second finger is kept out of the pointer events too, not just out of the touch list.
  ASSERT_EQ(Input::framePointerEvents().size(), 1u);
  Input::FeedPointerUp(1, {1, 1});
  // Pointer 2 is still down and moving once the first has lifted, yet it must not take the first
  // one's place.
  Input::FeedPointerMove(2, {4, 4});
  frame();
  frame();
  EXPECT_EQ(Input::touchCount(), 0) << "a finger left out stays out until it lifts";
  Input::SetMultiTouchEnabled(true);
  // The count is 1 because this fresh press is taken in while pointer 2, still held from before
  // the switch, remains left out.
  Input::FeedPointerDown(3, {5, 5});
  frame();
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, PointerStreamKeepsArrivalOrder) {
  Input::FeedMouseMove({1, 1});
  Input::FeedMouseButton(0, true, {2, 2});
  Input::FeedMouseButton(2, true, {2, 2});  // only the left button drives pointer events
  Input::FeedMouseButton(0, false, {3, 3});
  frame();
  // Four feeds leave three events, as button 2 adds none. The Up event reports (3, 3), the
  // position given with the release.
  const auto& ev = Input::framePointerEvents();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, PointerInput::Kind::Move);
  EXPECT_EQ(ev[1].kind, PointerInput::Kind::Down);
  EXPECT_EQ(ev[2].kind, PointerInput::Kind::Up);
  EXPECT_EQ(ev[2].position, Vector2(3, 3));
  EXPECT_EQ(ev[2].source, PointerSource::Mouse);
  frame();
  EXPECT_TRUE(Input::framePointerEvents().empty());
}

TEST_F(InputTest, KeyAxes) {
  Input::FeedKey(KeyCode::RightArrow, true);
  Input::FeedKey(KeyCode::W, true);
  frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
  // Letters and arrows work the same axis: A adds -1 to the right arrow's +1, giving 0.
  Input::FeedKey(KeyCode::A, true);
  frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

}  // namespace
