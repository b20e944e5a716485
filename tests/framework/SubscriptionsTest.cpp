// Tests of a component's subscription list: what it adds goes with it, inside a broadcast too.
#include "framework/Subscriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/MsgCenter.h"

using namespace Velmora::Messages;
using Id = MessageEventType;

namespace {

// Checks that a Subscriptions list takes its owner's listeners away, by broadcasting through
// MsgCenter and reading what the handlers wrote here. Handlers append in the order they are
// called, so comparing the whole vector checks order as well as presence. The fixture empties it
// before each test and afterwards asks the messenger whether either message id still has an entry.
std::vector<std::string> heard;

/// Subscribes in Start, as the game's components do, and never unsubscribes by hand.
struct Subscriber : engine::Component {
  std::string label = "s";
  Subscriptions listeners_;
  void Start() override {
    listeners_.Add(Id::GameMainControlComplete, this, &Subscriber::OnMsgControlComplete);
    listeners_.Add(Id::GameMainJoinNewLevel, this, &Subscriber::OnMsgJoinNewLevel);
  }
  void OnMsgControlComplete() { heard.push_back(label); }
  void OnMsgJoinNewLevel(int level) { heard.push_back(label + ":" + std::to_string(level)); }
};

class SubscriptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { heard.clear(); }
  // The worlds and list owners are locals of the test bodies, so they are destroyed before this
  // runs; an entry found here has outlived its owner.
  void TearDown() override {
    for (Id id : {Id::GameMainControlComplete, Id::GameMainJoinNewLevel})
      EXPECT_FALSE(MessengerInternal::HasEntry(id)) << ToString(id) << " still has listeners";
  }
};

TEST_F(SubscriptionsTest, ADestroyedComponentTakesItsListenersWithIt) {
  engine::World world;
  auto* first = engine::GameObject::Create("First")->AddComponent<Subscriber>();
  auto* second = engine::GameObject::Create("Second")->AddComponent<Subscriber>();
  first->label = "first";
  second->label = "second";
  // The first frame runs Start, which subscribes; a broadcast before it would reach neither
  // component.
  world.Frame(0.02f);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  MsgCenter::Broadcast(Id::GameMainJoinNewLevel, 3);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "first:3", "second:3"}));

  engine::Destroy(first->gameObject());
  // Destroying is deferred, so a frame has to pass before the listeners are gone.
  world.Frame(0.02f);
  heard.clear();
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  MsgCenter::Broadcast(Id::GameMainJoinNewLevel, 4);
  EXPECT_EQ(heard, (std::vector<std::string>{"second", "second:4"}));
  EXPECT_EQ(MessengerInternal::ListenerCount(Id::GameMainControlComplete), 1u);
}

TEST_F(SubscriptionsTest, AComponentDestroyedBeforeItStartedLeavesNothingBehind) {
  engine::World world;
  auto* never = engine::GameObject::Create("Never")->AddComponent<Subscriber>();
  // Destroyed before any frame has run, so its list was never filled by Start; TearDown checks
  // that no entry remains.
  engine::Destroy(never->gameObject());
  EXPECT_NO_THROW(world.Frame(0.02f));
}

TEST_F(SubscriptionsTest, RemoveAllDuringABroadcastLetsThatBroadcastFinish) {
  struct Pair {
    Subscriptions listeners;
    void First() {
      heard.push_back("first");
      // Drops Second's listener too while the broadcast is still going. Second must be heard once
      // all the same, so a broadcast has to keep to the listeners it began with.
      listeners.RemoveAll();
    }
    void Second() { heard.push_back("second"); }
  } pair;
  pair.listeners.Add(Id::GameMainControlComplete, &pair, &Pair::First);
  pair.listeners.Add(Id::GameMainControlComplete, &pair, &Pair::Second);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(pair.listeners.empty());
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SubscriptionsTest, AListCanBeFilledAgainAfterRemoveAll) {
  struct Listening {
    Subscriptions listeners;
    void On() { heard.push_back("on"); }
  } owner;
  owner.listeners.Add(Id::GameMainControlComplete, &owner, &Listening::On);
  owner.listeners.RemoveAll();
  // Removing from an already empty list must do no harm.
  owner.listeners.RemoveAll();
  EXPECT_FALSE(MessengerInternal::HasEntry(Id::GameMainControlComplete));
  owner.listeners.Add(Id::GameMainControlComplete, &owner, &Listening::On);
  EXPECT_FALSE(owner.listeners.empty());
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  // A single "on" shows that the removed subscription did not come back beside the new one.
  EXPECT_EQ(heard, (std::vector<std::string>{"on"}));
}

}  // namespace
