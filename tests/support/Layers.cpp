// Component registration for tests: the engine's list, then each layer the build says exists.
#include "tests/support/Layers.h"

#include "engine/Registry.h"

#ifdef VELMORA_HAS_SDK_LAYER
void velmoraRegisterLayer_velmora_sdk(engine::Registry& registry);
#endif
#ifdef VELMORA_HAS_GAME_LAYER
void velmoraRegisterLayer_velmora_game(engine::Registry& registry);
#endif

namespace velmora::test {

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterEngineComponents();
  [[maybe_unused]] engine::Registry& registry = engine::Registry::Global();
#ifdef VELMORA_HAS_SDK_LAYER
  velmoraRegisterLayer_velmora_sdk(registry);
#endif
#ifdef VELMORA_HAS_GAME_LAYER
  velmoraRegisterLayer_velmora_game(registry);
#endif
  registry.Finalize();
}

}  // namespace velmora::test
