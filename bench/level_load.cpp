// Cost of moving to a level: loadNextLevel of the largest level template (with its half-size copy in the
// tip panel) and the destroy of both at the end of the frame. Goal: under 2 ms (2,000 µs) together.
// "Warm" reuses the parsed template and pictures (a level played again, or the copy after the level);
// "Cold" reads them from disk every time (the first entry into a level).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "flow/LevelManger.h"
#include "platform/engine.h"

void velmoraRegisterLayer_velmora_game(engine::Registry& registry);

namespace {

namespace fs = std::filesystem;

fs::path resourcesRoot() {
  if (const char* env = std::getenv("VELMORA_RESOURCES")) return env;
  return fs::path(__FILE__).parent_path().parent_path() / "resources";
}

/// Number of the level whose template file is the largest, and how many level templates there are.
std::pair<int, int> largestLevel(const fs::path& root) {
  int best = 0, count = 0;
  std::uintmax_t bestSize = 0;
  for (const auto& entry : fs::directory_iterator(root / "Levels")) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".json" || name.rfind("Level", 0) != 0) continue;
    ++count;
    if (entry.file_size() > bestSize) {
      bestSize = entry.file_size();
      best = std::atoi(name.c_str() + 5);
    }
  }
  return {best, count};
}

constexpr const char* kLoader = R"({
  "name": "Game",
  "children": [
    { "name": "GameMainScene", "rect": { "size": [640, 616] } },
    { "name": "TxtAnswer", "rect": {}, "components": [ { "type": "Text" } ] },
    { "name": "TxtTips", "rect": { "size": [480, 440] }, "components": [ { "type": "Text" } ] },
    { "name": "TxtNote", "rect": {}, "components": [ { "type": "Text" } ] },
    { "name": "LevelManager", "components": [ { "type": "LevelManger", "gameMainScene": "/GameMainScene",
        "txtAnswer": "/TxtAnswer", "txtTips": "/TxtTips", "txtNote": "/TxtNote" } ] } ] })";

void levelLoad(benchmark::State& state, bool cold) {
  engine::Debug::SetQuiet(true);
  engine::RegisterEngineComponents();
  static bool registered = false;
  if (!registered) {
    velmoraRegisterLayer_velmora_game(engine::Registry::Global());
    engine::Registry::Global().Finalize();
    registered = true;
  }
  const fs::path root = resourcesRoot();
  engine::Resources::SetRoot(root.string());
  const fs::path data = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
  fs::create_directories(data);
  engine::Application::SetPersistentDataPath(data.string());
  auto [number, count] = largestLevel(root);
  if (number <= 0) {
    state.SkipWithError("no level templates under resources/Levels");
    return;
  }

  engine::World world;
  Velmora::DataManager* dmg = Velmora::DataManager::Instance();
  // Every entry without a tip text, so each load also makes the tip panel's copy.
  auto catalogue = std::make_shared<Velmora::LevelDataByUnity>();
  catalogue->levels.resize(size_t(count > number ? count : number));
  dmg->SetLevelDataByUnity(catalogue, "bench catalogue");
  dmg->maxLevel = int32_t(catalogue->levels.size());
  dmg->SetCurrentLevel(number - 1);
  // Already entered: the once-per-level join record (a store write) is not what is measured.
  dmg->playerData.arrLevelJoin.push_back(number);

  engine::GameObject* game = engine::Instantiate(*engine::Template::FromText(kLoader, "bench scene"));
  auto* loader = game->transform()->Find("LevelManager")->gameObject()->GetComponent<Velmora::LevelManger>();
  engine::Transform* tips = game->transform()->Find("TxtTips");
  world.Frames(1);
  loader->CancelInvoke();  // its own first load 0.2 s after start

  for (auto _ : state) {
    if (cold) engine::Resources::ClearCache();
    loader->loadNextLevel();
    if (!loader->currentLevelScene || tips->childCount() != 1) {
      state.SkipWithError("the level or its tip copy was not made");
      break;
    }
    engine::Destroy(loader->currentLevelScene.get());
    engine::Destroy(tips->GetChild(0)->gameObject());
    world.Frame(1.0f / 60);
  }
  state.counters["level"] = number;
  state.counters["goal_us"] = 2000;
  engine::Destroy(game);
  world.Frame(1.0f / 60);
  dmg->Close();
  engine::Prefs::Close();
  fs::remove_all(data);
}

void BM_LevelLoadWarm(benchmark::State& state) { levelLoad(state, false); }
void BM_LevelLoadCold(benchmark::State& state) { levelLoad(state, true); }

BENCHMARK(BM_LevelLoadWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelLoadCold)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
