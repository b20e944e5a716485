// Tests of the message center: order, arguments, listener identity, every error, re-entrancy, trace.
#include "framework/MsgCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Velmora::Messages;
using Id = MessageEventType;

namespace {

/// The error type thrown by `f` (exactly) and its message; fails the test when none or another is thrown.
template <class E, class F>
std::string thrown(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // typeid of a reference yields the dynamic type, so an exception merely derived from E fails
    // here, where EXPECT_THROW would accept it. That keeps std::runtime_error and the messenger's
    // own exception types apart in the tests below.
    EXPECT_EQ(std::string(typeid(e).name()), std::string(typeid(E).name())) << e.what();
    return e.what();
  }
  // Reached only when f returns normally. The failure is not fatal: the caller goes on with an
  // empty string, and a message comparison there then fails too.
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

// Shared log of handler calls in the order they ran. Receivers append to it, SetUp empties it, and
// tests that broadcast more than once clear it in between.
std::vector<std::string> calls;

// A listener whose handlers differ in signature and leave a distinct text in the log, such as
// "a:7" for OnInt(7) on receiver "a". Callbacks refer to it by address, so it must stay in place
// while it is registered.
struct Receiver {
  std::string name;
  std::function<void()> during = nullptr;  // runs inside the no-argument handler
  void On() {
    calls.push_back(name);
    // The name is logged before this runs, so calls made by nested broadcasts appear after the
    // handler that caused them, and a handler that throws from here is still logged.
    if (during) during();
  }
  void Other() { calls.push_back(name + ".Other"); }
  void Peek() const { calls.push_back(name + ".Peek"); }
  void OnInt(int v) { calls.push_back(name + ":" + std::to_string(v)); }
  // Differs from OnInt only in the argument type, to show that int and long count as different
  // signatures.
  void OnLong(long v) { calls.push_back(name + ":long " + std::to_string(v)); }
  void OnRange(MoveInDistance d, engine::Vector3 p) { calls.push_back(name + ":" + ToString(d) + Velmora::ToText(p)); }
  void OnSix(int a, float b, std::string c, bool d, double e, MoveInDistance f) {
    calls.push_back(name + ":" + std::to_string(a) + "," + Velmora::ToText(b) + "," + c + "," + (d ? "T" : "F") + "," +
                    Velmora::ToText(e) + "," + ToString(f));
  }
};

// Lets a listener be registered through a Derived pointer with a handler that belongs to the base
// class.
struct Derived : Receiver {};

int freeCalls = 0;
void freeHandler() { ++freeCalls; }

// The listener table and the default mode are shared by the whole process, so whatever one test
// leaves behind is seen by the next. A test must therefore remove each listener it adds, and
// TearDown checks a fixed list of ids for leftovers.
class MsgCenterTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  void TearDown() override {
    // Tests remove what they add, so one process can run them all; reserved ids are left alone.
    for (int v : {10000, 40000, 40001, 40002, 40003, 40004, 50000, 50004, 60001, 60003, 60004, 70000})
      EXPECT_FALSE(MessengerInternal::HasEntry(Id(v))) << ToString(Id(v)) << " still has listeners";
    // One test switches the default to REQUIRE_LISTENER; without this reset, later broadcasts to
    // ids without an entry would throw.
    MessengerInternal::DEFAULT_MODE = MessengerMode::DONT_REQUIRE_LISTENER;
  }
};

TEST_F(MsgCenterTest, ListenersRunInTheOrderTheyWereAdded) {
  Receiver a{"a"}, b{"b"}, c{"c"};
  // Added as b, a, c, which is neither name order nor its reverse, so the expected log can only
  // come from insertion order.
  for (Receiver* r : {&b, &a, &c}) MsgCenter::AddListener(Id::GameMainControlComplete, r, &Receiver::On);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
  for (Receiver* r : {&b, &a, &c}) MsgCenter::RemoveListener(Id::GameMainControlComplete, r, &Receiver::On);
}

TEST_F(MsgCenterTest, ArgumentsReachTheHandlersUnchanged) {
  Receiver a{"a"};
  MsgCenter::AddListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnInt);
  MsgCenter::AddListener(Id::GameMainDragEnterRange2, &a, &Receiver::OnRange);
  MsgCenter::AddListener(Id::ShowText, &a, &Receiver::OnSix);
  MsgCenter::Broadcast(Id::GameMainJoinNewLevel, 7);
  MsgCenter::Broadcast(Id::GameMainDragEnterRange2, MoveInDistance::Right, engine::Vector3(1.5f, -2, 0.25f));
  // Signatures are deduced from the arguments and matched exactly, so the text has to be passed as
  // a std::string; a bare literal would not match the std::string parameter of OnSix.
  MsgCenter::Broadcast(Id::ShowText, 3, 0.5f, std::string("水"), true, 2.25, MoveInDistance::Down);
  // The fractions used (0.25, 0.5, 1.5, 2.25) are exact in binary, so their text form has no
  // rounding digits.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:7", "a:Right(1.5, -2, 0.25)", "a:3,0.5,水,T,2.25,Down"}));
  MsgCenter::RemoveListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnInt);
  MsgCenter::RemoveListener(Id::GameMainDragEnterRange2, &a, &Receiver::OnRange);
  MsgCenter::RemoveListener(Id::ShowText, &a, &Receiver::OnSix);
  EXPECT_FALSE(MessengerInternal::HasEntry(Id::ShowText));
}

TEST_F(MsgCenterTest, BroadcastWithoutEntryIsSilentUnlessAListenerIsRequired) {
  EXPECT_NO_THROW(MsgCenter::Broadcast(Id::ADVideoPlayFail));
  EXPECT_NO_THROW(MsgCenter::Broadcast(Id::GameMainJoinNewLevel, 3));
  EXPECT_EQ(thrown<MessengerInternal::BroadcastException>(
                [] { MsgCenter::Broadcast(Id::ADVideoPlayFail, MessengerMode::REQUIRE_LISTENER); }),
            "正在广播消息ADVideoPlayFail，但找不到监听函数。");
  // The mode stands between the id and the message arguments and is not itself passed on as an
  // argument.
  EXPECT_EQ(thrown<MessengerInternal::BroadcastException>(
                [] { MsgCenter::Broadcast(Id::GameMainJoinNewLevel, MessengerMode::REQUIRE_LISTENER, 3); }),
            "正在广播消息GameMainJoinNewLevel，但找不到监听函数。");
  // The default mode is read at each call.
  MessengerInternal::DEFAULT_MODE = MessengerMode::REQUIRE_LISTENER;
  // Only the exception type is checked here; the message is the same as in the first case above.
  thrown<MessengerInternal::BroadcastException>([] { MsgCenter::Broadcast(Id::ADVideoPlayFail); });
  // A broadcast that finds no listener must not create an entry as a side effect.
  EXPECT_FALSE(MessengerInternal::HasEntry(Id::ADVideoPlayFail));
}

// Equal listeners are not merged: two additions give two calls, and each removal takes away one of
// them.
TEST_F(MsgCenterTest, SameListenerTwiceRunsTwiceAndOneRemovalLeavesOne) {
  Receiver a{"a"};
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls.size(), 2u);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
  calls.clear();
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls.size(), 1u);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
}

TEST_F(MsgCenterTest, RemovalTakesTheLastEqualListener) {
  Receiver a{"a"}, b{"b"};
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::AddListener(Id::GameMainControlComplete, &b, &Receiver::On);
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  // The list is a, b, a. Taking the last match leaves a, b; taking the first would leave b, a,
  // which is what the expected order rules out.
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &b, &Receiver::On);
}

// Removal depends on equality, since callers pass a freshly built callback instead of keeping the
// one they added. Two callbacks are equal when receiver and handler both match; the test first
// compares callbacks directly, then goes through the table.
TEST_F(MsgCenterTest, ListenersAreEqualByReceiverAndHandler) {
  Receiver a{"a"}, b{"b"};
  Derived d;
  d.name = "d";
  EXPECT_TRUE(Callback<>(&a, &Receiver::On) == Callback<>(&a, &Receiver::On));
  EXPECT_FALSE(Callback<>(&a, &Receiver::On) == Callback<>(&b, &Receiver::On));
  EXPECT_FALSE(Callback<>(&a, &Receiver::On) == Callback<>(&a, &Receiver::Other));
  EXPECT_TRUE(Callback<>(&d, &Receiver::On) == Callback<>(&d, &Receiver::On));
  EXPECT_TRUE(Callback<>(&freeHandler) == Callback<>(&freeHandler));
  // Each call builds a new closure from the same lambda expression around the given receiver. The
  // results still compare equal for one receiver, so a bound lambda can be removed without storing
  // it.
  auto bind = [](Receiver* r) { return Callback<>::Bind(r, [r] { r->On(); }); };
  EXPECT_TRUE(bind(&a) == bind(&a));
  EXPECT_FALSE(bind(&a) == bind(&b));
  // Both would run On on the same receiver, yet a bound lambda and a member function pointer are
  // different handlers.
  EXPECT_FALSE(bind(&a) == Callback<>(&a, &Receiver::On));

  // A listener that is not there (same signature) is removed without complaint and without effect.
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &b, &Receiver::On);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::Other);
  // Calls the same function in effect, but it is not equal to the registered member callback, so
  // the count stays at 1.
  MsgCenter::RemoveListener(Id::GameMainControlComplete, bind(&a));
  EXPECT_EQ(MessengerInternal::ListenerCount(Id::GameMainControlComplete), 1u);
  // A fresh callback from the same pair removes the first one.
  MsgCenter::RemoveListener(Id::GameMainControlComplete, Callback<>(&a, &Receiver::On));
  EXPECT_FALSE(MessengerInternal::HasEntry(Id::GameMainControlComplete));

  // A const receiver can be paired only with a const member function, here Peek.
  const Receiver& reader = a;
  MsgCenter::AddListener(Id::GameMainControlComplete, &freeHandler);
  MsgCenter::AddListener(Id::GameMainControlComplete, &d, &Receiver::On);
  MsgCenter::AddListener(Id::GameMainControlComplete, bind(&b));
  MsgCenter::AddListener(Id::GameMainControlComplete, &reader, &Receiver::Peek);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  // Four listeners ran, but freeHandler counts here instead of writing to the log, which is why
  // the log below has three names.
  EXPECT_EQ(freeCalls, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"d", "b", "a.Peek"}));
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &reader, &Receiver::Peek);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, bind(&b));
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &freeHandler);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &d, &Receiver::On);
}

// An id is bound to a signature only while its entry exists. Removing the last listener deletes
// the entry, after which a further removal throws, whereas removing an unknown listener from an
// existing entry is silently ignored.
TEST_F(MsgCenterTest, RemovingTheOnlyListenerDeletesTheEntryAndFreesTheId) {
  Receiver a{"a"};
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
  EXPECT_FALSE(MessengerInternal::HasEntry(Id::GameMainControlComplete));
  EXPECT_EQ(thrown<MessengerInternal::ListenerException>(
                [&] { MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On); }),
            "正在尝试删除类型GameMainControlComplete的侦听器，但MessageEventType中没有此事件类型。");
  // With the entry gone the id takes another signature.
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::OnInt);
  // The id that carried no arguments before now delivers an int.
  MsgCenter::Broadcast(Id::GameMainControlComplete, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:4"}));
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::OnInt);
}

// The first listener fixes the signature of an id. A later addition with another one must throw
// before it touches the list, so the int listener is still there and still called afterwards.
TEST_F(MsgCenterTest, AddingAnotherSignatureIsRejectedAndTheListenersStay) {
  Receiver a{"a"};
  MsgCenter::AddListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnInt);
  // The exception is a plain std::runtime_error, not a ListenerException. Its text names the full
  // types of both callbacks, and the one without arguments appears without angle brackets.
  std::string message =
      thrown<std::runtime_error>([&] { MsgCenter::AddListener(Id::GameMainJoinNewLevel, &a, &Receiver::On); });
  EXPECT_EQ(message,
            "尝试为事件GameMainJoinNewLevel添加不同类型的委托，当前事件所对应的委托是Velmora::Messages::Callback<int>,"
            "要添加的委托的类型为Velmora::Messages::Callback");
  // Long and int are distinct types even on platforms where they have the same size.
  thrown<std::runtime_error>([&] { MsgCenter::AddListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnLong); });
  EXPECT_EQ(MessengerInternal::ListenerCount(Id::GameMainJoinNewLevel), 1u);
  MsgCenter::Broadcast(Id::GameMainJoinNewLevel, 9);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:9"}));
  MsgCenter::RemoveListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnInt);
}

TEST_F(MsgCenterTest, RemovingWithAnotherSignatureIsRejected) {
  Receiver a{"a"};
  MsgCenter::AddListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnInt);
  // This message uses short type names, Callback<int> instead of the namespaced form seen when
  // adding; the tests compare the texts literally, so changing either form breaks them.
  EXPECT_EQ(thrown<MessengerInternal::ListenerException>(
                [&] { MsgCenter::RemoveListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnRange); }),
            "正在尝试删除的函数类型与监听事件类型GameMainJoinNewLevel不一致。当前监听事件的类型为Callback<int>，"
            "正在删除的函数的类型为Callback<MoveInDistance, Vector3>");
  // The failed removal left the registered listener alone.
  EXPECT_EQ(MessengerInternal::ListenerCount(Id::GameMainJoinNewLevel), 1u);
  MsgCenter::RemoveListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnInt);
}

// The kind of error depends on the broadcast, not on the listener: a mismatch without arguments
// gives a std::runtime_error, one with arguments a BroadcastException, each with its own text.
TEST_F(MsgCenterTest, BroadcastWithAnotherSignatureIsRejected) {
  Receiver a{"a"};
  MsgCenter::AddListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnInt);
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  EXPECT_EQ(thrown<std::runtime_error>([] { MsgCenter::Broadcast(Id::GameMainJoinNewLevel); }),
            "广播事件错误：事件GameMainJoinNewLevel对应委托具有不同的类型");
  EXPECT_EQ(thrown<MessengerInternal::BroadcastException>([] { MsgCenter::Broadcast(Id::GameMainControlComplete, 1); }),
            "广播消息GameMainControlComplete，但监听函数的类型与广播消息类型不同。");
  // The check is exact: a long is not an int, though an explicit int argument list converts.
  thrown<MessengerInternal::BroadcastException>([] { MsgCenter::Broadcast(Id::GameMainJoinNewLevel, 5L); });
  short s = 6;
  // Deduction would give a short, which does not match. Naming int explicitly makes the compiler
  // convert s first, so the int handler receives 6.
  MsgCenter::Broadcast<int>(Id::GameMainJoinNewLevel, s);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:6"}));
  MsgCenter::RemoveListener(Id::GameMainJoinNewLevel, &a, &Receiver::OnInt);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
}

// An empty callback still creates the entry but adds no listener, so the id exists with a count of
// 0. That differs from having no entry at all, where a broadcast in the default mode is silent.
TEST_F(MsgCenterTest, AnEmptyHandlerLeavesAnEmptyEntryThatRejectsRemovalAndBroadcast) {
  MsgCenter::AddListener(Id::ShowText1, Callback<>());
  EXPECT_TRUE(MessengerInternal::HasEntry(Id::ShowText1));
  EXPECT_EQ(MessengerInternal::ListenerCount(Id::ShowText1), 0u);
  // Here removal fails because the entry holds nothing; with no entry the error text would be the
  // one about an unknown event type.
  EXPECT_EQ(
      thrown<MessengerInternal::ListenerException>([] { MsgCenter::RemoveListener(Id::ShowText1, Callback<>()); }),
      "正在尝试删除事件类型为ShowText1的侦听器，但当前侦听器为空。");
  // Throws even though an empty callback of this very signature was added, because the entry keeps
  // no signature from it.
  EXPECT_EQ(thrown<std::runtime_error>([] { MsgCenter::Broadcast(Id::ShowText1); }),
            "广播事件错误：事件ShowText1对应委托具有不同的类型");
  EXPECT_EQ(thrown<MessengerInternal::BroadcastException>([] { MsgCenter::Broadcast(Id::ShowText1, 2); }),
            "广播消息ShowText1，但监听函数的类型与广播消息类型不同。");
  // An empty entry has no signature yet: the first real listener decides it.
  Receiver a{"a"};
  MsgCenter::AddListener(Id::ShowText1, &a, &Receiver::OnInt);
  MsgCenter::Broadcast(Id::ShowText1, 8);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:8"}));
  MsgCenter::RemoveListener(Id::ShowText1, &a, &Receiver::OnInt);
  // Removing the real listener deletes the entry completely; it does not fall back to the empty
  // state it had before. TearDown does not look at this id, so the check has to be made here.
  EXPECT_FALSE(MessengerInternal::HasEntry(Id::ShowText1));
}

TEST_F(MsgCenterTest, IdsOutsideTheCatalogueWorkAndAreNamedByNumber) {
  // A number with no enumerator. The table must store it like any other id, and error texts print
  // its digits in place of a name.
  Id odd = Id(123456);
  Receiver a{"a"};
  MsgCenter::AddListener(odd, &a, &Receiver::On);
  MsgCenter::Broadcast(odd);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(thrown<MessengerInternal::BroadcastException>([&] { MsgCenter::Broadcast(odd, 1); }),
            "广播消息123456，但监听函数的类型与广播消息类型不同。");
  MsgCenter::RemoveListener(odd, &a, &Receiver::On);
  // TearDown's list does not contain this number, so the test checks its own cleanup.
  EXPECT_FALSE(MessengerInternal::HasEntry(odd));
}

TEST_F(MsgCenterTest, ListenersAddedDuringABroadcastWaitForTheNextOne) {
  Receiver a{"a"}, late{"late"};
  // The lambda holds late by reference; late is declared beside a and so lives through both
  // broadcasts.
  a.during = [&] { MsgCenter::AddListener(Id::GameMainControlComplete, &late, &Receiver::On); };
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  // Otherwise the second broadcast would run the hook again and register late a second time.
  a.during = nullptr;
  calls.clear();
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &late, &Receiver::On);
}

// A broadcast works through the listeners present when it began, so a removal made meanwhile takes
// effect from the next one. A receiver therefore has to stay alive until the running broadcast
// ends, even after its listener was removed.
TEST_F(MsgCenterTest, ListenersRemovedDuringABroadcastAreStillCalledByIt) {
  Receiver a{"a"}, b{"b"}, c{"c"};
  // Removes the listener now running and one still waiting, the two positions where changing a
  // list during a walk would do harm.
  a.during = [&] {
    MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
    MsgCenter::RemoveListener(Id::GameMainControlComplete, &c, &Receiver::On);
  };
  for (Receiver* r : {&a, &b, &c}) MsgCenter::AddListener(Id::GameMainControlComplete, r, &Receiver::On);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  calls.clear();
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  // Now a is gone as well, so its hook does not run and nothing tries to remove the missing
  // listeners again.
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &b, &Receiver::On);
}

TEST_F(MsgCenterTest, AnEntryEmptiedDuringABroadcastCanChangeSignatureMeanwhile) {
  Receiver a{"a"}, b{"b"};
  // Removing a and b deletes the entry in mid-broadcast, which frees the id for an int listener.
  // The nested broadcast reaches that one with 5, then the outer one carries on with its old list
  // and still calls b, giving a, a:5, b.
  a.during = [&] {
    MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
    MsgCenter::RemoveListener(Id::GameMainControlComplete, &b, &Receiver::On);
    MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::OnInt);
    MsgCenter::Broadcast(Id::GameMainControlComplete, 5);
  };
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::AddListener(Id::GameMainControlComplete, &b, &Receiver::On);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a:5", "b"}));
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::OnInt);
}

TEST_F(MsgCenterTest, NestedBroadcastsSeeTheListAsItIsWhenTheyStart) {
  Receiver a{"a"}, b{"b"}, c{"c"};
  int depth = 0;
  a.during = [&] {
    // The post-increment lets only the first call of a add c and broadcast again; without the
    // guard the nesting would never end.
    if (depth++ == 0) {
      MsgCenter::AddListener(Id::GameMainControlComplete, &c, &Receiver::On);
      MsgCenter::Broadcast(Id::GameMainControlComplete);  // a (no deeper), b, c
    }
  };
  // Reports the depth at the time of the call through a second id, whose sole listener is c.
  b.during = [&] { MsgCenter::Broadcast(Id::GameMainJoinNewLevel, depth); };
  MsgCenter::AddListener(Id::GameMainControlComplete, &a, &Receiver::On);
  MsgCenter::AddListener(Id::GameMainControlComplete, &b, &Receiver::On);
  MsgCenter::AddListener(Id::GameMainJoinNewLevel, &c, &Receiver::OnInt);
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  // The outer broadcast starts with a, b. Its first "a" sets depth to 1, adds c and starts the
  // inner one, which sees a, b, c: "a" (depth becomes 2), "b" with "c:2", then "c". Back outside,
  // only b is left, giving "b" and "c:2"; c is not called by the outer broadcast itself.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b", "c:2", "c", "b", "c:2"}));
  for (Receiver* r : {&a, &b, &c}) MsgCenter::RemoveListener(Id::GameMainControlComplete, r, &Receiver::On);
  MsgCenter::RemoveListener(Id::GameMainJoinNewLevel, &c, &Receiver::OnInt);
}

// An exception from a handler passes through Broadcast to the caller and skips the listeners after
// it. The table must remain usable: a removal and a new broadcast work normally afterwards.
TEST_F(MsgCenterTest, AThrowingHandlerEndsTheBroadcastThereAndLeavesTheTableSound) {
  Receiver a{"a"}, b{"b"}, c{"c"};
  b.during = [] { throw std::logic_error("handler failed"); };
  for (Receiver* r : {&a, &b, &c}) MsgCenter::AddListener(Id::GameMainControlComplete, r, &Receiver::On);
  EXPECT_THROW(MsgCenter::Broadcast(Id::GameMainControlComplete), std::logic_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  b.during = nullptr;
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &a, &Receiver::On);
  calls.clear();
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"}));
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &b, &Receiver::On);
  MsgCenter::RemoveListener(Id::GameMainControlComplete, &c, &Receiver::On);
}

TEST_F(MsgCenterTest, ManyListenersComeAndGoInAnyOrder) {
  // Sized once and never resized, because the listeners hold the addresses of the elements and a
  // reallocation would leave them dangling.
  std::vector<Receiver> rs(200);
  for (size_t i = 0; i < rs.size(); ++i) {
    rs[i].name = std::to_string(i);
    MsgCenter::AddListener(Id::GameMainClickHelpReturn, &rs[i], &Receiver::On);
  }
  // Drops the even numbers, so gaps appear throughout the list and the order of the remaining 100
  // can be checked.
  for (size_t i = 0; i < rs.size(); i += 2)
    MsgCenter::RemoveListener(Id::GameMainClickHelpReturn, &rs[i], &Receiver::On);
  MsgCenter::Broadcast(Id::GameMainClickHelpReturn);
  ASSERT_EQ(calls.size(), 100u);
  // The odd receivers remain in order: calls[0] is "1", calls[1] is "3" and calls[99] is "199".
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i], std::to_string(2 * i + 1));
  for (size_t i = 1; i < rs.size(); i += 2)
    MsgCenter::RemoveListener(Id::GameMainClickHelpReturn, &rs[i], &Receiver::On);
  // This id is not in TearDown's list either, so the empty table is confirmed here.
  EXPECT_FALSE(MessengerInternal::HasEntry(Id::GameMainClickHelpReturn));
}

TEST_F(MsgCenterTest, EveryBroadcastWritesOneTraceLineBeforeItsChecks) {
  std::vector<std::string> lines;
  // The hook refers to the local vector, so it has to be cleared before the test returns.
  engine::Trace::SetHook([&](const std::string& line) { lines.push_back(line); });
  Receiver a{"a"};
  MsgCenter::AddListener(Id::GameMainDragEnterRange2, &a, &Receiver::OnRange);
  // There is no listener for this id, and the line is written all the same.
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  MsgCenter::Broadcast(Id::GameMainJoinNewLevel, 12);
  MsgCenter::Broadcast(Id::GameMainDragEnterRange2, MoveInDistance::Left, engine::Vector3(1.5f, -2, 0));
  // The missing arguments make this throw, yet its trace line, with the id alone, is already in
  // the list.
  EXPECT_ANY_THROW(MsgCenter::Broadcast(Id::GameMainDragEnterRange2));
  engine::Trace::SetHook(nullptr);
  // Runs with the hook cleared, so it must not add a fifth line to the four expected.
  MsgCenter::Broadcast(Id::GameMainControlComplete);
  EXPECT_EQ(lines, (std::vector<std::string>{"0.000 msg GameMainControlComplete", "0.000 msg GameMainJoinNewLevel 12",
                                             "0.000 msg GameMainDragEnterRange2 Left (1.5, -2, 0)",
                                             "0.000 msg GameMainDragEnterRange2"}));
  MsgCenter::RemoveListener(Id::GameMainDragEnterRange2, &a, &Receiver::OnRange);
}

// Pins the number, name and table slot of each id. MemberIndex has to map the widely spaced
// numbers to distinct slots below kMessageEventTypeSlots and return -1 for a number that is not a
// member.
TEST(MessageEventTypeTest, MembersHaveTheirValuesNamesAndDistinctSlots) {
  struct Row {
    Id id;
    int value;
    const char* name;
  };
  // Ids that follow one another in a group have consecutive numbers, so inserting one in the
  // middle shifts those after it and makes their rows fail.
  const Row rows[] = {
      {Id::ViewTipsClickCloseBtn, 10000, "ViewTipsClickCloseBtn"},
      {Id::GameMainDragEnterRange, 40000, "GameMainDragEnterRange"},
      {Id::GameMainDragEnterRange2, 40001, "GameMainDragEnterRange2"},
      {Id::GameMainDragEnterRange3, 40002, "GameMainDragEnterRange3"},
      {Id::GameMainWaterOver, 40003, "GameMainWaterOver"},
      {Id::GameMainControlStepComplete, 40004, "GameMainControlStepComplete"},
      {Id::GameMainControlStepCompleteD, 40005, "GameMainControlStepCompleteD"},
      {Id::GameMainControlStepSelect, 40006, "GameMainControlStepSelect"},
      {Id::GameMainClickLightTipBtn, 50000, "GameMainClickLightTipBtn"},
      {Id::GameMainClickLightTipBtnReturn, 50001, "GameMainClickLightTipBtnReturn"},
      {Id::GameMainClickHelpBtn, 50002, "GameMainClickHelpBtn"},
      {Id::GameMainClickHelpReturn, 50003, "GameMainClickHelpReturn"},
      {Id::GameMainClickNextLevelBtn, 50004, "GameMainClickNextLevelBtn"},
      {Id::GameMainClickNextLevelBtnReturn, 50005, "GameMainClickNextLevelBtnReturn"},
      {Id::GameStartSendToAD, 60000, "GameStartSendToAD"},
      {Id::GameMainJoinNewLevel, 60001, "GameMainJoinNewLevel"},
      {Id::GameMainControlFail, 60002, "GameMainControlFail"},
      {Id::GameMainControlComplete, 60003, "GameMainControlComplete"},
      {Id::GameMainControlComplete0, 60004, "GameMainControlComplete0"},
      {Id::GameMainPassLevel, 60005, "GameMainPassLevel"},
      {Id::GamePassLevelSetCount, 60006, "GamePassLevelSetCount"},
      {Id::GameMainShowPassView, 60007, "GameMainShowPassView"},
      {Id::GameMainResetCurrentLevel, 60008, "GameMainResetCurrentLevel"},
      {Id::ADVideoPlayFail, 70000, "ADVideoPlayFail"},
      {Id::ADInsterstitialPlayFail, 70001, "ADInsterstitialPlayFail"},
      {Id::ShowText, 70002, "ShowText"},
      {Id::ShowText1, 70003, "ShowText1"},
      {Id::MessageTypeCount, 70004, "MessageTypeCount"},
  };
  std::set<int> slots;
  for (const Row& r : rows) {
    EXPECT_EQ(static_cast<int>(r.id), r.value);
    EXPECT_EQ(ToString(r.id), r.name);
    int slot = MemberIndex(r.id);
    EXPECT_GE(slot, 0);
    EXPECT_LT(slot, kMessageEventTypeSlots);
    slots.insert(slot);
  }
  // One slot for each of the 28 rows; if two ids shared a slot, the set would be smaller.
  EXPECT_EQ(slots.size(), 28u);
  // Mostly the numbers next to the groups, where an off-by-one in the mapping would show: 9999 and
  // 10001 around the single id 10000, then 40007, 50006, 60009 and 70005 just past the end of
  // theirs.
  for (int other : {-1, 0, 9999, 10001, 40007, 50006, 60009, 70005, 80000, 20000})
    EXPECT_EQ(MemberIndex(Id(other)), -1) << other;
  EXPECT_EQ(ToString(Id(40007)), "40007");
  EXPECT_EQ(ToString(MoveInDistance::Left), "Left");
  EXPECT_EQ(static_cast<int>(MoveInDistance::Count), 4);
}

}  // namespace
