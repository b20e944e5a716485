// Tests of the singleton components: find or create, survival across loads, dispose, quit, path walks.
#include "framework/SingletonMonoBehaviour.h"

#include <gtest/gtest.h>

#include "framework/Singleton2.h"
#include "framework/SingletonCreatorMonoBehaviour.h"
#include "framework/SingletonMonoBehaviourProperty.h"

using namespace Velmora;
using engine::GameObject;

namespace {

// Gives no path, so its object is named after the class. The counter shows whether OnSingletonInit
// ran exactly once for an instance.
class AudioService : public SingletonMonoBehaviour<AudioService> {
 public:
  int inits = 0;
  void OnSingletonInit() override { ++inits; }
};

// The static function supplies the place in the scene: an object "Placed" under a root "Services".
class PlacedService : public SingletonMonoBehaviour<PlacedService> {
 public:
  static SingletonMonoBehaviourPath SingletonPathAttribute() { return VSingletonMonoBehabiourPath("Services/Placed"); }
};
// Inherits the path but also the Instance of PlacedService, so the test has to create it through
// the creator directly.
class InheritsPath : public PlacedService {};

// A plain component that does not derive from SingletonMonoBehaviour; it becomes a singleton only
// through the property holder or the creator.
class HeldService : public engine::Component, public ISingleton {
 public:
  int inits = 0;
  void OnSingletonInit() override { ++inits; }
};

class Controller : public Singleton2<Controller> {};

// IsUnitTestMode is static and outlives a test, so it is reset on both sides; a value left at true
// would change how later tests create and dispose objects.
class SingletonComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { SingletonCreatorMonoBehaviour::IsUnitTestMode = false; }
  void TearDown() override { SingletonCreatorMonoBehaviour::IsUnitTestMode = false; }
  engine::World world;
};

// Uses TEST without the fixture on purpose of having no World: with nowhere to put an object,
// Instance gives null in either mode.
TEST(SingletonComponentNoWorldTest, WithoutAWorldThereIsNoInstance) {
  EXPECT_EQ(AudioService::Instance(), nullptr);
  SingletonCreatorMonoBehaviour::IsUnitTestMode = true;
  EXPECT_EQ(AudioService::Instance(), nullptr);
  SingletonCreatorMonoBehaviour::IsUnitTestMode = false;
}

TEST_F(SingletonComponentTest, FirstReadMakesAnObjectNamedAfterTheClassKeptAcrossLoads) {
  AudioService* a = AudioService::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name(), "AudioService");
  EXPECT_TRUE(a->gameObject()->survivesSceneLoad());
  EXPECT_EQ(a->inits, 1);
  EXPECT_EQ(AudioService::Instance(), a);
  EXPECT_EQ(a->inits, 1);
  // Loading another scene removes what is not marked to survive; the same pointer after a frame
  // shows that the instance was kept.
  world.LoadScene(*engine::Template::FromText(R"({"name": "Next", "children": [{"name": "Other"}]})", "next"));
  world.Frame(1.0f / 60);
  EXPECT_EQ(AudioService::Instance(), a);
}

TEST_F(SingletonComponentTest, AComponentAlreadyInTheSceneIsTakenAndInitialisedOnce) {
  AudioService* placed = GameObject::Create("Sound")->AddComponent<AudioService>();
  EXPECT_EQ(placed->inits, 0);
  EXPECT_EQ(AudioService::Instance(), placed);
  EXPECT_EQ(AudioService::Instance(), placed);
  EXPECT_EQ(placed->inits, 1);
  // Adopting an existing component does not mark its object to survive a load; only objects made
  // by the singleton code get that mark.
  EXPECT_FALSE(placed->gameObject()->survivesSceneLoad());
}

TEST_F(SingletonComponentTest, ADestroyedInstanceIsReplacedOnTheNextRead) {
  // A Ref turns false once its target is destroyed, so it can be tested after the frame, when a
  // raw pointer would dangle.
  engine::Ref<AudioService> first(AudioService::Instance());
  engine::Destroy(first->gameObject());
  world.Frame(1.0f / 60);
  EXPECT_FALSE(first);
  AudioService* second = AudioService::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->inits, 1);
  EXPECT_EQ(GameObject::FindObjectsOfType<AudioService>().size(), 1u);
}

TEST_F(SingletonComponentTest, DestroyingASecondCopyKeepsTheInstance) {
  AudioService* first = AudioService::Instance();
  AudioService* extra = GameObject::Create("Extra")->AddComponent<AudioService>();
  // The destroyed copy was never the stored instance, so its end must not clear the one that is.
  engine::Destroy(extra->gameObject());
  world.Frame(1.0f / 60);
  EXPECT_EQ(AudioService::Instance(), first);
  EXPECT_EQ(first->inits, 1);
}

TEST_F(SingletonComponentTest, DisPoseDestroysTheObjectAndForgetsTheInstance) {
  AudioService* first = AudioService::Instance();
  engine::Ref<GameObject> object(first->gameObject());
  first->DisPose();
  world.Frame(1.0f / 60);
  EXPECT_FALSE(object);
  EXPECT_NE(AudioService::Instance(), nullptr);
}

TEST_F(SingletonComponentTest, OneDisposedInThisFrameIsNotAdoptedAgainBeforeItGoes) {
  AudioService* first = AudioService::Instance();
  first->DisPose();
  // No frame runs between DisPose and this read, so the search has to pass over a component that
  // is still present but already disposed.
  AudioService* second = AudioService::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first) << "the disposed one is still in the scene until the frame ends";
  world.Frame(1.0f / 60);
  EXPECT_EQ(AudioService::Instance(), second) << "the new one lives on";
}

TEST_F(SingletonComponentTest, InTestModeNothingIsKeptAndDisPoseTakesTheAncestorsToo) {
  SingletonCreatorMonoBehaviour::IsUnitTestMode = true;
  AudioService* made = AudioService::Instance();
  EXPECT_FALSE(made->gameObject()->survivesSceneLoad());
  GameObject* root = GameObject::Create("Root");
  GameObject* holder = GameObject::Create("Holder", root->transform());
  AudioService* nested = holder->AddComponent<AudioService>();
  engine::Ref<GameObject> rootRef(root), madeRef(made->gameObject());
  // The component sits on Holder, yet in this mode disposal climbs to the topmost parent, so Root
  // goes too.
  nested->DisPose();
  made->DisPose();
  world.Frame(1.0f / 60);
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(madeRef);
}

TEST_F(SingletonComponentTest, TheQuitNoticeDestroysTheInstanceAndIsRemembered) {
  AudioService* a = AudioService::Instance();
  engine::Ref<GameObject> object(a->gameObject());
  EXPECT_FALSE(AudioService::IsApplicationQuit());
  world.NotifyQuit();
  EXPECT_TRUE(AudioService::IsApplicationQuit());
  // The notice only requests destruction; the object is gone after the frame.
  world.Frame(1.0f / 60);
  EXPECT_FALSE(object);
}

TEST_F(SingletonComponentTest, APathAttributeBuildsItsPathKeptFromTheRoot) {
  PlacedService* p = PlacedService::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject()->name(), "Placed");
  ASSERT_NE(p->transform()->parent(), nullptr);
  EXPECT_EQ(p->transform()->parent()->gameObject()->name(), "Services");
  EXPECT_TRUE(p->gameObject()->survivesSceneLoad());
  // Inherited: the derived class goes to the same place, on the object that is already there.
  InheritsPath* d = SingletonCreatorMonoBehaviour::CreateSingletonMonoBehaviour<InheritsPath>();
  // Found by the same path, which shows that the existing object was reused and no second one
  // built.
  EXPECT_EQ(d->gameObject(), GameObject::Find("Services/Placed"));
}

TEST_F(SingletonComponentTest, FindGameObjectWalksAndBuildsThePath) {
  // Neither path contains a name, so there is nothing to build and the result is null even with
  // building enabled.
  EXPECT_EQ(SingletonCreatorMonoBehaviour::FindGameObject("", true, true), nullptr);
  EXPECT_EQ(SingletonCreatorMonoBehaviour::FindGameObject("/", true, true), nullptr);
  EXPECT_EQ(SingletonCreatorMonoBehaviour::FindGameObject("A/B", false, false), nullptr);
  // With building off the failed walk leaves nothing behind, not even the first part of the path.
  EXPECT_EQ(GameObject::Find("A"), nullptr);

  GameObject* b = SingletonCreatorMonoBehaviour::FindGameObject("A/B", true, true);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), "B");
  GameObject* a = b->transform()->parent()->gameObject();
  EXPECT_EQ(a->name(), "A");
  EXPECT_EQ(a->transform()->parent(), nullptr);
  // The keep flag was given for "A/B" and is checked on the root A, whose survival carries B
  // along.
  EXPECT_TRUE(a->survivesSceneLoad());
  EXPECT_EQ(SingletonCreatorMonoBehaviour::FindGameObject("A/B", false, false), b);
  // Empty parts from doubled or trailing slashes are skipped, so this is the same path as "A/B".
  EXPECT_EQ(SingletonCreatorMonoBehaviour::FindGameObject("A//B/", false, false), b);

  GameObject* c = SingletonCreatorMonoBehaviour::FindGameObject("C", true, false);
  EXPECT_FALSE(c->survivesSceneLoad());
}

TEST_F(SingletonComponentTest, AComponentOnAPathThatGivesNoObjectGoesOnANamedOne) {
  // An empty path yields no object, so a fallback object named "Singleton of" plus the class is
  // made. The second call below ignores this component and creates another at its own path.
  HeldService* s = SingletonCreatorMonoBehaviour::CreateComponentOnGameObject<HeldService>("", true);
  EXPECT_EQ(s->gameObject()->name(), "Singleton of HeldService");
  EXPECT_TRUE(s->gameObject()->survivesSceneLoad());
  HeldService* t = SingletonCreatorMonoBehaviour::CreateComponentOnGameObject<HeldService>("Holder/Deep", false);
  EXPECT_EQ(t->gameObject()->name(), "Deep");
  EXPECT_FALSE(t->gameObject()->survivesSceneLoad());
}

TEST_F(SingletonComponentTest, ThePropertyHolderFindsCreatesAndDisposes) {
  HeldService* s = SingletonMonoBehaviourProperty<HeldService>::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->inits, 1);
  EXPECT_EQ(SingletonMonoBehaviourProperty<HeldService>::Instance(), s);
  engine::Ref<GameObject> object(s->gameObject());
  // Disposing both destroys the object and drops the stored pointer, so the read after the frame
  // creates a new one.
  SingletonMonoBehaviourProperty<HeldService>::Dispose();
  world.Frame(1.0f / 60);
  EXPECT_FALSE(object);
  EXPECT_NE(SingletonMonoBehaviourProperty<HeldService>::Instance(), nullptr);
}

TEST_F(SingletonComponentTest, TheFirstSingleton2WinsAndALaterOneRemovesItself) {
  Controller* first = GameObject::Create("One")->AddComponent<Controller>();
  EXPECT_EQ(Controller::Instance(), first);
  Controller* second = GameObject::Create("Two")->AddComponent<Controller>();
  engine::Ref<GameObject> two(second->gameObject());
  // The later component removes itself together with its whole object; the first one stays.
  world.Frame(1.0f / 60);
  EXPECT_FALSE(two);
  // The late one also emptied the stored instance: the next read looks again and finds the first.
  EXPECT_EQ(Controller::Instance(), first);
  engine::Ref<GameObject> one(first->gameObject());
  first->Close();
  world.Frame(1.0f / 60);
  EXPECT_FALSE(one);
  // With no Controller left in the scene, the read creates one on an object named after the class.
  Controller* made = Controller::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "Controller");
}

}  // namespace
