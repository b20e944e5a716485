// The frame order, lifecycle, scheduled calls, routines and deferred destruction of the world.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Steps a world frame by frame and checks when hooks, scheduled calls, routines and posted work
// run, and when destroyed objects go away. Recorder components append "id.hook" lines to this
// shared log, which the fixture clears before each test, and tests compare it with the order they
// expect. Other tests count routine steps or read transforms and rectangles directly. Time moves
// only through Frame(), Frames() and Advance(), so the results do not depend on the speed of the
// machine.
std::vector<std::string> g_log;

struct Recorder : Component {
  std::string id;
  void note(const std::string& what) { g_log.push_back(id + "." + what); }
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override {
    note("Update");
    if (scheduleInUpdate) {
      // Cleared first so that only one Update schedules; later frames log just the plain hooks.
      scheduleInUpdate = false;
      Invoke("call", 0, [this] { note("Invoke"); });
      StartCoroutine(routine());
    }
  }
  // Counted, not logged: the number of fixed steps depends on the frame length and would disturb
  // the exact log comparisons.
  void FixedUpdate() override { ++fixedSteps; }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
  // Runs up to its first wait inside StartCoroutine, so "RoutineStart" is logged during Update.
  Coroutine routine() {
    note("RoutineStart");
    // Even a wait of zero suspends, and the rest resumes later in the same frame, after the
    // scheduled call.
    co_await WaitForSeconds(0);
    note("Routine");
  }
  bool scheduleInUpdate = false;
  int fixedSteps = 0;
};

Recorder* addRecorder(GameObject* go, const std::string& id) {
  auto* r = go->AddComponent<Recorder>();
  r->id = id;
  // Awake/OnEnable ran inside AddComponent with an empty id; relabel them.
  for (auto& line : g_log)
    if (line[0] == '.') line = id + line;
  return r;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    Debug::SetQuiet(true);
  }
  World world;
};

TEST_F(WorldTest, OneFrameRunsTheStepsInOrder) {
  auto* go = GameObject::Create("A");
  auto* r = addRecorder(go, "a");
  r->scheduleInUpdate = true;
  // Update schedules a call and starts a routine; both come due in the same frame, after Update.
  world.Frame(1.0f / 60);
  // Called between frames, yet the object still gets Update and LateUpdate in the next one; it is
  // disabled and destroyed at the end of that frame.
  Destroy(go);
  world.Frame(1.0f / 60);
  std::vector<std::string> want = {"a.Awake",        "a.OnEnable",   "a.Start",     "a.Update",
                                   "a.RoutineStart", "a.Invoke",     "a.Routine",   "a.LateUpdate",
                                   "a.Update",       "a.LateUpdate", "a.OnDisable", "a.OnDestroy"};
  EXPECT_EQ(g_log, want);
}

TEST_F(WorldTest, AwakeAndEnableRunDepthFirstAndStartBeforeFirstUpdate) {
  auto* root = GameObject::Create("Root");
  auto* child = GameObject::Create("Child", root->transform());
  addRecorder(root, "root");
  addRecorder(child, "child");
  g_log.clear();
  root->SetActive(false);
  g_log.clear();
  root->SetActive(true);
  // Awake is absent because it ran when the components were added; reactivation repeats only
  // OnEnable, parent before child.
  EXPECT_EQ(g_log, (std::vector<std::string>{"root.OnEnable", "child.OnEnable"}));
  g_log.clear();
  world.Frame(0.016f);
  ASSERT_GE(g_log.size(), 4u);
  // Both Start calls come ahead of any Update, not paired with each object's own.
  EXPECT_EQ(g_log[0], "root.Start");
  EXPECT_EQ(g_log[1], "child.Start");
  world.Frame(0.016f);
  // The log now covers two frames, so a count of one shows that Start is not repeated.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "root.Start"), 1);
}

TEST_F(WorldTest, ComponentOnInactiveObjectWaitsForActivation) {
  auto* go = GameObject::Create("Off");
  go->SetActive(false);
  auto* r = addRecorder(go, "off");
  world.Frame(0.016f);
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  // The id was set before activation, so these lines needed no relabelling.
  EXPECT_EQ(g_log, (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
  // Disabled before its first active frame, so Start must not run in the frame below.
  r->SetEnabled(false);
  EXPECT_EQ(g_log.back(), "off.OnDisable");
  world.Frame(0.016f);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "off.Start"), 0);
}

TEST_F(WorldTest, FixedStepsFollowGameTime) {
  auto* r = addRecorder(GameObject::Create("F"), "f");
  world.Frame(1.0f / 60);  // Start happens after this frame's fixed steps
  // The baseline is taken after the first frame, once the component has started and receives fixed
  // steps.
  int before = r->fixedSteps;
  world.Advance(1.0f);
  // Fifty steps in one second means a fixed step of 0.02 s.
  EXPECT_EQ(r->fixedSteps - before, 50);
}

TEST_F(WorldTest, DestroyIsDeferredChildrenFirstAndHandlesGoEmpty) {
  auto* parent = GameObject::Create("P");
  auto* child = GameObject::Create("C", parent->transform());
  addRecorder(parent, "p");
  addRecorder(child, "c");
  Ref<GameObject> pref(parent), cref(child);
  g_log.clear();
  Destroy(parent);
  // Until the next frame the handles still hold, and the child can still be found by name.
  EXPECT_TRUE(pref);
  EXPECT_EQ(GameObject::Find("C"), child);
  world.Frame(0.016f);
  EXPECT_FALSE(pref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(GameObject::Find("C"), nullptr);
  // The frame first logs Start, Update and LateUpdate for both recorders, so only the last four
  // lines belong to the destruction.
  std::vector<std::string> tail(g_log.end() - 4, g_log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(WorldTest, ScheduledCallsRunInDueOrderAndNeverAfterDestroy) {
  std::vector<std::string> calls;
  auto* a = addRecorder(GameObject::Create("A"), "a");
  auto* b = addRecorder(GameObject::Create("B"), "b");
  auto* doomed = addRecorder(GameObject::Create("D"), "d");
  a->Invoke("late", 0.5f, [&] { calls.push_back("late"); });
  // Due at the same time as tie2 but scheduled first, on the object created second. Ties therefore
  // follow the order of the Invoke calls, not that of the objects.
  b->Invoke("tie1", 0.2f, [&] { calls.push_back("tie1"); });
  a->Invoke("tie2", 0.2f, [&] { calls.push_back("tie2"); });
  doomed->Invoke("never", 0.1f, [&] { calls.push_back("never"); });
  Destroy(doomed->gameObject());
  EXPECT_TRUE(a->IsInvoking("late"));
  // Eleven frames reach about 0.183 s, short of the ties at 0.2 s but past 0.1 s, when the
  // destroyed object's call would have run.
  world.Frames(11);
  EXPECT_TRUE(calls.empty());
  world.Frame(1.0f / 60);  // the twelfth frame of 1/60 s reaches 0.2 s despite float error
  EXPECT_EQ(calls, (std::vector<std::string>{"tie1", "tie2"}));
  a->CancelInvoke("late");
  EXPECT_FALSE(a->IsInvoking("late"));
  // Runs well past 0.5 s, when the cancelled call was due.
  world.Advance(1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"tie1", "tie2"}));
}

TEST_F(WorldTest, InvokeByRegisteredNameFailsClearlyWhenUnknown) {
  auto* a = addRecorder(GameObject::Create("A"), "a");
  try {
    // Without a callback the name has to be looked up, and a failure must show at this call
    // instead of a second later when it comes due.
    a->Invoke("missing", 1.0f);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
  }
}

// reached counts the waits that have ended, so it tells how far a routine got: up to 2 for one
// full run.
struct Waiter : Component {
  int reached = 0;
  Coroutine Wait(float s) {
    co_await WaitForSeconds(s);
    ++reached;
    co_await WaitForSeconds(s);
    ++reached;
  }
};

TEST_F(WorldTest, RoutineResumesAfterItsWaitAndStopsWhenDeactivatedOrDestroyed) {
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  w->StartCoroutine(w->Wait(0.3f));
  world.Advance(0.25f);
  EXPECT_EQ(w->reached, 0);
  // At 0.35 s the first wait of 0.3 s is over and the second has just begun, which leaves the
  // routine suspended when its object is deactivated.
  world.Advance(0.1f);
  EXPECT_EQ(w->reached, 1);
  w->gameObject()->SetActive(false);
  w->gameObject()->SetActive(true);
  world.Advance(1.0f);
  EXPECT_EQ(w->reached, 1) << "a deactivated object's routine must not resume";

  auto* d = GameObject::Create("D")->AddComponent<Waiter>();
  d->StartCoroutine(d->Wait(0.1f));
  Destroy(d->gameObject());
  world.Advance(0.5f);  // the frame is freed with its component; nothing resumes into it
  // Reactivating did not revive the old routine, but the object can run new ones. After 0.15 s
  // only the first of its two 0.1 s waits has ended, taking the total from 1 to 2.
  w->StartCoroutine(w->Wait(0.1f));
  world.Advance(0.15f);
  EXPECT_EQ(w->reached, 2);
}

TEST_F(WorldTest, RoutineOnInactiveObjectDoesNotStart) {
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  w->gameObject()->SetActive(false);
  // A start on an inactive object is dropped, not postponed: activating the object afterwards does
  // not bring it back.
  w->StartCoroutine(w->Wait(0));
  w->gameObject()->SetActive(true);
  world.Advance(0.1f);
  EXPECT_EQ(w->reached, 0);
}

struct Thrower : Component {
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(WorldTest, AnExceptionEndsOnlyTheHookThatRaisedIt) {
  std::vector<std::string> lines;
  // The hook receives lines even though SetUp made logging quiet. It refers to the local vector,
  // so it is cleared before the test ends.
  Debug::SetHook([&](const std::string& l) { lines.push_back(l); });
  // Created before Good, so the count of two further down shows that the frame goes on past the
  // throwing Update.
  GameObject::Create("Bad")->AddComponent<Thrower>();
  auto* ok = addRecorder(GameObject::Create("Good"), "good");
  (void)ok;
  world.Frames(2);
  Debug::SetHook(nullptr);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "good.Update"), 2);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Bad"), std::string::npos);
  EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

TEST_F(WorldTest, PostedWorkRunsOnTheMainThreadAtTheStartOfTheNextFrame) {
  std::atomic<bool> ranOnMain{false};
  int value = 0;
  std::thread t([&] {
    MainThread::Post([&] {
      ranOnMain = MainThread::IsMainThread();
      value = 7;
    });
  });
  // Once the thread has ended the work is certainly posted, so the value still being 0 shows that
  // it waits for a frame and is not merely late.
  t.join();
  EXPECT_EQ(value, 0);
  world.Frame(0.016f);
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(ranOnMain);
}

TEST_F(WorldTest, ReparentingKeepsWorldPlacementAndLookupsFollowTheTree) {
  auto* a = GameObject::Create("A");
  a->transform()->SetPosition({2, 1, 0});
  a->transform()->SetLocalScale({2, 2, 1});
  a->transform()->SetLocalEulerAngles({0, 0, 90});
  auto* b = GameObject::Create("B");
  b->transform()->SetPosition({3, 3, 0});
  // Keeps the world placement by default, so the local values must make up for the parent's move,
  // turn and scale; the local scale, for example, becomes 0.5 under a parent scaled by 2.
  b->transform()->SetParent(a->transform());
  Vector3 p = b->transform()->position();
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(p.y, 3, 1e-4);
  EXPECT_NEAR(b->transform()->lossyScale().x, 1, 1e-4);
  EXPECT_NEAR(b->transform()->eulerAngles().z, 0, 1e-4);
  EXPECT_EQ(a->transform()->Find("B"), b->transform());
  EXPECT_EQ(GameObject::Find("A/B"), b);
  b->transform()->SetParent(nullptr, false);
  EXPECT_EQ(b->transform()->parent(), nullptr);
  // A transform cannot be its own parent, since that would close a loop in the tree.
  EXPECT_THROW(a->transform()->SetParent(a->transform()), std::invalid_argument);
}

TEST_F(WorldTest, RectanglesFollowAnchorsAndPivot) {
  auto* canvas = GameObject::Create("Canvas", nullptr, true);
  canvas->rectTransform()->SetSizeDelta({640, 960});
  auto* banner = GameObject::Create("Banner", canvas->transform(), true);
  auto* rt = banner->rectTransform();
  // Anchored along the whole bottom edge: the width is the parent's 640 plus a sizeDelta of 0, the
  // height is 0 plus 100.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 0});
  rt->SetPivot({0.5f, 0});
  rt->SetSizeDelta({0, 100});
  rt->SetAnchoredPosition({0, 0});
  EXPECT_EQ(rt->rect().width, 640);
  EXPECT_EQ(rt->localPosition(), (Vector3{0, -480, 0}));
  // The rectangle covers x from -320 to 320 and y from -480 to -380. Points on the edges count as
  // inside, and -379 is just above it.
  EXPECT_TRUE(rt->ContainsWorldPoint({-320, -480}));
  EXPECT_TRUE(rt->ContainsWorldPoint({320, -380}));
  EXPECT_FALSE(rt->ContainsWorldPoint({0, -379}));
  // The banner itself is not touched; its width has to follow the parent's new size.
  canvas->rectTransform()->SetSizeDelta({720, 1280});
  EXPECT_EQ(rt->rect().width, 720);
}

struct SurvivorProbe : Component {};

TEST_F(WorldTest, SiblingOrderAndSurvivalAcrossSceneLoads) {
  auto* keep = GameObject::Create("Keep");
  DontDestroyOnLoad(keep);
  auto* p = GameObject::Create("Parent");
  auto* x = GameObject::Create("X", p->transform());
  auto* y = GameObject::Create("Y", p->transform());
  // Y was added second, so moving it to the front pushes X from index 0 to 1.
  y->transform()->SetAsFirstSibling();
  EXPECT_EQ(p->transform()->GetChild(0), y->transform());
  EXPECT_EQ(x->transform()->GetSiblingIndex(), 1);
  EXPECT_TRUE(keep->survivesSceneLoad());
  EXPECT_EQ(GameObject::Find("Keep"), keep);
}

}  // namespace
