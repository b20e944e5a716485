// The engine's callback type: empty forms, copies and moves of small and large callables, lifetimes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Action.h"

using engine::Action;

namespace {

// Counts the live copies of what a callable captured, so a leak or a double destroy shows.
struct Tally {
  int calls = 0;
  // Every constructor below adds one and the destructor takes one away, so this is back at 0 once
  // all copies are gone. A capture that is never destroyed leaves it above 0, and one destroyed
  // twice takes it below.
  int alive = 0;
};
// N bytes of padding: 1 fits the inline room, 64 is kept on the heap.
template <size_t N>
struct Counted {
  Tally* tally;
  std::array<char, N> pad{};
  explicit Counted(Tally* t) : tally(t) { ++tally->alive; }
  Counted(const Counted& o) : tally(o.tally), pad(o.pad) { ++tally->alive; }
  // A move counts up as well, because the object moved from still runs its destructor.
  Counted(Counted&& o) noexcept : tally(o.tally), pad(o.pad) { ++tally->alive; }
  ~Counted() { --tally->alive; }
};

// The lambda built here is a temporary. Once this returns, only the capture held by the Action is
// left, so `alive` has gone up by exactly one.
Action make(Tally* t, bool large) {
  if (large) return [c = Counted<64>(t)] { ++c.tally->calls; };
  return [c = Counted<1>(t)] { ++c.tally->calls; };
}

}  // namespace

TEST(ActionTest, EmptyWhenMadeByDefaultFromNullptrOrFromAnEmptyFunction) {
  std::function<void()> none;
  void (*nothing)() = nullptr;
  // The last two wrap something that is itself empty. They must compare equal to nullptr straight
  // away, not only throw when called.
  const Action empties[] = {Action(), Action(nullptr), Action(none), Action(nothing)};
  for (const Action& a : empties) {
    EXPECT_FALSE(a);
    EXPECT_TRUE(a == nullptr);
    EXPECT_THROW(a(), std::bad_function_call);
  }
  int n = 0;
  std::function<void()> some = [&n] { ++n; };
  Action fromFunction(some);
  ASSERT_TRUE(fromFunction);
  fromFunction();
  EXPECT_EQ(n, 1);
}

TEST(ActionTest, CopiesAndMovesKeepOneLiveCaptureEachForSmallAndLargeCallables) {
  for (bool large : {false, true}) {
    SCOPED_TRACE(large ? "large" : "small");
    Tally t;
    {
      Action a = make(&t, large);
      EXPECT_EQ(t.alive, 1);
      Action copy = a;
      EXPECT_EQ(t.alive, 2);
      Action moved = std::move(a);
      // The source is empty after a move and the capture has changed hands, so `alive` stays at 2.
      EXPECT_FALSE(a);
      EXPECT_EQ(t.alive, 2);
      copy();
      moved();
      EXPECT_EQ(t.calls, 2);
      copy = moved;  // assigning over a held callable ends the old one
      EXPECT_EQ(t.alive, 2);
      // Assigning to itself must not destroy the held callable first; the call below shows that it
      // still works.
      copy = copy;
      moved = std::move(moved);
      copy();
      EXPECT_EQ(t.calls, 3);
      moved = nullptr;
      EXPECT_EQ(t.alive, 1);
      copy = Action();
      EXPECT_EQ(t.alive, 0);
      copy = make(&t, large);
      copy();
      EXPECT_EQ(t.calls, 4);
    }
    EXPECT_EQ(t.alive, 0);
  }
}

TEST(ActionTest, AMutableLambdaKeepsItsStatePerCopy) {
  std::string seen;
  Action count = [&seen, n = 0]() mutable { seen += std::to_string(++n); };
  count();
  Action copy = count;
  count();
  copy();
  copy();
  // `count` adds 1. The copy is taken with n at 1, so `count` then adds 2 and the copy adds its
  // own 2 and 3.
  EXPECT_EQ(seen, "1223");
}

TEST(ActionTest, AFunctionPassesItsArgumentsAndReturnsItsResult) {
  engine::Function<int(int, const std::string&)> add = [](int n, const std::string& s) { return n + int(s.size()); };
  EXPECT_EQ(add(2, "abc"), 5);
  engine::Function<void(std::string&)> append = [](std::string& s) { s += "!"; };
  std::string text = "hi";
  append(text);
  EXPECT_EQ(text, "hi!");
  // unique_ptr cannot be copied, so this compiles only if argument and result are moved all the
  // way through.
  engine::Function<std::unique_ptr<int>(std::unique_ptr<int>)> pass = [](std::unique_ptr<int> p) { return p; };
  EXPECT_EQ(*pass(std::make_unique<int>(7)), 7);
  int (*twice)(int) = [](int n) { return 2 * n; };
  // The pointer returns int and the signature says long, so the result is converted on the way
  // out.
  engine::Function<long(int)> widened = twice;
  EXPECT_EQ(widened(21), 42L);
  EXPECT_THROW(engine::Function<int(int)>()(1), std::bad_function_call);
}
