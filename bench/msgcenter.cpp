// Cost of the message center against two peers built the same way: libsigc++ and a vector of std::function.
// Each case reports "per_call", the time of one listener call (broadcast time / listeners).
#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "framework/MsgCenter.h"

using namespace Velmora::Messages;

namespace {

constexpr MessageEventType kId = MessageEventType::GameMainClickHelpReturn;

// The same out-of-line handler behind every peer, so that only the dispatch differs.
struct Receiver : sigc::trackable {
  int64_t hits = 0;
  [[gnu::noinline]] void On() {
    ++hits;
    benchmark::ClobberMemory();
  }
};

void perCall(benchmark::State& state, int64_t listeners) {
  state.counters["per_call"] = benchmark::Counter(
      double(listeners), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Broadcast(benchmark::State& state) {
  std::vector<Receiver> receivers(size_t(state.range(0)));
  for (auto& r : receivers) MsgCenter::AddListener(kId, &r, &Receiver::On);
  for (auto _ : state) MsgCenter::Broadcast(kId);
  for (auto& r : receivers) MsgCenter::RemoveListener(kId, &r, &Receiver::On);
  perCall(state, state.range(0));
}

void BM_SigcEmit(benchmark::State& state) {
  std::vector<Receiver> receivers(size_t(state.range(0)));
  sigc::signal<void()> signal;
  for (auto& r : receivers) signal.connect(sigc::mem_fun(r, &Receiver::On));
  for (auto _ : state) signal.emit();
  perCall(state, state.range(0));
}

void BM_StdFunction(benchmark::State& state) {
  std::vector<Receiver> receivers(size_t(state.range(0)));
  std::vector<std::function<void()>> handlers;
  for (auto& r : receivers) handlers.emplace_back([p = &r] { p->On(); });
  for (auto _ : state)
    for (auto& h : handlers) h();
  perCall(state, state.range(0));
}

// A level's listener coming and going on an id that already has ten others.
constexpr int kOthers = 10;

void BM_AddRemove(benchmark::State& state) {
  std::vector<Receiver> others(kOthers);
  for (auto& r : others) MsgCenter::AddListener(kId, &r, &Receiver::On);
  Receiver mine;
  for (auto _ : state) {
    MsgCenter::AddListener(kId, &mine, &Receiver::On);
    MsgCenter::RemoveListener(kId, &mine, &Receiver::On);
  }
  for (auto& r : others) MsgCenter::RemoveListener(kId, &r, &Receiver::On);
}

void BM_SigcAddRemove(benchmark::State& state) {
  std::vector<Receiver> others(kOthers);
  sigc::signal<void()> signal;
  for (auto& r : others) signal.connect(sigc::mem_fun(r, &Receiver::On));
  Receiver mine;
  for (auto _ : state) {
    sigc::connection c = signal.connect(sigc::mem_fun(mine, &Receiver::On));
    c.disconnect();
  }
}

void BM_StdFunctionAddRemove(benchmark::State& state) {
  // std::function has no equality: removal goes by the receiver kept beside it.
  std::vector<Receiver> others(kOthers);
  std::vector<std::pair<const void*, std::function<void()>>> handlers;
  for (auto& r : others) handlers.emplace_back(&r, [p = &r] { p->On(); });
  Receiver mine;
  for (auto _ : state) {
    handlers.emplace_back(&mine, [p = &mine] { p->On(); });
    auto it = std::find_if(handlers.rbegin(), handlers.rend(), [&](auto& h) { return h.first == &mine; });
    handlers.erase(std::next(it).base());
  }
}

// An empty entry: the first add of a level's load creates it, the last remove deletes it.
void BM_AddRemoveAlone(benchmark::State& state) {
  Receiver mine;
  for (auto _ : state) {
    MsgCenter::AddListener(kId, &mine, &Receiver::On);
    MsgCenter::RemoveListener(kId, &mine, &Receiver::On);
  }
}

}  // namespace

BENCHMARK(BM_Broadcast)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_SigcEmit)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_StdFunction)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_AddRemove);
BENCHMARK(BM_SigcAddRemove);
BENCHMARK(BM_StdFunctionAddRemove);
BENCHMARK(BM_AddRemoveAlone);

BENCHMARK_MAIN();
