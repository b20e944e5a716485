// Tests of the scene helpers: network test, safe area, start-up pool, disposable base, Extentions.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "framework/ClassBase.h"
#include "framework/Extentions.h"
#include "framework/ObjectPool.h"
#include "framework/SafeArea.h"
#include "framework/Tools.h"
#include "tests/support/Layers.h"

namespace fs = std::filesystem;
using namespace Velmora;
using engine::GameObject;

namespace {

TEST(ToolsTest, OnlyNotReachableMeansNoNetwork) {
  using engine::NetworkReachability;
  // Mobile data counts as online just as a local network does.
  for (auto [state, online] : {std::pair{NetworkReachability::NotReachable, false},
                               std::pair{NetworkReachability::ReachableViaCarrierDataNetwork, true},
                               std::pair{NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
    engine::Application::SetInternetReachability(state);
    EXPECT_EQ(Tools::IsNetWork(), online);
  }
}

class SceneTest : public ::testing::Test {
 protected:
  // The safe area, the log hook and the quiet flag are not part of the world object, so they would
  // carry over into the next test if they were not put back.
  void TearDown() override {
    engine::Screen::ResetSafeArea();
    engine::Debug::SetHook(nullptr);
    engine::Debug::SetQuiet(false);
  }
  void captureLog() {
    engine::Debug::SetQuiet(true);
    // The hook holds `this`, so it must be removed before the fixture is destroyed; TearDown()
    // does that.
    engine::Debug::SetHook([this](const std::string& line) { log.push_back(line); });
  }
  engine::World world;
  std::vector<std::string> log;
};

TEST_F(SceneTest, SafeAreaAnchorsItsPanelToTheSafeRectangle) {
  engine::Screen::SetSize(640, 960);
  // Comes after the size, so that the safe rectangle becomes the whole 640 by 960 screen.
  engine::Screen::ResetSafeArea();
  // The third argument gives the object a RectTransform. Without it, as in the next test, Panel
  // stays empty.
  SafeArea* area = GameObject::Create("Panel", nullptr, true)->AddComponent<SafeArea>();
  engine::RectTransform* rt = area->gameObject()->rectTransform();
  EXPECT_EQ(area->Panel.get(), rt);
  EXPECT_EQ(area->LastSafeArea, (engine::Rect{0, 0, 640, 960}));
  EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));

  // A notch appears: applied on the next frame.
  engine::Screen::SetSafeArea({0, 48, 640, 864});
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
  world.Frame(1.0f / 60);
  EXPECT_EQ(area->LastSafeArea, (engine::Rect{0, 48, 640, 864}));
  // Anchors are fractions of the screen: 48 / 960 = 0.05 for the minimum and (48 + 864) / 960 =
  // 0.95 for the maximum. The rectangle has the full width, so x still runs from 0 to 1.
  EXPECT_FLOAT_EQ(rt->anchorMin().y, 0.05f);
  EXPECT_FLOAT_EQ(rt->anchorMax().y, 0.95f);
  EXPECT_FLOAT_EQ(rt->anchorMin().x, 0.0f);
  EXPECT_FLOAT_EQ(rt->anchorMax().x, 1.0f);
}

TEST_F(SceneTest, SafeAreaOnAPlainTransformMovesNothing) {
  SafeArea* area = GameObject::Create("Plain")->AddComponent<SafeArea>();
  EXPECT_FALSE(area->Panel);
  engine::Screen::SetSafeArea({10, 10, 100, 100});
  world.Frame(1.0f / 60);
  // The new rectangle is recorded even though there is no panel to move.
  EXPECT_EQ(area->LastSafeArea, (engine::Rect{10, 10, 100, 100}));
}

class ObjectPoolTest : public SceneTest {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-pool-XXXXXX").string();
    // mkdtemp() writes the folder's final name over the X's in this buffer, so tmpl is the real
    // path only after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root + "/Pool");
    std::ofstream(root + "/Pool/Star.json") << R"({"name": "Star", "children": [{"name": "Glow"}]})";
    previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(root);
    engine::Resources::ClearCache();
    // Templates name their components by text, such as "ObjectPool", so the types have to be
    // registered before a template is instantiated.
    velmora::test::RegisterAllComponents();
  }
  void TearDown() override {
    engine::Resources::SetRoot(previousRoot);
    engine::Resources::ClearCache();
    std::error_code ec;
    // The form with an error code does not throw when the removal fails, so the base class's
    // TearDown() still runs.
    fs::remove_all(root, ec);
    SceneTest::TearDown();
  }
  // Walks the root objects only. A copy placed under a parent would not be counted, which is how
  // the tests prove that the copies stand at the root.
  int countNamed(const std::string& name) {
    int n = 0;
    for (GameObject* r : world.roots()) n += r->name() == name;
    return n;
  }
  std::string root, previousRoot;
};

TEST_F(ObjectPoolTest, StartingMakesTheCopiesAtTheRootOnce) {
  // The first entry asks for three copies of Star. The second has a count but no prefab, so it
  // adds a list of two slots and no Star.
  GameObject* go = engine::Instantiate(*engine::Template::FromText(
      R"({"name": "Pool", "components": [{"type": "ObjectPool", "suppersWarnings": true,
          "prefabsToPool": [{"Prefab": "Pool/Star", "Count": 3}, {"Count": 2, "OnlyPooled": true}]}]})",
      "pool"));
  ObjectPool* pool = go->GetComponent<ObjectPool>();
  ASSERT_EQ(pool->prefabsToPool.size(), 2u);
  EXPECT_TRUE(pool->prefabsToPool[1].OnlyPooled);
  // No frame has run yet, so the engine has not called Start; the read of Instance() below is what
  // sets the pool up.
  EXPECT_FALSE(pool->isInitialized);
  EXPECT_EQ(ObjectPool::Instance(), pool);  // the first read fills it
  EXPECT_TRUE(pool->isInitialized);
  EXPECT_EQ(countNamed("Star"), 3);
  EXPECT_EQ(countNamed("DestroyIt_ObjectPool"), 1);
  ASSERT_EQ(pool->Pool.size(), 2u);
  EXPECT_EQ(pool->Pool[0].size(), 3u);
  EXPECT_EQ(pool->Pool[1].size(), 2u);
  // The lists are sized by Count, 3 and 2, but this slot is empty although three Star objects
  // exist. Code that reads Pool must expect empty slots.
  EXPECT_FALSE(pool->Pool[0][0]);
  EXPECT_TRUE(pool->autoPooledObjects.empty());
  world.Frame(1.0f / 60);  // the engine's Start finds it done
  EXPECT_EQ(countNamed("Star"), 3);
}

TEST_F(ObjectPoolTest, APoolWithAnEmptyListInitialisesOnce) {
  GameObject* go = engine::Instantiate(
      *engine::Template::FromText(R"({"name": "Pool", "components": [{"type": "ObjectPool"}]})", "pool"));
  ObjectPool* pool = go->GetComponent<ObjectPool>();
  EXPECT_EQ(ObjectPool::Instance(), pool);
  // Pool stays empty after the set-up, so its size cannot tell whether the work is done; this flag
  // can. The counts below show that neither the frame nor another read makes a second
  // DestroyIt_ObjectPool.
  EXPECT_TRUE(pool->isInitialized);
  EXPECT_TRUE(pool->Pool.empty());
  EXPECT_EQ(countNamed("DestroyIt_ObjectPool"), 1);
  world.Frame(1.0f / 60);
  EXPECT_EQ(ObjectPool::Instance(), pool);
  EXPECT_EQ(countNamed("DestroyIt_ObjectPool"), 1);
}

TEST_F(ObjectPoolTest, APoolEntryWithAnUnknownKeyIsATemplateError) {
  // "Cuont" is misspelt on purpose: keys inside the list entries are checked too, and a wrong one
  // throws instead of leaving the count at its default.
  EXPECT_THROW(
      engine::Instantiate(*engine::Template::FromText(
          R"({"name": "Pool", "components": [{"type": "ObjectPool", "prefabsToPool": [{"Prefab": "Pool/Star", "Cuont": 3}]}]})",
          "pool")),
      engine::TemplateError);
}

TEST_F(ObjectPoolTest, NoPoolOrSeveralAreErrors) {
  captureLog();
  EXPECT_EQ(ObjectPool::Instance(), nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("在当前场景中未找到实例。这是销毁已经正式销毁了实例。"), std::string::npos);
  ObjectPool* first = GameObject::Create("A")->AddComponent<ObjectPool>();
  GameObject::Create("B")->AddComponent<ObjectPool>();
  // Dropped so that the size check below counts only the line about several pools.
  log.clear();
  ObjectPool::CreateInstance();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("在当前场景里找到多个ObjectPool的实例。实例必须唯一。"), std::string::npos);
  // Having several pools is logged as an error, yet the one created first is still returned and
  // set up.
  EXPECT_EQ(ObjectPool::Instance(), first);
  EXPECT_TRUE(first->isInitialized) << "an empty list initialises too";
}

struct Disposable : ClassBase {
  int calls = 0;
  void Dispose(bool disposing) override {
    ++calls;
    ClassBase::Dispose(disposing);
  }
};

TEST(ClassBaseTest, CloseAndDisposeBothDisposeWithTrue) {
  Disposable d;
  EXPECT_FALSE(d.IsDisposed());
  d.Close();
  EXPECT_TRUE(d.IsDisposed());
  // The call goes through IDisposable because the Dispose(bool) declared in Disposable hides the
  // overload without arguments.
  static_cast<IDisposable&>(d).Dispose();
  // Close() and Dispose() each end in Dispose(bool). The second call is not skipped although the
  // object is already disposed, so an override must stand being run twice.
  EXPECT_EQ(d.calls, 2);
  EXPECT_TRUE(d.IsDisposed());
}

TEST_F(SceneTest, ChildLookupsByIndexAndName) {
  GameObject* parent = GameObject::Create("Parent", nullptr, true);
  GameObject* a = GameObject::Create("A", parent->transform(), true);
  GameObject* b = GameObject::Create("B", parent->transform(), true);
  GameObject* c = GameObject::Create("C", parent->transform(), true);
  engine::Image* image = a->AddComponent<engine::Image>();
  engine::Button* button = b->AddComponent<engine::Button>();
  engine::Text* label = GameObject::Create("Label", b->transform(), true)->AddComponent<engine::Text>();
  c->AddComponent<engine::Text>();

  EXPECT_EQ(Extentions::GetImage(parent, 0), image);
  // Child 1 exists but has no image, which gives null; an index without a child is treated
  // differently further down.
  EXPECT_EQ(Extentions::GetImage(parent, 1), nullptr);
  EXPECT_EQ(Extentions::GetButton(parent, 1), button);
  // Given a button, the index counts the button's own children.
  EXPECT_EQ(Extentions::GetText(button, 0), label);
  EXPECT_EQ(Extentions::GetText(parent, 2), c->GetComponent<engine::Text>());
  EXPECT_EQ(Extentions::GetGameObject(parent, 2), c);
  EXPECT_EQ(Extentions::GetGameObject(parent, 3), nullptr);
  EXPECT_EQ(Extentions::GetGameObject(parent, -1), nullptr);
  EXPECT_EQ(Extentions::GetGameObject(c, 0), nullptr);
  // An index past the last child throws from GetImage() and GetText(), while GetGameObject()
  // returns null for it.
  EXPECT_THROW(Extentions::GetImage(parent, 3), std::out_of_range);
  EXPECT_THROW(Extentions::GetText(button, 1), std::out_of_range);
  EXPECT_EQ(Extentions::FindGameObject(parent->transform(), "B"), b);
  EXPECT_EQ(Extentions::FindGameObject(parent->transform(), "Label"), nullptr);  // direct children only
  EXPECT_EQ(Extentions::FindImage(parent->transform(), "A"), image);
  EXPECT_EQ(Extentions::Find<engine::Button>(parent->transform(), "B"), button);
  EXPECT_EQ(Extentions::Find<engine::Button>(parent->transform(), "A"), nullptr);

  engine::Destroy(c);  // gone for the rest of the frame
  EXPECT_EQ(Extentions::GetGameObject(parent, 2), nullptr);
  // Unlike an index past the end, a child destroyed in this frame gives null here and no
  // exception.
  EXPECT_EQ(Extentions::GetText(parent, 2), nullptr);
}

TEST_F(SceneTest, ComponentsAndCollidersAreAddedOrSwitched) {
  GameObject* go = GameObject::Create("Piece", nullptr, true);
  engine::Image* image = Extentions::GetOrAddComponent<engine::Image>(go);
  EXPECT_EQ(Extentions::GetOrAddComponent<engine::Image>(go), image);
  image->SetEnabled(false);
  // Passing true switches the component that was found back on. The call also accepts a component
  // in place of its object.
  EXPECT_EQ(Extentions::GetOrAddComponent<engine::Image>(image, true), image);
  EXPECT_TRUE(image->enabled());

  EXPECT_EQ(Extentions::GetCollider2D(go), nullptr);
  Extentions::SetCollider2DEnable(go, false);  // none: nothing happens
  engine::BoxCollider2D* box = Extentions::AddCollider2D(go, true, 120, 80);
  EXPECT_EQ(box->size, engine::Vector2(120, 80));
  EXPECT_EQ(Extentions::GetCollider2D(go), box);
  Extentions::SetCollider2DEnable(go, false);
  EXPECT_FALSE(box->enabled());
  // The size is used only when the flag is true; here 5 by 5 is ignored and the collider keeps 1
  // by 1.
  engine::BoxCollider2D* plain = Extentions::AddCollider2D(GameObject::Create("Other"), false, 5, 5);
  EXPECT_EQ(plain->size, engine::Vector2(1, 1));

  Extentions::SetActive(image, false);
  EXPECT_FALSE(go->activeSelf());
  Extentions::SetActioe(go->transform(), true);
  EXPECT_TRUE(go->activeSelf());
}

TEST(ExtentionsTest, TryParseIntFallsBackToTheDefault) {
  struct Row {
    const char* text;
    int expected;
  };
  // Spaces around the number and a leading plus are accepted. Words, an empty text, a fraction and
  // 99999999999, which does not fit a 32-bit int, give the default of 5.
  for (const Row& r : {Row{"12", 12}, Row{" -7 ", -7}, Row{"+3", 3}, Row{"twelve", 5}, Row{"", 5}, Row{"1.0", 5},
                       Row{"99999999999", 5}})
    EXPECT_EQ(Extentions::TryParseInt(r.text, 5), r.expected) << r.text;
}

TEST(ExtentionsTest, ShuffleKeepsTheItemsAndLeavesTinyListsAlone) {
  std::vector<int> none, one{7};
  Extentions::Shuffle(none);
  Extentions::Shuffle(one);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(one, std::vector<int>{7});
  std::vector<int> many(50);
  std::iota(many.begin(), many.end(), 0);
  std::vector<int> shuffled = many;
  Extentions::Shuffle(shuffled);
  EXPECT_NE(shuffled, many);  // one order in 50! stays put
  // Sorting brings the list back to 0 to 49, which shows that no item was lost or doubled.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, many);
}

}  // namespace
