// Camera conversions and lookups, rectangle-plane conversions, and the canvas following its camera.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransformUtility.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Pins the arithmetic that ties screen pixels, world units and canvas pixels together under an
// orthographic camera. The fixture starts from a 640 by 960 screen, and tests place cameras and
// rectangles in its world, then compare conversions with numbers worked out by hand. Camera
// lookups are checked by changing tags, enabled flags and active objects between calls. The canvas
// tests let a canvas lay itself out over the view, first by a direct call and then through a frame
// of the world.
class CameraTest : public ::testing::Test {
 protected:
  World world;
  void SetUp() override {
    RegisterEngineComponents();
    Screen::SetSize(640, 960);
  }
  // The size is half the visible height, so 4.8 shows 9.6 units on 960 px, which makes 100 px per
  // unit and a view 6.4 units wide on 640 px.
  static Camera* makeCamera(const std::string& name, Vector3 at, float size = 4.8f) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* c = go->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
};

void expectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays) {
  Camera* cam = makeCamera("UI Camera", {1, 2, -10});
  struct Case {
    Vector3 screen, world;
  };
  // Half the view is 3.2 by 4.8 units, so the corners lie that far from the camera's own x = 1, y
  // = 2: top right is 1 + 3.2 = 4.2 and 2 + 4.8 = 6.8.
  const Case cases[] = {
      {{320, 480, 10}, {1, 2, 0}},             // centre; z is the distance in front of the camera
      {{0, 0, 0}, {1 - 3.2f, 2 - 4.8f, -10}},  // bottom-left corner
      {{640, 960, 10}, {4.2f, 6.8f, 0}},       // top-right corner
      {{420, 480, 10}, {2, 2, 0}},             // 100 px = 1 unit at size 4.8 on 960 px
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << "," << c.screen.y);
    expectNear(cam->ScreenToWorldPoint(c.screen), c.world);
    expectNear(cam->WorldToScreenPoint(c.world), c.screen);
  }
  // The ray starts on the near plane, not at the camera, and runs straight along z because an
  // orthographic view has parallel rays.
  Ray ray = cam->ScreenPointToRay({320, 480});
  expectNear(ray.origin, {1, 2, -10 + cam->nearClipPlane});
  expectNear(ray.direction, {0, 0, 1});
}

TEST_F(CameraTest, VisibleWidthFollowsTheScreenAspect) {
  Camera* cam = makeCamera("UI Camera", {0, 0, -10});
  Screen::SetSize(432, 960);  // aspect 0.45: 4.32 units wide at size 4.8
  EXPECT_NEAR(cam->aspect(), 0.45f, 1e-6f);
  expectNear(cam->ScreenToWorldPoint({432, 960, 0}), {2.16f, 4.8f, -10});
  // Choosing half the height as 6.4 / 0.9, about 7.11, makes half the width 7.11 * 0.45 = 3.2, so
  // the full 6.4 units show again on the narrow screen.
  cam->orthographicSize = 6.4f / (2 * 0.45f);
  expectNear(cam->ScreenToWorldPoint({432, 480, 0}), {3.2f, 0, -10});
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabledOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = makeCamera("First", {});
  Camera* second = makeCamera("Second", {});
  EXPECT_EQ(Camera::main(), first);
  // The tag outranks creation order, but just while that camera is enabled; after that the choice
  // falls back to the first one.
  second->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), second);
  second->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  first->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, FindByObjectName) {
  Camera* ui = makeCamera("UI Camera", {});
  makeCamera("Other", {});
  EXPECT_EQ(Camera::Find("UI Camera"), ui);
  EXPECT_EQ(Camera::Find("Nope"), nullptr);
  ui->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::Find("UI Camera"), nullptr);
  // The deactivated camera drops out of the list as well, which leaves "Other".
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, ScreenPointMeetsTheRectanglePlane) {
  Camera* cam = makeCamera("UI Camera", {0, 0, -10});
  GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
  canvasGo->AddComponent<Canvas>()->worldCamera = cam;
  GameObject* piece = GameObject::Create("Piece", canvasGo->transform(), true);
  piece->rectTransform()->SetAnchoredPosition({-150, -200});
  piece->rectTransform()->SetSizeDelta({120, 120});
  piece->transform()->SetLocalPosition({-150, -200, 5});  // z adds up unscaled
  RectTransform* rt = piece->rectTransform();

  Vector3 world;
  // Pixel (190, 300) is 130 px left of and 180 px below the screen centre, hence (-1.3, -1.8); z =
  // 5 comes from the plane of the piece.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, {190, 300}, cam, &world));
  expectNear(world, {-1.3f, -1.8f, 5});

  Vector2 local;
  // The piece's pivot is at (-1.5, -2) in the world, so the point is 0.2 units away on each axis,
  // or 20 canvas pixels at 0.01 units each.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {190, 300}, cam, &local));
  EXPECT_NEAR(local.x, 20, 1e-3f);  // canvas pixels from the pivot
  EXPECT_NEAR(local.y, 20, 1e-3f);
  // The pivot shows at pixel (170, 280) and half the size is 60, so the corner is (230, 340) and
  // still counts as inside, while x = 231 does not.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {230, 340}, cam));  // corner
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {231, 340}, cam));
  Vector2 back = RectTransformUtility::WorldToScreenPoint(cam, world);
  EXPECT_NEAR(back.x, 190, 1e-3f);
  EXPECT_NEAR(back.y, 300, 1e-3f);
}

TEST_F(CameraTest, NoCameraOrFlatRectangleGivesNoPoint) {
  Camera* cam = makeCamera("UI Camera", {0, 0, -10});
  GameObject* go = GameObject::Create("R", nullptr, true);
  // Odd starting values show at the end that a failed conversion leaves the output untouched.
  Vector3 world{7, 7, 7};
  EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(go->rectTransform(), {1, 1}, nullptr, &world));
  EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(nullptr, {1, 1}, cam, &world));
  // A zero x scale folds the rectangle into a line, which has no plane to hit.
  go->transform()->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(go->rectTransform(), {1, 1}, cam, &world));
  expectNear(world, {7, 7, 7});
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(go->rectTransform(), {1, 1}, nullptr));
}

TEST_F(CameraTest, CanvasCoversTheCameraViewInCanvasPixels) {
  Camera* cam = makeCamera("UI Camera", {2, 1, -10});
  GameObject* go = GameObject::Create("Canvas", nullptr, true);
  go->transform()->SetPosition({0, 0, 3});
  auto* canvas = go->AddComponent<Canvas>();
  canvas->cameraName = "UI Camera";
  canvas->UpdateLayout();
  EXPECT_EQ(canvas->camera(), cam);
  RectTransform* rt = go->rectTransform();
  // The canvas takes x and y from the camera but keeps its own z.
  expectNear(rt->position(), {2, 1, 3});
  // 9.6 visible units over 960 px give 0.01 units per canvas pixel.
  expectNear(rt->localScale(), {0.01f, 0.01f, 0.01f});
  EXPECT_NEAR(rt->rect().width, 640, 1e-3f);
  EXPECT_NEAR(rt->rect().height, 960, 1e-3f);

  // A narrow phone: the camera is widened to keep 6.4 units visible; the canvas grows to match.
  Screen::SetSize(432, 960);
  cam->orthographicSize = 6.4f / (2 * 0.45f);
  // No UpdateLayout call is needed here, since a frame of the world lays the canvas out. The view
  // is about 14.22 units high, which at the same 0.01 scale is 1422.2 canvas pixels.
  world.Frame(1 / 60.0f);
  EXPECT_NEAR(rt->rect().width, 640, 1e-2f);
  EXPECT_NEAR(rt->rect().height, 640 / 0.45f, 1e-2f);

  // WorldSpace canvases are left where they are.
  canvas->renderMode = Canvas::RenderMode::WorldSpace;
  cam->transform()->SetPosition({5, 5, -10});
  world.Frame(1 / 60.0f);
  expectNear(rt->position(), {2, 1, 3});
}

TEST_F(CameraTest, CanvasWithAMissingNamedCameraHasNone) {
  makeCamera("Main", {});
  auto* canvas = GameObject::Create("Canvas", nullptr, true)->AddComponent<Canvas>();
  EXPECT_NE(canvas->camera(), nullptr) << "no name: the main camera";
  // A name that matches no camera gives null and does not fall back to the main camera, though one
  // exists.
  canvas->cameraName = "UI Camera";
  EXPECT_EQ(canvas->camera(), nullptr);
}

}  // namespace
