// The engine's own cost of one frame: N active objects each with an empty Update, plus 200 running
// tweens. Budget: under 100 µs a frame at 1,000 objects, growing linearly with the object count.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"
#include "platform/tween.h"

using namespace engine;

namespace {

class EmptyUpdate : public Component {
 public:
  void Update() override {}
};

constexpr int kTweens = 200;

void BM_EngineFrame(benchmark::State& state) {
  Debug::SetQuiet(true);
  HeadlessBackend backend;
  World world;
  world.SetBackend(&backend);
  GameObject* level = GameObject::Create("Level");
  for (int i = 0; i < state.range(0); ++i)
    GameObject::Create("Item" + std::to_string(i), level->transform())->AddComponent<EmptyUpdate>();
  // Pieces gliding back and forth for ever, so every frame advances all of them.
  GameObject* pieces = GameObject::Create("Pieces");
  for (int i = 0; i < kTweens; ++i) {
    GameObject* piece = GameObject::Create("Piece" + std::to_string(i), pieces->transform());
    tween::DOMove(piece->transform(), {1.0f + 0.01f * float(i), 2.0f, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo);
  }
  // Starts and first-frame work are not what is measured.
  world.Frames(2);
  for (auto _ : state) world.Frame(HeadlessBackend::kFrameSeconds);
  state.counters["objects"] = double(state.range(0));
  state.counters["tweens"] = kTweens;
  world.SetBackend(nullptr);
}

BENCHMARK(BM_EngineFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
