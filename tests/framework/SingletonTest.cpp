// Tests of the plain singletons: lazy creation, the hidden-constructor rule, close and dispose, threads.
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "framework/SingletonProperty.h"

using namespace Velmora;

namespace {

// Drives lazily created singletons through small classes whose hooks count their calls, fail once
// or run slowly. The tests read a class through Instance, dispose it, then compare pointers and
// counters to tell a stored instance from a new one. The counters are static because they must
// outlive the instances they describe. The Service tests share one set, so each zeroes it first,
// and the checks on made expect no Service to be stored on entry.
struct Counts {
  int made = 0, init = 0, released = 0, removed = 0;
};

class Service : public Singleton<Service> {
 public:
  static inline Counts counts;
  void InitAddLisnter() override { ++counts.init; }
  void RemoveAllLisnter() override { ++counts.removed; }
  void release() override { ++counts.released; }
  using Singleton<Service>::Dispose;

 private:
  // SingletonCreator needs this friendship to reach the private constructor, which has to stay
  // private: a class with a public one is refused, as OpenService shows.
  friend class Velmora::SingletonCreator;
  Service() { ++counts.made; }
};

class OpenService : public Singleton<OpenService> {
 public:
  OpenService() = default;
  void InitAddLisnter() override {}
  void RemoveAllLisnter() override {}
  void release() override {}
};

class FailingInit : public Singleton<FailingInit> {
 public:
  static inline int attempts = 0;
  void InitAddLisnter() override {
    // The static count carries over from the failed instance to the next: call 1 throws, call 2
    // passes.
    if (++attempts == 1) throw std::runtime_error("no listeners today");
  }
  void RemoveAllLisnter() override {}
  void release() override {}

 private:
  friend class Velmora::SingletonCreator;
  FailingInit() = default;
};

class Slow : public Singleton<Slow> {
 public:
  static inline std::atomic<int> made{0};
  void InitAddLisnter() override {}
  void RemoveAllLisnter() override {}
  void release() override {}

 private:
  friend class Velmora::SingletonCreator;
  Slow() {
    ++made;
    // Keeps the constructor busy for 20 ms so other threads reach Instance meanwhile; without
    // locking, made would then rise above 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

class Plain : public ISingleton {
 public:
  static inline int init = 0;
  void OnSingletonInit() override { ++init; }

 private:
  friend class Velmora::SingletonCreator;
  Plain() = default;
};

TEST(SingletonTest, MadeOnceOnFirstReadWithItsInitHook) {
  Service::counts = {};
  Service* a = Service::Instance();
  Service* b = Service::Instance();
  EXPECT_EQ(a, b);
  EXPECT_EQ(Service::counts.made, 1);
  EXPECT_EQ(Service::counts.init, 1);
  a->Close();
}

TEST(SingletonTest, CloseTwiceDisposesOnceAndTheNextReadMakesAFreshInstance) {
  Service::counts = {};
  Service* first = Service::Instance();
  first->Close();
  EXPECT_TRUE(first->IsDisposed());
  EXPECT_EQ(Service::counts.released, 1);
  EXPECT_EQ(Service::counts.removed, 1);
  // The closed object is still called here, so the test depends on disposal leaving it in memory;
  // both calls must leave the counts at 1.
  first->Close();
  first->DisposeInstance();
  EXPECT_EQ(Service::counts.released, 1);
  EXPECT_EQ(Service::counts.removed, 1);
  Service* second = Service::Instance();
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->IsDisposed());
  EXPECT_EQ(Service::counts.made, 2);
  second->DisposeInstance();
  EXPECT_TRUE(second->IsDisposed());
  // DisposeInstance empties the stored slot as Close does, so this read makes a third instance,
  // closed by the next line.
  EXPECT_NE(Service::Instance(), second);
  Service::Instance()->Close();
}

TEST(SingletonTest, DisposeWithoutDisposingKeepsTheInstanceAndSkipsRelease) {
  Service::counts = {};
  Service* s = Service::Instance();
  // With false, the instance is marked disposed and its listener hook runs, but release does not
  // and the stored pointer stays.
  s->Dispose(false);
  EXPECT_TRUE(s->IsDisposed());
  EXPECT_EQ(Service::counts.released, 0);
  EXPECT_EQ(Service::counts.removed, 1);
  EXPECT_EQ(Service::Instance(), s);
  // Disposed already: Close does nothing more and the instance stays stored.
  s->Close();
  EXPECT_EQ(Service::counts.released, 0);
  EXPECT_EQ(Service::Instance(), s);
}

TEST(SingletonTest, AClassWithoutAHiddenConstructorIsRefused) {
  static_assert(!SingletonCreator::HasHiddenConstructor<OpenService>());
  // The second pass shows that a refusal is not taken for a finished creation: the same error
  // comes again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      OpenService::Instance();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Non-Public Constructor() not found! in (anonymous namespace)::OpenService");
    }
  }
}

TEST(SingletonTest, AnInitErrorLeavesTheInstanceEmptyAndTheNextReadTriesAgain) {
  EXPECT_THROW(FailingInit::Instance(), std::runtime_error);
  FailingInit* made = FailingInit::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(FailingInit::attempts, 2);
  EXPECT_EQ(FailingInit::Instance(), made);
}

TEST(SingletonTest, ThreadsReadingAtOnceGetTheSameInstance) {
  std::vector<std::thread> threads;
  // Sized before the threads start and not resized after, so each thread can write its own element
  // without a lock.
  std::vector<Slow*> seen(8, nullptr);
  std::atomic<bool> go{false};
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = Slow::Instance();
    });
  // Set once all eight threads exist, so that they call Instance close together.
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<Slow*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(Slow::made.load(), 1);
}

TEST(SingletonPropertyTest, HoldsOneInstanceUntilDisposed) {
  Plain* a = SingletonProperty<Plain>::Instance();
  EXPECT_EQ(SingletonProperty<Plain>::Instance(), a);
  EXPECT_EQ(Plain::init, 1);
  SingletonProperty<Plain>::Dispose();
  Plain* b = SingletonProperty<Plain>::Instance();
  EXPECT_NE(b, a);
  EXPECT_EQ(Plain::init, 2);
}

}  // namespace
