// The game's start before its world, as the headless programs of bench/ do it: content root, the
// player's data folder and every layer's components.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

void velmoraRegisterLayer_velmora_sdk(engine::Registry& registry);
void velmoraRegisterLayer_velmora_game(engine::Registry& registry);

namespace velmora::bench {

/// Quiets the console, sets the content root (empty: the engine's default) and the data folder (empty:
/// a new one under the temp folder, named from `tempPrefix`, so the run is a new player), registers
/// and seals the components. Returns the data folder. Throws std::runtime_error when it cannot make one.
inline std::string StartGame(const std::string& resources, std::string dataDir, const std::string& tempPrefix) {
  engine::Debug::SetQuiet(true);
  if (!resources.empty()) engine::Resources::SetRoot(resources);
  if (dataDir.empty()) {
    dataDir = (std::filesystem::temp_directory_path() / (tempPrefix + "-XXXXXX")).string();
    if (!mkdtemp(dataDir.data())) throw std::runtime_error("cannot make a data folder");
  }
  engine::Application::SetPersistentDataPath(dataDir);
  engine::RegisterEngineComponents();
  velmoraRegisterLayer_velmora_sdk(engine::Registry::Global());
  velmoraRegisterLayer_velmora_game(engine::Registry::Global());
  engine::Registry::Global().Finalize();
  return dataDir;
}

}  // namespace velmora::bench
