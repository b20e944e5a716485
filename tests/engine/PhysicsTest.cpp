// Tests of 2D physics: trigger and collision callbacks, pair rules, leaving colliders, point and ray queries.
#include "engine/Physics2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Runs small 2D scenes one fixed step at a time and compares the callbacks they raise, mostly in
// exact order, then puts point and ray queries to boxes and circles. Spy components append what
// they hear to the vector behind this pointer, which SetUp aims at the fixture's own list before a
// step can run and TearDown resets. Tests build objects with box(), advance with step() and drain
// the list with take(), so a comparison sees just the events since the last drain.
std::vector<std::string>* g_events = nullptr;

/// Writes "<own object> <event> <other object>" for every physics callback it hears.
class Spy : public Component {
 public:
  void OnTriggerEnter2D(Collider2D* o) override { note("enter", o); }
  void OnTriggerStay2D(Collider2D* o) override { note("stay", o); }
  void OnTriggerExit2D(Collider2D* o) override { note("exit", o); }
  void OnCollisionEnter2D(Collider2D* o) override { note("hit", o); }
  void OnCollisionExit2D(Collider2D* o) override { note("part", o); }
  // Optional extra reaction, with which a test can destroy, disable or throw in the middle of
  // delivery.
  std::function<void(const char*, Collider2D*)> onEvent;

 private:
  void note(const char* what, Collider2D* o) {
    // The entry is written before onEvent runs, so a handler that throws still leaves its trace in
    // the list.
    g_events->push_back(name() + " " + what + " " + o->name());
    if (onEvent) onEvent(what, o);
  }
};

enum class Body { None, Dynamic, Kinematic, Static };

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events = &events;
    Debug::SetQuiet(true);
  }
  void TearDown() override {
    // The quiet flag belongs to Debug, not to the fixture, so it has to be put back for whatever
    // runs next.
    Debug::SetQuiet(false);
    g_events = nullptr;
  }
  /// A box of `size` units at `pos` with a Spy on it.
  BoxCollider2D* box(const std::string& name, Vector2 pos, Vector2 size, bool trigger, Body body = Body::None,
                     Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(Vector3(pos.x, pos.y, 0));
    go->AddComponent<Spy>();
    // Body::None adds no Rigidbody2D at all, which keeps "no body" apart from an explicit static
    // body. A collider built this way can also join the body of a parent.
    if (body != Body::None) {
      auto* rb = go->AddComponent<Rigidbody2D>();
      rb->bodyType = body == Body::Dynamic     ? RigidbodyType2D::Dynamic
                     : body == Body::Kinematic ? RigidbodyType2D::Kinematic
                                               : RigidbodyType2D::Static;
    }
    auto* c = go->AddComponent<BoxCollider2D>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }
  /// One frame holding exactly one fixed step.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(World::fixedDeltaTime);
  }
  // Returns the events so far and leaves the list empty for the next check.
  std::vector<std::string> take() { return std::exchange(events, {}); }

  World world;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// The comparisons are strict, so rectangles that merely share an edge do not count as overlapping.
bool rectsOverlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST_F(PhysicsTest, TriggerEntersOnceStaysThenExitsWhenMovedApart) {
  BoxCollider2D* piece = box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  // Piece ends at x = 0.5 and Target begins at 0.4, so they overlap by 0.1.
  box("Target", {0.9f, 0}, {1, 1}, false);
  step();
  EXPECT_EQ(take(), (Events{"Piece enter Target", "Target enter Piece"}));
  // The step that reports the enter adds no stay; each later step gives one stay per side, so two
  // steps make four entries.
  step(2);
  EXPECT_EQ(take(), (Events{"Piece stay Target", "Target stay Piece", "Piece stay Target", "Target stay Piece"}));
  piece->transform()->SetPosition({-0.2f, 0, 0});  // 0.1 apart
  step();
  EXPECT_EQ(take(), (Events{"Piece exit Target", "Target exit Piece"}));
  step(3);
  EXPECT_TRUE(take().empty());
  piece->transform()->SetPosition({0, 0, 0});
  step();
  EXPECT_EQ(take(), (Events{"Piece enter Target", "Target enter Piece"})) << "a new meeting enters again";
}

TEST_F(PhysicsTest, FramesWithoutAFixedStepReportNothing) {
  box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  box("Target", {0.5f, 0}, {1, 1}, false);
  world.Frame(0.01f);
  EXPECT_TRUE(take().empty()) << "half a fixed step: no physics yet";
  // The unused 0.01 s carries over, and together the two frames make up one fixed step.
  world.Frame(0.01f);
  EXPECT_EQ(take().size(), 2u);
}

TEST_F(PhysicsTest, EdgesThatTouchOverlapAndAPixelApartDoNot) {
  BoxCollider2D* piece = box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  box("Target", {1.0f, 0}, {1, 1}, false);
  step();
  EXPECT_EQ(take().size(), 2u) << "edges at x = 0.5 touch";
  // Piece now ends at 0.49 while Target still begins at 0.5.
  piece->transform()->SetPosition({-0.01f, 0, 0});
  step();
  EXPECT_EQ(take(), (Events{"Piece exit Target", "Target exit Piece"})) << "one canvas pixel apart";
}

TEST_F(PhysicsTest, TurnedFacesAPixelApartDoNotMeet) {
  // Two squares turned 45°, face to face along the diagonal: their bounding boxes overlap, so only
  // the exact shapes decide.
  BoxCollider2D* a = box("A", {0, 0}, {2, 2}, true, Body::Kinematic);
  BoxCollider2D* b = box("B", {0, 0}, {2, 2}, false);
  a->transform()->SetLocalEulerAngles({0, 0, 45});
  b->transform()->SetLocalEulerAngles({0, 0, 45});
  // Multiplying a distance by this on both axes moves that far along the 45 degree diagonal, which
  // is the face normal of the turned squares.
  const float diag = std::sqrt(0.5f);
  // The positive gap has to come first. Once the squares have met, moving them apart would report
  // an exit, and the list would not be empty for the separated case.
  for (float gap : {0.01f, -0.01f}) {
    // Each face lies 1 unit from its centre, so the faces meet at a distance of 2. The bounding
    // boxes reach 1.41 along each axis, while the centres are just about 1.42 apart per axis.
    float d = 2 + gap;  // centre distance along the face normal
    b->transform()->SetPosition({d * diag, d * diag, 0});
    ASSERT_TRUE(rectsOverlap(a->bounds(), b->bounds()));
    step();
    EXPECT_EQ(take().empty(), gap > 0) << "gap " << gap;
  }
}

TEST_F(PhysicsTest, WhichPairsReport) {
  struct Case {
    Body a, b;
    bool triggerA, triggerB;
    const char* expectA;  // first event on A, or "" for none
  };
  // The table bears out two rules. A pair with a trigger reports when at least one side has a body
  // that is not static; a pair without triggers reports when one side is dynamic.
  const std::vector<Case> cases = {
      {Body::Kinematic, Body::None, true, false, "A enter B"},
      {Body::None, Body::Kinematic, true, false, "A enter B"},
      {Body::Kinematic, Body::Kinematic, true, true, "A enter B"},
      {Body::Dynamic, Body::Static, false, true, "A enter B"},
      {Body::None, Body::None, true, true, ""},     // no body: both static
      {Body::Static, Body::None, true, false, ""},  // a static body is no body
      {Body::Static, Body::Static, true, true, ""},
      {Body::Kinematic, Body::Kinematic, false, false, ""},  // kinematic pairs never collide
      {Body::Kinematic, Body::None, false, false, ""},
      {Body::Dynamic, Body::None, false, false, "A hit B"},
      {Body::Dynamic, Body::Kinematic, false, false, "A hit B"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    BoxCollider2D* a = box("A", {0, 0}, {1, 1}, c.triggerA, c.a);
    BoxCollider2D* b = box("B", {0.5f, 0.5f}, {1, 1}, c.triggerB, c.b);
    step();
    Events got = take();
    // For the silent cases the failure text reads got.front(), which is evaluated just when the
    // check fails, and then the list is not empty.
    if (*c.expectA)
      EXPECT_TRUE(!got.empty() && got.front() == c.expectA)
          << "case " << i << ": " << (got.empty() ? "none" : got.front());
    else EXPECT_TRUE(got.empty()) << "case " << i << ": " << got.front();
    Destroy(a->gameObject());
    Destroy(b->gameObject());
    // Destroy takes effect at the end of a frame. This step removes the pair, and take() throws
    // away its last events, so the next case starts with an empty scene and list.
    step();
    take();
  }
}

TEST_F(PhysicsTest, CollisionsEnterAndPartWithoutStay) {
  BoxCollider2D* ball = box("Ball", {0, 0}, {1, 1}, false, Body::Dynamic);
  box("Wall", {0.5f, 0}, {1, 1}, false);
  // Three steps of overlap give one hit per side: a hit marks the start of contact and is not
  // repeated while it lasts.
  step(3);
  EXPECT_EQ(take(), (Events{"Ball hit Wall", "Wall hit Ball"}));
  ball->transform()->SetPosition({-5, 0, 0});
  step();
  EXPECT_EQ(take(), (Events{"Ball part Wall", "Wall part Ball"}));
}

TEST_F(PhysicsTest, ColliderOnAChildReportsToTheBodysObjectToo) {
  GameObject* player = GameObject::Create("Player");
  player->AddComponent<Spy>();
  player->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  // With no body of its own, the box belongs to the Rigidbody2D on its parent.
  box("Hand", {0, 0}, {1, 1}, true, Body::None, player->transform());
  BoxCollider2D* foot = box("Foot", {0.2f, 0}, {1, 1}, true, Body::None, player->transform());
  box("Coin", {0.5f, 0}, {1, 1}, false);
  EXPECT_EQ(foot->attachedRigidbody(), player->GetComponent<Rigidbody2D>());
  step();
  // Hand and Foot share a body, so they do not meet each other; each meets the coin.
  EXPECT_EQ(take(), (Events{"Hand enter Coin", "Player enter Coin", "Coin enter Hand", "Foot enter Coin",
                            "Player enter Coin", "Coin enter Foot"}));
}

TEST_F(PhysicsTest, DisabledColliderLeavesWithAnExitToBothSides) {
  box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  BoxCollider2D* target = box("Target", {0.5f, 0}, {1, 1}, false);
  step(2);
  take();
  target->SetEnabled(false);
  EXPECT_TRUE(take().empty()) << "exits come with the next step";
  step();
  // Target's object is still active, so its Spy hears the exit even though its collider is
  // disabled.
  EXPECT_EQ(take(), (Events{"Piece exit Target", "Target exit Piece"}));
  step(2);
  EXPECT_TRUE(take().empty());
  // Enabling it again counts as a new meeting, so the pair starts over with an enter, not a stay.
  target->SetEnabled(true);
  step();
  EXPECT_EQ(take(), (Events{"Piece enter Target", "Target enter Piece"}));
}

TEST_F(PhysicsTest, DeactivatedObjectLeavesAndHearsNothing) {
  box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  BoxCollider2D* target = box("Target", {0.5f, 0}, {1, 1}, false);
  step();
  take();
  target->gameObject()->SetActive(false);
  step();
  // An inactive object gets no callbacks, so the exit reaches Piece alone, and the contact is
  // dropped all the same.
  EXPECT_EQ(take(), (Events{"Piece exit Target"}));
  EXPECT_EQ(world.Get<PhysicsScene2D>().contactCount(), 0u);
}

TEST_F(PhysicsTest, NonSimulatedBodyTakesNoPart) {
  BoxCollider2D* piece = box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  box("Target", {0.5f, 0}, {1, 1}, false);
  piece->attachedRigidbody()->simulated = false;
  step();
  EXPECT_TRUE(take().empty());
  // The point lies inside Piece but left of Target, which begins at x = 0, so a hit could come
  // from Piece alone. Switching off simulation hides the collider from queries as well as from
  // contacts.
  EXPECT_EQ(Physics2D::OverlapPoint({-0.3f, 0}), nullptr);
  piece->attachedRigidbody()->simulated = true;
  step();
  EXPECT_EQ(take().size(), 2u);
}

TEST_F(PhysicsTest, DestroyedObjectGivesTheOtherSideAnExitAndNoCrash) {
  box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  BoxCollider2D* target = box("Target", {0.5f, 0}, {1, 1}, false);
  step();
  take();
  Destroy(target->gameObject());
  step();  // destroyed at the end of this frame
  // The object still exists while the step runs, so both sides report a stay. Its removal at the
  // end of the same frame then sends the exit to the survivor, without waiting for another step.
  EXPECT_EQ(take(), (Events{"Piece stay Target", "Target stay Piece", "Piece exit Target"}));
  step(2);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(world.Get<PhysicsScene2D>().contactCount(), 0u);
}

TEST_F(PhysicsTest, DestroyedColliderComponentAlone) {
  box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  BoxCollider2D* target = box("Target", {0.5f, 0}, {1, 1}, false);
  step();
  take();
  // Removing the component differs from disabling it: Target's object and Spy live on, yet only
  // Piece is told of the exit.
  Destroy(target);
  step();
  EXPECT_EQ(take(), (Events{"Piece stay Target", "Target stay Piece", "Piece exit Target"}));
}

TEST_F(PhysicsTest, HandlerThatDestroysOrDisablesDuringDelivery) {
  BoxCollider2D* piece = box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  BoxCollider2D* a = box("A", {0.5f, 0}, {1, 1}, false);
  // A and B share the edge x = 0 but neither has a body, so they form no pair and each meets Piece
  // alone.
  BoxCollider2D* b = box("B", {-0.5f, 0}, {1, 1}, false);
  auto* spy = piece->GetComponent<Spy>();
  spy->onEvent = [&](const char* what, Collider2D* other) {
    // Reacting to nothing but the enter keeps the exits that follow from setting off the handler
    // again.
    if (std::string(what) != "enter") return;
    if (other == a) Destroy(other->gameObject());
    if (other == b) other->SetEnabled(false);
  };
  step();
  Events got = take();
  // Piece's handler ends both contacts while they are delivered. Each side of a pair hears the enter
  // (so no one hears an exit without an enter); A, destroyed at the frame's end, is named in Piece's
  // exit at once; B, disabled, leaves with the next step.
  EXPECT_EQ(got, (Events{"Piece enter A", "A enter Piece", "Piece enter B", "B enter Piece", "Piece exit A"}));
  step();
  // Unlike the destroyed A, the disabled B still exists when its contact ends, so both sides hear
  // the exit.
  EXPECT_EQ(take(), (Events{"Piece exit B", "B exit Piece"}));
  step();
  EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTest, AThrowingHandlerIsReportedAndOthersStillHear) {
  BoxCollider2D* piece = box("Piece", {0, 0}, {1, 1}, true, Body::Kinematic);
  box("Target", {0.5f, 0}, {1, 1}, false);
  piece->GetComponent<Spy>()->onEvent = [](const char*, Collider2D*) { throw std::runtime_error("boom"); };
  std::vector<std::string> log;
  Debug::SetHook([&](const std::string& l) { log.push_back(l); });
  step();
  // The hook refers to the local log, so it must be taken off before log goes out of scope.
  Debug::SetHook(nullptr);
  EXPECT_EQ(take(), (Events{"Piece enter Target", "Target enter Piece"}));
  // One line is logged for the one handler that threw, naming both the callback and the
  // exception's text. Target's own callback came through regardless.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("OnTriggerEnter2D"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("boom"), std::string::npos) << log[0];
}

// ---- shapes and queries -------------------------------------------------------------------------

/// A UI canvas: local values in pixels, 0.01 units each.
GameObject* canvas() {
  GameObject* c = GameObject::Create("Canvas");
  c->transform()->SetLocalScale({0.01f, 0.01f, 1});
  return c;
}

TEST_F(PhysicsTest, ColliderFollowsTheWorldTransformInLocalUnits) {
  GameObject* ui = canvas();
  GameObject* go = GameObject::Create("Button", ui->transform(), true);
  go->transform()->SetLocalPosition({100, 200, 0});
  auto* c = go->AddComponent<BoxCollider2D>();
  c->size = {200, 100};
  c->offset = {10, 0};
  // The centre is (100 + 10, 200) px, or (1.1, 2) units, and the half size is (1, 0.5), which
  // gives x from 0.1 to 2.1 and y from 1.5 to 2.5.
  Rect b = c->bounds();
  EXPECT_NEAR(b.xMin(), 0.1f, 1e-5);
  EXPECT_NEAR(b.xMax(), 2.1f, 1e-5);
  EXPECT_NEAR(b.yMin(), 1.5f, 1e-5);
  EXPECT_NEAR(b.yMax(), 2.5f, 1e-5);
  go->transform()->SetLocalEulerAngles({0, 0, 90});
  b = c->bounds();
  EXPECT_NEAR(b.width, 1.0f, 1e-5) << "rotated a quarter turn";
  EXPECT_NEAR(b.height, 2.0f, 1e-5);
  // The offset (10, 0) turns into (0, 10), so the centre rises from y = 2 to 2.1.
  EXPECT_NEAR(b.center().y, 2.1f, 1e-5) << "the offset turns with the object";
  // A zero scale leaves no area, and the collider then reports a shape of kind None.
  go->transform()->SetLocalScale({0, 1, 1});
  EXPECT_EQ(c->worldShape().kind, WorldShape2D::Kind::None);
}

TEST_F(PhysicsTest, PointQueryHitsInsideAndMissesAPixelOutside) {
  GameObject* ui = canvas();
  GameObject* go = GameObject::Create("Panel", ui->transform(), true);
  go->SetTag("ClickPanel");
  go->transform()->SetLocalPosition({100, 200, 0});
  go->AddComponent<BoxCollider2D>()->size = {200, 100};  // x 0..2, y 1.5..2.5 units
  GameObject* round = GameObject::Create("Ball", ui->transform(), true);
  round->transform()->SetLocalPosition({-300, 0, 0});
  round->AddComponent<CircleCollider2D>()->radius = 50;  // centre (-3, 0), radius 0.5
  struct Case {
    Vector2 p;
    const char* hit;  // object name or nullptr
  };
  const float px = 0.01f;
  // Points are taken one canvas pixel to either side of an edge, so none of them rests on float
  // rounding at the edge itself. On the circle's diagonal, 0.35 on both axes is 0.495 from the
  // centre and inside the radius of 0.5, while 0.36 is 0.509 and outside.
  const std::vector<Case> cases = {
      {{1, 2}, "Panel"},
      {{0 + px, 2}, "Panel"},
      {{0 - px, 2}, nullptr},
      {{2 - px, 2}, "Panel"},
      {{2 + px, 2}, nullptr},
      {{1, 1.5f + px}, "Panel"},
      {{1, 1.5f - px}, nullptr},
      {{1, 2.5f - px}, "Panel"},
      {{1, 2.5f + px}, nullptr},
      {{2 - px, 2.5f - px}, "Panel"},
      {{2 + px, 2.5f + px}, nullptr},
      {{-3, 0}, "Ball"},
      {{-3.5f + px, 0}, "Ball"},
      {{-3.5f - px, 0}, nullptr},
      {{-3, 0.5f - px}, "Ball"},
      {{-3, 0.5f + px}, nullptr},
      {{-3 + 0.35f, 0.35f}, "Ball"},
      {{-3 + 0.36f, 0.36f}, nullptr},  // the corner of its box is outside
  };
  for (const Case& c : cases) {
    // A zero direction turns the ray into a point query: a hit returns the point itself at
    // distance 0.
    RaycastHit2D hit = Physics2D::Raycast(c.p, {0, 0});
    if (c.hit) {
      ASSERT_TRUE(hit) << c.p.x << "," << c.p.y;
      EXPECT_EQ(hit.collider->name(), c.hit);
      EXPECT_EQ(hit.transform.get(), hit.collider->transform());
      EXPECT_EQ(hit.point, c.p);
      EXPECT_FLOAT_EQ(hit.distance, 0);
    } else {
      EXPECT_FALSE(hit) << c.p.x << "," << c.p.y << " hit " << hit.collider->name();
    }
    // Both ways of asking about a point must agree, for hits and for misses.
    EXPECT_EQ(Physics2D::OverlapPoint(c.p) != nullptr, c.hit != nullptr);
  }
  RaycastHit2D hit = Physics2D::Raycast({1, 2}, {0, 0});
  EXPECT_TRUE(hit.collider->CompareTag("ClickPanel"));
  EXPECT_EQ(hit.ToString(), "RaycastHit2D(collider Panel, point (1.00, 2.00), distance 0.00)");
  EXPECT_EQ(Physics2D::Raycast({9, 9}, {0, 0}).ToString(), "RaycastHit2D(none)");
}

TEST_F(PhysicsTest, PointQueryOnARotatedBox) {
  GameObject* go = GameObject::Create("Diamond");
  go->transform()->SetLocalEulerAngles({0, 0, 45});
  go->AddComponent<BoxCollider2D>()->size = {2, 2};  // corners on the axes at distance sqrt(2)
  EXPECT_TRUE(Physics2D::OverlapPoint({1.40f, 0}));
  EXPECT_FALSE(Physics2D::OverlapPoint({1.43f, 0}));
  // The diamond holds points with |x| + |y| up to about 1.414, and here the sum is 1.8.
  EXPECT_FALSE(Physics2D::OverlapPoint({0.9f, 0.9f})) << "inside the unrotated box, outside the diamond";
}

TEST_F(PhysicsTest, OverlapPointAllTopmostFirstAndLayersAndStateFilter) {
  auto make = [&](const char* name, float z) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({0, 0, z});
    auto* c = go->AddComponent<BoxCollider2D>();
    c->size = {1, 1};
    return c;
  };
  BoxCollider2D* back = make("Back", 5);
  BoxCollider2D* front = make("Front", -1);
  BoxCollider2D* mid = make("Mid", 0);
  BoxCollider2D* mid2 = make("Mid2", 0);
  mid2->isTrigger = true;  // triggers answer queries too
  auto names = [](const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->name());
    return out;
  };
  // Smaller z comes first. At equal z the collider created later wins, which puts Mid2 ahead of
  // Mid.
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"Front", "Mid2", "Mid", "Back"}));
  // The default mask leaves this layer out; passing AllLayers below brings Front back. The
  // disabled Mid and the inactive Back stay out under either mask.
  front->gameObject()->SetLayer(2);  // Ignore Raycast
  mid->SetEnabled(false);
  back->gameObject()->SetActive(false);
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"Mid2"}));
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0}, Physics2D::AllLayers)),
            (std::vector<std::string>{"Front", "Mid2"}));
  EXPECT_TRUE(mid->OverlapPoint({0, 0})) << "asked directly, a disabled collider still knows its shape";
}

TEST_F(PhysicsTest, RayAlongADirectionFindsTheNearestFace) {
  GameObject* near = GameObject::Create("Near");
  near->transform()->SetPosition({3, 0, 0});
  near->AddComponent<BoxCollider2D>()->size = {1, 1};
  GameObject* far = GameObject::Create("Far");
  far->transform()->SetPosition({6, 0, 0});
  far->AddComponent<CircleCollider2D>()->radius = 1;
  // The direction is not of unit length, yet the distance comes back in world units: the near face
  // of the box is at 3 - 0.5 = 2.5.
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->name(), "Near");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-4);
  // The normal points out of the face, back towards where the ray came from.
  EXPECT_NEAR(hit.normal.x, -1, 1e-4);
  auto all = Physics2D::RaycastAll({0, 0}, {1, 0});
  ASSERT_EQ(all.size(), 2u);
  // Hits are listed nearest first; the circle's near side is at 6 - 1 = 5.
  EXPECT_EQ(all[1].collider->name(), "Far");
  EXPECT_NEAR(all[1].distance, 5, 1e-4);
  // The limit of 2 ends the ray before the face at 2.5.
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f)) << "too short";
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1})) << "wrong way";
  RaycastHit2D inside = Physics2D::Raycast({3, 0}, {1, 0});
  EXPECT_EQ(inside.collider->name(), "Near");
  EXPECT_FLOAT_EQ(inside.distance, 0) << "a ray starting inside hits at once";
}

TEST_F(PhysicsTest, QueriesWithoutCollidersFindNothing) {
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));
  EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
  EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {1, 0}).empty());
}

TEST_F(PhysicsTest, TemplateFieldsAreRegistered) {
  // Component types and their fields must be registered before a template can name them in its
  // text.
  RegisterEngineComponents();
  auto t = Template::FromText(R"({ "name": "Zone", "components": [
      { "type": "Rigidbody2D", "bodyType": 1 },
      { "type": "BoxCollider2D", "isTrigger": true, "size": [120, 80], "offset": [5, -5] },
      { "type": "CircleCollider2D", "radius": 30 } ] })",
                              "zone.json");
  GameObject* go = Instantiate(*t);
  auto* rb = go->GetComponent<Rigidbody2D>();
  auto* boxc = go->GetComponent<BoxCollider2D>();
  auto* circle = go->GetComponent<CircleCollider2D>();
  ASSERT_TRUE(rb && boxc && circle);
  // The number 1 given as bodyType in the text selects the kinematic kind.
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_TRUE(boxc->isTrigger);
  EXPECT_EQ(boxc->size, (Vector2{120, 80}));
  EXPECT_EQ(boxc->offset, (Vector2{5, -5}));
  EXPECT_FLOAT_EQ(circle->radius, 30);
  // Asking for the base class returns the box, which stands before the circle in the template.
  EXPECT_EQ(go->GetComponent<Collider2D>(), boxc) << "a Collider2D field finds either kind";
  // Both colliders are known to the physics scene as soon as the object is instantiated, with no
  // step run.
  EXPECT_EQ(world.Get<PhysicsScene2D>().colliders().size(), 2u);
}

}  // namespace
