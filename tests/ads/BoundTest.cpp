// A part's scheduled call on the ad manager's clock: one pending at a time, cancelled by its own name
// only, and never run once its host is gone.
#include <gtest/gtest.h>

#include "ads/Bound.h"
#include "tests/support/TestWorld.h"

namespace {

class BoundHost : public engine::Component {};

}  // namespace

TEST(Bound, ASecondSetReplacesThePendingCall) {
  velmora::test::TestWorld tw;
  auto* host = engine::GameObject::Create("Host")->AddComponent<BoundHost>();
  int runs = 0;
  Velmora::Bound bound(*host, "wait", [&] { ++runs; });
  bound.Set(1.0);
  tw.Seconds(0.5);
  bound.Set(1.0);
  EXPECT_TRUE(bound.Pending());
  tw.Seconds(0.7);
  EXPECT_EQ(runs, 0) << "the first call was replaced";
  tw.Seconds(0.5);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(bound.Pending());
}

TEST(Bound, CancelStopsOnlyItsOwnCall) {
  velmora::test::TestWorld tw;
  auto* host = engine::GameObject::Create("Host")->AddComponent<BoundHost>();
  int first = 0, second = 0;
  Velmora::Bound a(*host, "first", [&] { ++first; });
  Velmora::Bound b(*host, "second", [&] { ++second; });
  a.Set(0.5);
  b.Set(0.5);
  a.Cancel();
  tw.Seconds(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(Bound, ACallOfADestroyedHostNeverRuns) {
  velmora::test::TestWorld tw;
  engine::GameObject* go = engine::GameObject::Create("Host");
  int runs = 0;
  Velmora::Bound bound(*go->AddComponent<BoundHost>(), "wait", [&] { ++runs; });
  bound.Set(0.5);
  engine::Destroy(go);
  tw.Seconds(1);
  EXPECT_EQ(runs, 0);
}
