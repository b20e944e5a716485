// The three camera components: the UI camera's screen fit, the follow camera and the developer's mouse
// camera; and the Euler helpers under them.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/engine.h"
#include "screen/EulerRotation.h"
#include "screen/FollowCamera.h"
#include "screen/GameUICamera.h"
#include "screen/MouseControllerCamera.h"
#include "tests/support/TestWorld.h"

using namespace Velmora;
using velmora::test::TestWorld;

namespace {

// Compares each component on its own, so a failure names the axis that is off. The default
// tolerance of 0.001 leaves room for float rounding in the sine and cosine work behind the
// expected round numbers.
void expectNear(engine::Vector3 a, engine::Vector3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The scene's "UI Camera" (orthographic size 4.8) with the screen fit on it.
engine::Camera* uiCamera() {
  // The size is set to 4.8 before the fit component is added, so the fit finds the scene's value
  // whenever it first reads it. Callers set the screen size first and then run a frame before they
  // check the result.
  engine::GameObject* go = engine::GameObject::Create("UI Camera");
  auto* camera = go->AddComponent<engine::Camera>();
  camera->orthographicSize = 4.8f;
  go->AddComponent<GameUICamera>();
  return camera;
}

}  // namespace

// The expected size is the larger of 4.8 and 3.2 * height / width. The 3.2 is half the design
// width in world units: 4.8 * 640 / 960.
struct FitCase {
  int width, height;
  float size;
};
// googletest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as FitCase. Failures then read "450x1000" instead of a byte dump.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class GameUICameraTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(GameUICameraTest, KeepsTheDesignWidthVisible) {
  FitCase c = GetParam();
  TestWorld tw;
  engine::Screen::SetSize(c.width, c.height);
  engine::Camera* camera = uiCamera();
  tw.Frames(1);
  EXPECT_NEAR(camera->orthographicSize, c.size, 0.01f);
}

// One camera goes through three screen shapes, which shows that the fit runs again after a resize
// and starts each time from the scene's size, not from its own last result.
TEST(GameUICameraRefitTest, FollowsTheScreenWhenItChangesShape) {
  TestWorld tw;
  engine::Screen::SetSize(640, 960);
  engine::Camera* camera = uiCamera();
  tw.Frames(1);
  EXPECT_NEAR(camera->orthographicSize, 4.8f, 0.01f);
  // A window narrowed to a tall strip: the design width must still fit.
  engine::Screen::SetSize(360, 1000);
  // Half the design width is 3.2, so a 360x1000 screen needs 3.2 * 1000 / 360 = 8.889.
  tw.Frames(1);
  EXPECT_NEAR(camera->orthographicSize, 8.889f, 0.01f);
  // Widened again: back to the scene's size, not kept at the tall one.
  engine::Screen::SetSize(1000, 1000);
  // A square screen needs only 3.2 to show the design width. That is below 4.8, so the scene's
  // size wins.
  tw.Frames(1);
  EXPECT_NEAR(camera->orthographicSize, 4.8f, 0.01f);
}

TEST(GameUICameraRefitTest, AScreenWithoutWidthOrHeightLeavesTheSizeFinite) {
  TestWorld tw;
  engine::Screen::SetSize(640, 960);
  engine::Camera* camera = uiCamera();
  tw.Frames(1);
  // A zero width would turn height / width into infinity, and 0 / 0 into NaN. Each degenerate size
  // must leave the camera at 4.8, as on the 640x960 screen before it.
  for (auto [w, h] : {std::pair{0, 960}, std::pair{0, 0}, std::pair{640, 0}}) {
    engine::Screen::SetSize(w, h);
    tw.Frames(1);
    EXPECT_TRUE(std::isfinite(camera->orthographicSize)) << w << "x" << h;
    EXPECT_NEAR(camera->orthographicSize, 4.8f, 0.01f) << w << "x" << h;
  }
}

// For 450x1000 the sum is 3.2 * 1000 / 450 = 7.111. For 750x1000 it gives 4.267, less than 4.8, so
// the size is left alone.
INSTANTIATE_TEST_SUITE_P(Screens, GameUICameraTest,
                         ::testing::Values(FitCase{640, 960, 4.8f},      // exactly the design width
                                           FitCase{450, 1000, 7.111f},   // narrow phone: the view grows taller
                                           FitCase{1080, 2340, 6.933f},  // 19.5:9
                                           FitCase{750, 1000, 4.8f}));   // wider: nothing to do

TEST(EulerRotationTest, TurnsAboutZThenXThenY) {
  // The three single-axis turns fix the sign of each angle: a positive y angle swings forward (+z)
  // to the right (+x), a positive x angle tips it down (-y), and a positive z angle takes +x to
  // +y.
  expectNear(RotateByEuler({0, 90, 0}, {0, 0, 1}), {1, 0, 0});
  expectNear(RotateByEuler({90, 0, 0}, {0, 0, 1}), {0, -1, 0});
  expectNear(RotateByEuler({0, 0, 90}, {1, 0, 0}), {0, 1, 0});
  // z first: (1,0,0) turned 90° about z is (0,1,0), then 90° about x gives (0,0,1).
  expectNear(RotateByEuler({90, 0, 90}, {1, 0, 0}), {0, 0, 1});
}

// A round trip: the angles made for a direction must turn +z back onto it. The inputs need not be
// unit length, so the result is compared with d divided by its magnitude.
TEST(EulerRotationTest, LookRotationPointsTheForwardAxis) {
  for (engine::Vector3 d :
       {engine::Vector3{1, 0, 0}, engine::Vector3{0, 0, -1}, engine::Vector3{1, 2, 3}, engine::Vector3{0, -1, 1}}) {
    engine::Vector3 forward = RotateByEuler(LookRotationEuler(d), {0, 0, 1});
    expectNear(forward, d / d.Magnitude());
  }
  // A zero vector has no direction; the helper answers with zero angles, not NaN.
  expectNear(LookRotationEuler({}), {});
}

namespace {

struct Chase {
  engine::GameObject* car = nullptr;
  engine::GameObject* cameraObject = nullptr;
  FollowCamera* follow = nullptr;
};

// The car is created and tagged before the camera exists, because the follow camera finds its
// target by the "CarPlayer" tag. The frame run at the end lets it pick up the target and its
// starting offset.
Chase chase(TestWorld& tw) {
  Chase c;
  c.car = engine::GameObject::Create("Car");
  c.car->SetTag("CarPlayer");
  c.cameraObject = engine::GameObject::Create("Camera");
  c.follow = c.cameraObject->AddComponent<FollowCamera>();
  tw.Frames(1);
  return c;
}

}  // namespace

TEST(FollowCameraTest, StartsBehindAndAboveAndClosesSixPercentPerStep) {
  TestWorld tw;
  Chase c = chase(tw);
  ASSERT_EQ(c.follow->target.get(), c.car->transform());
  expectNear(c.follow->fixenDistance, {0, 3.35f, -7.33f});
  expectNear(c.follow->tempPos, {0, 3.35f, -7.33f});
  // Starting from the origin makes the distance to the goal equal to the goal itself, so one step
  // must land on 6% of it: y = 0.201, z = -0.44.
  c.cameraObject->transform()->SetPosition({0, 0, 0});
  c.follow->FixedUpdate();
  expectNear(c.cameraObject->transform()->position(), engine::Vector3{0, 3.35f, -7.33f} * 0.06f);
  // It looks at the car's position plus (0, 4, 0): up and ahead of where it is.
  engine::Vector3 look = RotateByEuler(c.cameraObject->transform()->eulerAngles(), {0, 0, 1});
  // The look direction is taken from the position after the step: (0, 4, 0) - (0, 0.201, -0.44) =
  // (0, 3.799, 0.44), then scaled to unit length.
  engine::Vector3 want = engine::Vector3{0, 4, 0} - c.cameraObject->transform()->position();
  expectNear(look, want / want.Magnitude());
}

TEST(FollowCameraTest, AFastFollowRateJumpsOntoTheGoal) {
  TestWorld tw;
  Chase c = chase(tw);
  // At this rate a single step covers the whole distance, so the camera ends exactly at the car's
  // position plus the offset.
  c.follow->SetMoveTime(50);
  c.car->transform()->SetPosition({10, 0, 0});
  c.follow->FixedUpdate();
  expectNear(c.cameraObject->transform()->position(), {10, 3.35f, -7.33f});
}

TEST(FollowCameraTest, OnlyTheDebugModeSwingsAroundATurningTarget) {
  TestWorld tw;
  Chase c = chase(tw);
  c.follow->SetMoveTime(50);
  c.follow->SetIsDebug(false);
  c.car->transform()->SetEulerAngles({0, 90, 0});
  c.follow->FixedUpdate();
  expectNear(c.follow->fixenDistance, {0, 3.35f, -7.33f});
  c.follow->SetIsDebug(true);
  c.follow->FixedUpdate();
  // Turning (0, 3.35, -7.33) by 90° about y moves the -7.33 from z to x and keeps the height, so
  // the camera stays behind the turned car.
  expectNear(c.follow->fixenDistance, {-7.33f, 3.35f, 0});
  expectNear(c.cameraObject->transform()->position(), {-7.33f, 3.35f, 0});
}

// With no "CarPlayer" in the world, neither the frames nor a direct step may move the camera or
// fail on the missing target.
TEST(FollowCameraTest, WithoutATaggedTargetItStays) {
  TestWorld tw;
  engine::GameObject* go = engine::GameObject::Create("Camera");
  go->transform()->SetPosition({1, 2, 3});
  auto* follow = go->AddComponent<FollowCamera>();
  tw.Frames(3);
  follow->FixedUpdate();
  expectNear(go->transform()->position(), {1, 2, 3});
}

TEST(MouseControllerCameraTest, PansAgainstTheHandAndZoomsOnlyWithTheRightButton) {
  TestWorld tw;
  engine::GameObject* go = engine::GameObject::Create("Camera");
  auto* mouse = go->AddComponent<MouseControllerCamera>();
  mouse->SetMove_speed(1.0f);
  mouse->SetView_value(60.0f);
  tw.Frames(1);
  // Gives the mouse a known starting point, so the next move is a delta of (50, 20). Without the
  // button held, neither that delta nor the scroll may move the camera.
  engine::Input::FeedMouseMove({100, 100});
  tw.Frames(1);
  engine::Input::FeedMouseMove({150, 120});
  engine::Input::FeedScroll({0, 1});
  tw.Frames(1);
  expectNear(go->transform()->position(), {0, 0, 0});

  // The button goes down where the pointer already is, so the press itself brings no delta and no
  // jump.
  engine::Input::FeedMouseButton(1, true, {150, 120});
  tw.Frames(1);
  expectNear(go->transform()->position(), {0, 0, 0});
  engine::Input::FeedMouseMove({200, 130});  // 50 px right, 10 px up: axes 5 and 1
  tw.Frames(1);
  expectNear(go->transform()->position(), {-5, -1, 0});
  engine::Input::FeedScroll({0, 1});  // one step: axis 0.1, × 1/60 s × 60
  tw.Frames(1);
  expectNear(go->transform()->position(), {-5, -1, 0.1f});
}

// Neither speed is set here, so the defaults apply. The button is held and both inputs arrive,
// which leaves the speeds as the only reason for the camera to stay put.
TEST(MouseControllerCameraTest, ZeroSpeedsMoveNothing) {
  TestWorld tw;
  engine::GameObject* go = engine::GameObject::Create("Camera");
  go->AddComponent<MouseControllerCamera>();
  engine::Input::FeedMouseButton(1, true, {100, 100});
  tw.Frames(1);
  engine::Input::FeedMouseMove({300, 300});
  engine::Input::FeedScroll({0, 3});
  tw.Frames(1);
  expectNear(go->transform()->position(), {0, 0, 0});
}
