// Fuzz target: catalogue text → LevelDataByUnity::FromJson, then the store's guarded access to it.
// A bad catalogue may only raise LevelCatalogueError; a read one is served for any level index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/LevelDataByUnity.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
Velmora::DataManager* store = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmora::fuzz::SetUpEngine(std::string(VELMORA_SOURCE_DIR) + "/resources");
  // The store reads its keys once from a preference file of its own.
  std::string dir = (std::filesystem::temp_directory_path() / "velmora-fuzz-catalogue-XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  engine::Application::SetPersistentDataPath(dir);
  store = Velmora::DataManager::Instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<Velmora::LevelDataByUnity> catalogue;
  try {
    catalogue = std::make_shared<Velmora::LevelDataByUnity>(Velmora::LevelDataByUnity::FromJson(text, "levels.json"));
  } catch (const Velmora::LevelCatalogueError&) {
    return 0;
  } catch (const std::exception& e) {
    velmora::fuzz::Unexpected("catalogue reader", e);
  }
  store->maxLevel = 30;
  store->SetLevelDataByUnity(catalogue, "levels.json");
  const int32_t count = int32_t(catalogue->levels.size());
  size_t touched = 0;
  for (int32_t index : {-1, 0, 1, count - 1, count, count + 1, 29, INT32_MAX, INT32_MIN}) {
    const Velmora::LevelInfo& info = store->LevelInfoAt(index);
    if (store->HasLevelInfo(index) != (index >= 0 && index < count)) __builtin_trap();
    touched += info.answer.size() + info.tips.size() + info.note.size() + info.says.say0.size();
  }
  store->SetLevelDataByUnity(nullptr, "levels.json");
  return touched == size_t(-1);
}
