// Pointer dispatch driven through Input and world frames: hover chain, press, drag, click, cameras.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Mask.h"
#include "engine/RectTransformUtility.h"
#include "engine/Registry.h"
#include "engine/TapGuard.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Shared by the probes, which have no link to the fixture. SetUp empties it, and a test that
// checks several steps clears it between them.
std::vector<std::string> g_pointerEvents;

// Writes "name:kind", for instance "A:click". Two probes of one kind on the same object give equal
// entries, so a repeated entry means that both were called.
void note(const Component* c, const char* kind) { g_pointerEvents.push_back(c->name() + ":" + kind); }

struct HoverProbe : Component, IPointerEnterHandler, IPointerExitHandler {
  void OnPointerEnter(PointerEventData&) override { note(this, "enter"); }
  void OnPointerExit(PointerEventData&) override { note(this, "exit"); }
};

struct ClickProbe : Component, IPointerClickHandler {
  // The count carried by the latest click, not a total of the clicks seen.
  int clickCount = 0;
  void OnPointerClick(PointerEventData& e) override {
    clickCount = e.clickCount;
    note(this, "click");
  }
};

struct PressProbe : Component, IPointerDownHandler, IPointerUpHandler {
  // Copied at the press so that a test can compare them once the handler has returned.
  Ref<Camera> pressCamera, enterCamera;
  void OnPointerDown(PointerEventData& e) override {
    pressCamera = e.pressEventCamera;
    enterCamera = e.enterEventCamera;
    note(this, "down");
  }
  void OnPointerUp(PointerEventData&) override { note(this, "up"); }
};

/// Follows the finger keeping the grab offset, as the game's draggable pictures do.
struct DragProbe : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
  bool follow = false;
  bool destroyOnDrag = false;
  Vector3 offset;
  // Turns the pointer's screen position into a world point on this object's rectangle, through the
  // camera of what the pointer is over. OnBeginDrag and OnDrag must both use it, or the offset
  // would not match.
  Vector3 pointerWorld(PointerEventData& e) {
    Vector3 w;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(rectTransform(), e.position, e.enterEventCamera, &w);
    return w;
  }
  void OnBeginDrag(PointerEventData& e) override {
    note(this, "beginDrag");
    // Taken when the drag begins, not at the press, so the movement that crossed the threshold is
    // not made up for afterwards.
    offset = transform()->position() - pointerWorld(e);
  }
  void OnDrag(PointerEventData& e) override {
    note(this, "drag");
    if (follow) transform()->SetPosition(pointerWorld(e) + offset);
    // Comes last in the handler, after the event is noted and the object moved.
    if (destroyOnDrag) Destroy(gameObject());
  }
  void OnEndDrag(PointerEventData&) override { note(this, "endDrag"); }
};

constexpr float kPointerFrame = 1.0f / 60.0f;

class PointerEventsTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so each one starts with a world of its own.
  World world;
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;

  void SetUp() override {
    RegisterEngineComponents();
    g_pointerEvents.clear();
    Screen::SetSize(640, 960);
    GameObject* cam = GameObject::Create("UI Camera");
    cam->transform()->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    // An orthographic size is half the view's height: 9.6 world units over 960 pixels make 100
    // pixels a unit. Tests that compare world positions rely on this scale.
    camera->orthographicSize = 4.8f;
    canvas = GameObject::Create("Canvas", nullptr, true)->AddComponent<Canvas>();
    canvas->worldCamera = camera;
    // Lays the canvas out at once, so that tests can place images before any frame has run.
    canvas->UpdateLayout();
  }

  /// An image at `pos` (canvas pixels from the parent's centre) of `size`, under `parent` or the canvas.
  GameObject* image(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, (parent ? parent : canvas->gameObject())->transform(), true);
    go->rectTransform()->SetAnchoredPosition(pos);
    go->rectTransform()->SetSizeDelta(size);
    // The Image is what a pointer hits; a probe on the object just receives the event. Images made
    // later under the same parent lie on top.
    go->AddComponent<Image>();
    return go;
  }
  /// Canvas pixels (origin at the centre) to screen pixels (origin bottom-left): the canvas covers the
  /// 640 × 960 screen exactly.
  static Vector2 S(float x, float y) { return {x + 320, y + 480}; }

  void frame() { world.Frame(kPointerFrame); }
  // Each of these helpers feeds one input and runs one frame, so the events are already in the
  // list when it returns. A tap therefore takes two frames, about 33 ms.
  void down(Vector2 p, int64_t finger = 1) { Input::FeedPointerDown(finger, p), frame(); }
  void move(Vector2 p, int64_t finger = 1) { Input::FeedPointerMove(finger, p), frame(); }
  void up(Vector2 p, int64_t finger = 1) { Input::FeedPointerUp(finger, p), frame(); }
  void tap(Vector2 p) { down(p), up(p); }
  // Moves the mouse with no button pressed, unlike the finger helpers, so the pointer stays over
  // things between calls.
  void hover(Vector2 p) { Input::FeedMouseMove(p), frame(); }
  bool has(const std::string& e) const {
    return std::find(g_pointerEvents.begin(), g_pointerEvents.end(), e) != g_pointerEvents.end();
  }
};

using Events = std::vector<std::string>;

TEST_F(PointerEventsTest, TapOnAFingerEntersPressesReleasesClicksAndExits) {
  GameObject* a = image("A", {0, 0}, {100, 100});
  a->AddComponent<HoverProbe>();
  a->AddComponent<PressProbe>();
  a->AddComponent<ClickProbe>();
  tap(S(10, 10));
  // The exit comes last because a lifted finger, unlike a mouse, is no longer over anything.
  EXPECT_EQ(g_pointerEvents, (Events{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(PointerEventsTest, DownAndUpInOneFrameStillClick) {
  image("A", {0, 0}, {100, 100})->AddComponent<ClickProbe>();
  // Both inputs wait for the same frame. They have to be handled one after the other: looking at
  // the finger's final state alone would miss the tap.
  Input::FeedPointerDown(1, S(0, 0));
  Input::FeedPointerUp(1, S(0, 0));
  frame();
  EXPECT_EQ(g_pointerEvents, (Events{"A:click"}));
}

TEST_F(PointerEventsTest, DragBeginsAtTenPixelsAndThenNoClick) {
  struct Case {
    Vector2 moved;
    bool drag;
  };
  // The distance is measured in a straight line and 10 itself counts: (7, 7) is √98, about 9.9,
  // and stays a click, while (6, 8) is exactly 10 and drags.
  const Case cases[] = {{{9, 0}, false}, {{0, -9}, false}, {{7, 7}, false},  // 9.9 px
                        {{10, 0}, true}, {{0, 10}, true},  {{6, 8}, true},   // exactly 10 px
                        {{-30, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "moved " << c.moved.x << "," << c.moved.y);
    GameObject* a = image("A", {0, 0}, {200, 200});
    a->AddComponent<DragProbe>();
    a->AddComponent<ClickProbe>();
    g_pointerEvents.clear();
    down(S(0, 0));
    move(S(c.moved.x, c.moved.y));
    up(S(c.moved.x, c.moved.y));
    // One move gives both beginDrag and drag. The release is still over the 200-pixel image, so it
    // is the drag that rules out the click, not the place.
    if (c.drag) EXPECT_EQ(g_pointerEvents, (Events{"A:beginDrag", "A:drag", "A:endDrag"}));
    else EXPECT_EQ(g_pointerEvents, (Events{"A:click"}));
    Destroy(a);
    // Lets the destroyed image go before the next case puts another "A" in the same spot.
    frame();
  }
}

TEST_F(PointerEventsTest, EventsGoToTheNearestParentWithAnEnabledHandler) {
  GameObject* grand = image("G", {0, 0}, {300, 300});
  grand->AddComponent<ClickProbe>();
  GameObject* parent = image("P", {0, 0}, {200, 200}, grand);
  auto* p1 = parent->AddComponent<ClickProbe>();
  auto* p2 = parent->AddComponent<ClickProbe>();
  // The child has no handler but is the topmost hit, so the search for a handler starts from it
  // and goes up.
  image("C", {0, 0}, {50, 50}, parent);
  tap(S(0, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"P:click", "P:click"}))
      << "both handlers of the nearest handler object, nothing above";

  g_pointerEvents.clear();
  // With both handlers off, P no longer counts as a handler object and the search goes on up to G.
  p1->SetEnabled(false);
  p2->SetEnabled(false);
  tap(S(0, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"G:click"}));
}

TEST_F(PointerEventsTest, HoverChainFollowsTheMouseBetweenNestedAndSiblingObjects) {
  // In canvas pixels A spans x -200..200 and y 50..350. A1 spans x -150..-50 and A2 x 50..150,
  // both at y 150..250, so (0, 320) is over A alone. B spans y -300..-100, which leaves (0, -400)
  // over nothing.
  GameObject* a = image("A", {0, 200}, {400, 300});
  GameObject* a1 = image("A1", {-100, 0}, {100, 100}, a);
  GameObject* a2 = image("A2", {100, 0}, {100, 100}, a);
  GameObject* b = image("B", {0, -200}, {200, 200});
  for (GameObject* g : {a, a1, a2, b}) g->AddComponent<HoverProbe>();

  struct Step {
    Vector2 at;
    Events expected;
  };
  const Step steps[] = {
      {{-100, 200}, {"A1:enter", "A:enter"}},         // from nothing into a child: deepest first, up the chain
      {{100, 200}, {"A1:exit", "A2:enter"}},          // sibling: the shared parent stays entered
      {{0, 320}, {"A2:exit"}},                        // back to the parent alone
      {{-100, 200}, {"A1:enter"}},                    // parent to child: only the child enters
      {{0, -200}, {"A1:exit", "A:exit", "B:enter"}},  // to another branch: exits from the deepest up
      {{0, -200}, {}},                                // no change, no events
      {{0, -400}, {"B:exit"}},                        // over nothing
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "mouse at " << s.at.x << "," << s.at.y);
    g_pointerEvents.clear();
    hover(S(s.at.x, s.at.y));
    EXPECT_EQ(g_pointerEvents, s.expected);
  }
}

TEST_F(PointerEventsTest, TopmostGraphicIsHitFirst) {
  GameObject* below = image("Below", {0, 0}, {200, 200});
  GameObject* above = image("Above", {50, 0}, {200, 200});
  below->AddComponent<ClickProbe>();
  above->AddComponent<ClickProbe>();
  // Below spans x -100..100 and Above x -50..150, so the centre lies in both and the order of the
  // siblings decides.
  tap(S(0, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"Above:click"}));

  // The hits come topmost first, with the greater depth in front.
  auto hits = EventSystem::RaycastAll(S(0, 0));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.get(), above);
  EXPECT_EQ(hits[1].gameObject.get(), below);
  EXPECT_GT(hits[0].depth, hits[1].depth);

  g_pointerEvents.clear();
  above->transform()->SetAsFirstSibling();
  tap(S(0, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"Below:click"}));
}

TEST_F(PointerEventsTest, RaycastTargetOffLetsTheTapThrough) {
  image("Below", {0, 0}, {200, 200})->AddComponent<ClickProbe>();
  GameObject* above = image("Above", {0, 0}, {200, 200});
  above->AddComponent<ClickProbe>();
  // This takes the graphic out of the hit test, so the click handler on the same object is no
  // longer reached either, though it is still enabled.
  above->GetComponent<Image>()->raycastTarget = false;
  tap(S(0, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"Below:click"}));
  EXPECT_EQ(EventSystem::RaycastAll(S(0, 0)).size(), 1u);

  g_pointerEvents.clear();
  above->GetComponent<Image>()->raycastTarget = true;
  tap(S(0, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"Above:click"}));
}

TEST_F(PointerEventsTest, InactiveObjectsAndDisabledGraphicsAreNotHit) {
  image("Below", {0, 0}, {200, 200})->AddComponent<ClickProbe>();
  GameObject* above = image("Above", {0, 0}, {200, 200});
  above->AddComponent<ClickProbe>();
  // A disabled graphic and an inactive object are two separate reasons to be passed over. Each
  // gets its own tap, with the other one undone first.
  above->GetComponent<Image>()->SetEnabled(false);
  tap(S(0, 0));
  above->GetComponent<Image>()->SetEnabled(true);
  above->SetActive(false);
  tap(S(0, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"Below:click", "Below:click"}));
}

TEST_F(PointerEventsTest, MaskClipsTheHitsOfItsChildren) {
  image("Behind", {0, 0}, {600, 600})->AddComponent<ClickProbe>();
  GameObject* window = image("Window", {0, 0}, {100, 100});
  auto* mask = window->AddComponent<Mask>();
  window->GetComponent<Image>()->raycastTarget = false;
  image("Inside", {60, 0}, {100, 100}, window)->AddComponent<ClickProbe>();  // x 10..110: half outside

  // The window spans x -50..50. At 30 the inner image is hit; at 100 it is there but clipped, so
  // the tap reaches what lies behind.
  tap(S(30, 0));
  tap(S(100, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"Inside:click", "Behind:click"}));

  g_pointerEvents.clear();
  mask->SetEnabled(false);
  tap(S(100, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"Inside:click"}));
}

TEST_F(PointerEventsTest, AShapedMaskClipsHitsAsItClipsTheDrawing) {
  image("Behind", {0, 0}, {600, 600})->AddComponent<ClickProbe>();
  GameObject* frame = image("Frame", {0, 0}, {400, 400});
  frame->GetComponent<Image>()->raycastTarget = false;
  auto* mask = frame->AddComponent<Mask>();
  // The area spans x -100..100 and y -120..80. The lower-right curve has its centre at (60, -80),
  // and (97, -117) is 37 off it both ways, about 52 pixels and so beyond the radius of 40. With
  // clipAbove off, (0, 150) still hits although it is above 80, while (0, -150) is below -120 and
  // is clipped.
  mask->areaCenter = {0, -20};
  mask->areaSize = {200, 200};
  mask->cornerRadius = 40;
  mask->clipAbove = false;
  image("Inside", {0, 0}, {400, 400}, frame)->AddComponent<ClickProbe>();
  tap(S(0, -20));    // the area's centre
  tap(S(97, -117));  // its lower-right corner, outside the curve
  tap(S(0, 150));    // above the area
  tap(S(0, -150));   // below it
  EXPECT_EQ(g_pointerEvents, (Events{"Inside:click", "Behind:click", "Inside:click", "Behind:click"}));
}

TEST_F(PointerEventsTest, HitEdgesCountAsInside) {
  struct Case {
    const char* what;
    float rotation;
    Vector2 size;
    Vector2 at;  // canvas pixels from the rectangle's centre
    bool hit;
  };
  // Turned by 90 degrees, the 100 by 60 rectangle reaches 50 up and 30 across, so 40 across
  // misses. Turned by 45, the square's tip is at 50√2, about 70.7, which lies between the hit at
  // 70 and the miss at 72.
  const Case cases[] = {
      {"left edge", 0, {100, 60}, {-50, 0}, true},
      {"right edge", 0, {100, 60}, {50, 0}, true},
      {"bottom edge", 0, {100, 60}, {0, -30}, true},
      {"top edge", 0, {100, 60}, {0, 30}, true},
      {"corner", 0, {100, 60}, {50, 30}, true},
      {"half a pixel left", 0, {100, 60}, {-50.5f, 0}, false},
      {"one pixel right", 0, {100, 60}, {51, 0}, false},
      {"one pixel below", 0, {100, 60}, {0, -31}, false},
      {"one pixel above", 0, {100, 60}, {0, 31}, false},
      {"turned 90: old width is now height", 90, {100, 60}, {0, 50}, true},
      {"turned 90: old width no longer across", 90, {100, 60}, {40, 0}, false},
      {"turned 45: inside the diamond tip", 45, {100, 100}, {0, 70}, true},
      {"turned 45: outside the diamond tip", 45, {100, 100}, {0, 72}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* a = image("A", {20, 40}, c.size);
    a->transform()->SetLocalEulerAngles({0, 0, c.rotation});
    a->AddComponent<ClickProbe>();
    g_pointerEvents.clear();
    tap(S(20 + c.at.x, 40 + c.at.y));
    EXPECT_EQ(has("A:click"), c.hit);
    Destroy(a);
    frame();
  }
}

TEST_F(PointerEventsTest, EnterAndPressCamerasAreTheCanvasCamera) {
  GameObject* cam2go = GameObject::Create("Popup Camera");
  // At 100 pixels a unit a camera sees 6.4 by 9.6 units, so 100 units apart neither one sees the
  // other's canvas.
  cam2go->transform()->SetPosition({100, 0, -10});
  auto* cam2 = cam2go->AddComponent<Camera>();
  cam2->orthographicSize = 4.8f;
  cam2->depth = 1;
  auto* popup = GameObject::Create("Popup", nullptr, true)->AddComponent<Canvas>();
  popup->worldCamera = cam2;
  popup->UpdateLayout();
  GameObject* b = GameObject::Create("B", popup->transform(), true);
  b->rectTransform()->SetSizeDelta({100, 100});
  b->rectTransform()->SetAnchoredPosition({100, 0});
  b->AddComponent<Image>();
  auto* pb = b->AddComponent<PressProbe>();
  auto* pa = image("A", {0, 0}, {100, 100})->AddComponent<PressProbe>();

  // B spans x 50..150, so A is the one under the centre even though the popup's canvas is on top.
  down(S(0, 0));
  EXPECT_EQ(pa->pressCamera.get(), camera);
  EXPECT_EQ(pa->enterCamera.get(), camera);
  up(S(0, 0));
  down(S(100, 0));  // both canvases have something here: the deeper camera's canvas is on top
  EXPECT_EQ(g_pointerEvents, (Events{"A:down", "A:up", "B:down"}));
  EXPECT_EQ(pb->pressCamera.get(), cam2);
  EXPECT_EQ(pb->enterCamera.get(), cam2);
  // The finger was fed with id 1, yet its data is found as pointer 0.
  const PointerEventData* data = EventSystem::current()->pointer(0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->pressPosition, S(100, 0));
  EXPECT_EQ(data->pointerPress.get(), b);
  up(S(100, 0));
}

TEST_F(PointerEventsTest, ReleaseOverAnotherObjectGivesNoClickAndUpGoesToThePressedObject) {
  GameObject* a = image("A", {-100, 0}, {100, 100});
  a->AddComponent<PressProbe>();
  a->AddComponent<ClickProbe>();
  image("B", {100, 0}, {100, 100})->AddComponent<ClickProbe>();
  down(S(-100, 0));
  move(S(100, 0));
  up(S(100, 0));
  // The release is over B, but the up goes to the object that took the press, and neither one is
  // clicked.
  EXPECT_EQ(g_pointerEvents, (Events{"A:down", "A:up"}));

  g_pointerEvents.clear();  // leaving and coming back without a drag handler is still a click
  down(S(-100, 0));
  move(S(100, 0));
  move(S(-100, 0));
  up(S(-100, 0));
  EXPECT_EQ(g_pointerEvents, (Events{"A:down", "A:up", "A:click"}));
}

TEST_F(PointerEventsTest, DropZoneAboveTheDraggedPictureIsEnteredDuringTheDrag) {
  GameObject* below = image("ZoneBelow", {-150, 300}, {150, 150});
  below->AddComponent<HoverProbe>();
  GameObject* picture = image("Picture", {0, -200}, {100, 100});
  auto* drag = picture->AddComponent<DragProbe>();
  drag->follow = true;
  GameObject* above = image("ZoneAbove", {150, 300}, {150, 150});
  above->AddComponent<HoverProbe>();

  // Grab the picture 20 px right of its centre; the drag begins 10 px higher, which fixes the grab
  // offset at (-20, -10) px. Then carry it over the lower zone and on to the upper one.
  Vector2 at = S(20, -200);
  down(at);
  at = S(20, -190);
  move(at);
  auto carry = [&](Vector2 to) {
    // The carry takes 25 frames, so the picture is moved along under the finger and covers the
    // pointer all the way, as in a real drag.
    for (int i = 1; i <= 25; ++i) move(Vector2::Lerp(at, to, i / 25.0f));
    at = to;
  };
  carry(S(-150, 300));
  EXPECT_FALSE(has("ZoneBelow:enter")) << "the picture covers the zone listed before it";
  carry(S(150, 300));
  // This zone was made after the picture and lies over it, so the pointer finds it even with the
  // picture under the finger.
  EXPECT_TRUE(has("ZoneAbove:enter"));
  EXPECT_FALSE(has("ZoneAbove:exit"));
  Vector3 p = picture->transform()->position();
  // The pointer ends at (150, 300) and the grab offset is (-20, -10), so the picture is at (130,
  // 290) pixels, or (1.3, 2.9) units.
  EXPECT_NEAR(p.x, 1.3f, 1e-3f);
  EXPECT_NEAR(p.y, 2.9f, 1e-3f);
  up(at);
  EXPECT_TRUE(has("Picture:endDrag"));
  EXPECT_EQ(g_pointerEvents.back(), "ZoneAbove:exit") << "a lifted finger leaves everything";
}

TEST_F(PointerEventsTest, DragOnAParentSendsUpToThePressedChildWhenItBegins) {
  GameObject* parent = image("Parent", {0, 0}, {300, 300});
  parent->AddComponent<DragProbe>();
  image("Child", {0, 0}, {100, 100}, parent)->AddComponent<PressProbe>();
  down(S(0, 0));
  move(S(20, 0));
  move(S(40, 0));
  up(S(40, 0));
  // The first move of 20 pixels starts the drag on the parent. As another object holds the press,
  // the child gets its up then, between beginDrag and the first drag, and no second one when the
  // finger lifts.
  EXPECT_EQ(g_pointerEvents,
            (Events{"Child:down", "Parent:beginDrag", "Child:up", "Parent:drag", "Parent:drag", "Parent:endDrag"}));
}

TEST_F(PointerEventsTest, ObjectDestroyedWhileDraggedLeavesTheChainsQuietly) {
  GameObject* a = image("A", {0, 0}, {100, 100});
  a->AddComponent<DragProbe>()->destroyOnDrag = true;
  a->AddComponent<HoverProbe>();
  // Sent behind A, so that the pointer still has something under it once A is gone.
  image("Back", {0, 0}, {400, 400})->transform()->SetAsFirstSibling();
  down(S(0, 0));
  move(S(20, 0));
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  move(S(30, 0));
  up(S(30, 0));
  // The destroyed object gets neither exit nor endDrag, although it was both entered and dragged.
  EXPECT_EQ(g_pointerEvents, (Events{"A:enter", "A:beginDrag", "A:drag"}));
  tap(S(0, 0));  // the dispatch goes on normally
}

TEST_F(PointerEventsTest, StillPointerSeesObjectsMoveAwayAndDeactivate) {
  GameObject* a = image("A", {0, 0}, {100, 100});
  a->AddComponent<HoverProbe>();
  hover(S(0, 0));
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  // No input is fed from here on: what lies under a resting pointer is looked up again in each
  // frame.
  a->rectTransform()->SetAnchoredPosition({300, 0});
  frame();
  EXPECT_EQ(g_pointerEvents, (Events{"A:enter", "A:exit"}));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());

  g_pointerEvents.clear();
  a->rectTransform()->SetAnchoredPosition({0, 0});
  frame();
  a->SetActive(false);
  frame();
  EXPECT_EQ(g_pointerEvents, (Events{"A:enter"})) << "an inactive object gets no exit";
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(PointerEventsTest, QuickSecondTapCountsTwo) {
  auto* c = image("A", {0, 0}, {100, 100})->AddComponent<ClickProbe>();
  tap(S(0, 0));
  EXPECT_EQ(c->clickCount, 1);
  tap(S(0, 0));
  EXPECT_EQ(c->clickCount, 2);
  // The first two taps are a few frames apart and count together. Half a second is past the time
  // allowed between them, so the count starts again at 1.
  world.Advance(0.5f);
  tap(S(0, 0));
  EXPECT_EQ(c->clickCount, 1);
}

TEST_F(PointerEventsTest, FingersAreSeparatePointersUnlessMultiTouchIsOff) {
  image("A", {-100, 0}, {100, 100})->AddComponent<ClickProbe>();
  image("B", {100, 0}, {100, 100})->AddComponent<ClickProbe>();
  // The fingers overlap, and the second one lifts first: B's click comes before A's because each
  // finger keeps its own press.
  down(S(-100, 0), 7);
  down(S(100, 0), 8);
  up(S(100, 0), 8);
  up(S(-100, 0), 7);
  EXPECT_EQ(g_pointerEvents, (Events{"B:click", "A:click"}));

  g_pointerEvents.clear();
  // Now a second finger is ignored while the first is down. Its press and its release give
  // nothing, and the first finger's click is not disturbed.
  Input::SetMultiTouchEnabled(false);
  down(S(-100, 0), 7);
  down(S(100, 0), 8);
  EXPECT_EQ(Input::touchCount(), 1);
  up(S(100, 0), 8);
  up(S(-100, 0), 7);
  EXPECT_EQ(g_pointerEvents, (Events{"A:click"}));
}

TEST_F(PointerEventsTest, CanceledTouchReleasesWithoutClick) {
  GameObject* a = image("A", {0, 0}, {100, 100});
  a->AddComponent<PressProbe>();
  a->AddComponent<ClickProbe>();
  down(S(0, 0));
  // A cancel still sends the up, so an object that reacted to the press can undo it, but no click
  // follows.
  Input::FeedPointerCancel(1, S(0, 0));
  frame();
  EXPECT_EQ(g_pointerEvents, (Events{"A:down", "A:up"}));
}

TEST_F(PointerEventsTest, HandlerThatThrowsIsLoggedAndDispatchGoesOn) {
  struct Thrower : Component, IPointerClickHandler {
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
  };
  GameObject* a = image("A", {0, 0}, {100, 100});
  // Added before ClickProbe on the same object. The click noted below shows that an exception in
  // one handler does not keep it from the next.
  a->AddComponent<Thrower>();
  a->AddComponent<ClickProbe>();
  std::vector<std::string> lines;
  Debug::SetQuiet(true);
  Debug::SetHook([&](const std::string& l) { lines.push_back(l); });
  tap(S(0, 0));
  // The hook holds `lines` by reference, so it has to be taken away before the vector goes out of
  // scope.
  Debug::SetHook(nullptr);
  EXPECT_EQ(g_pointerEvents, (Events{"A:click"}));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("boom"), std::string::npos);
  // The logged line also names the object by its path in the hierarchy.
  EXPECT_NE(lines.front().find("Canvas/A"), std::string::npos);
}

/// A button that opens a guarded panel whose own button lies exactly where it is, as the video buttons
/// open the privacy panel with its agree button under the finger.
class TapGuardTest : public PointerEventsTest {
 protected:
  struct Opener : Component, IPointerClickHandler {
    Ref<GameObject> panel;
    void OnPointerClick(PointerEventData&) override {
      note(this, "click");
      // The panel opens inside the click itself, so it is already there for whatever input comes
      // next in the same frame.
      panel->SetActive(true);
    }
  };
  void SetUp() override {
    // Must come first: the panel and the opener are placed on the canvas it creates.
    PointerEventsTest::SetUp();
    panel = GameObject::Create("Panel", canvas->gameObject()->transform(), true);
    panel->AddComponent<TapGuard>()->seconds = 0.6f;
    image("Agree", {0, 0}, {200, 100}, panel)->AddComponent<PressProbe>();
    panel->transform()->Find("Agree")->gameObject()->AddComponent<ClickProbe>();
    // Closed at the start, so that the guard's time runs from each test's own opening.
    panel->SetActive(false);
    image("Opener", {0, 0}, {200, 100})->AddComponent<Opener>()->panel = panel;
    // The panel is drawn over the opener.
    panel->transform()->SetAsLastSibling();
  }
  void wait(double seconds) {
    // Turns seconds into whole frames, rounding to the nearest: 0.12 s is 7.2 and runs 7. Adding
    // one half also keeps a product that falls just under a whole number from losing a frame.
    for (int n = int(seconds * 60 + 0.5); n > 0; --n) frame();
  }
  int count(const std::string& e) const { return int(std::count(g_pointerEvents.begin(), g_pointerEvents.end(), e)); }
  GameObject* panel = nullptr;
};

TEST_F(TapGuardTest, TheSecondTapOfADoubleTapOnTheOpenerReachesNothing) {
  struct Case {
    double gap;  // from the opening tap's release to the second press
    bool agrees;
  };
  // The gaps stand close on both sides of the 0.6 s guard. A gap of 0.55 is 33 frames, and with
  // the frame of the press about 0.57 s; 0.65 is 39 frames, and with the press about 0.67 s.
  for (const Case c : {Case{0.0, false}, Case{0.12, false}, Case{0.3, false}, Case{0.55, false}, Case{0.65, true}}) {
    SCOPED_TRACE("second press " + std::to_string(c.gap) + " s after the panel opened");
    // Closing the panel here makes the next opening start the guard's time afresh.
    panel->SetActive(false);
    g_pointerEvents.clear();
    tap(S(0, 0));
    ASSERT_TRUE(panel->activeSelf());
    wait(c.gap);
    tap(S(0, 0));
    EXPECT_EQ(count("Agree:click"), c.agrees ? 1 : 0);
    EXPECT_EQ(count("Agree:down"), c.agrees ? 1 : 0);
    EXPECT_EQ(count("Opener:click"), 1) << "a refused press does not go through the panel either";
  }
}

TEST_F(TapGuardTest, TheFirstTapInTheSameFrameAsTheOpeningIsRefused) {
  // A fast double tap can arrive whole within one frame's events: up, down, up.
  Input::FeedPointerDown(1, S(0, 0));
  Input::FeedPointerUp(1, S(0, 0));
  Input::FeedPointerDown(1, S(0, 0));
  Input::FeedPointerUp(1, S(0, 0));
  // The four inputs are handled in order within this frame: the first release opens the panel, and
  // the second press already finds it on top with no time gone by.
  frame();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(count("Agree:click"), 0);
}

TEST_F(TapGuardTest, APressThatBeganBeforeThePanelOpenedClicksNothingOnIt) {
  down(S(0, 0));
  panel->SetActive(true);
  // Waiting past the 0.6 s shows that the guard's time is not what stops the click: the press
  // belongs to the opener, and the release is over Agree.
  wait(1.0);
  up(S(0, 0));
  EXPECT_EQ(count("Agree:click"), 0);
  EXPECT_EQ(count("Opener:click"), 0);
}

TEST_F(TapGuardTest, APanelThatClosesAndOpensAgainUnderAHeldFingerTakesNoClick) {
  panel->SetActive(true);
  wait(1.0);
  down(S(0, 0));
  // The press itself was accepted, since the panel had been open for a second. What is refused
  // below is the release.
  ASSERT_EQ(count("Agree:down"), 1);
  panel->SetActive(false);
  frame();
  panel->SetActive(true);
  // The same button lies under the finger again, but the panel has just reopened, so the earlier
  // press must not turn into a click.
  up(S(0, 0));
  EXPECT_EQ(count("Agree:click"), 0);
  // Once it has been open for its time, a new press counts.
  wait(0.6);
  tap(S(0, 0));
  EXPECT_EQ(count("Agree:click"), 1);
}

}  // namespace
