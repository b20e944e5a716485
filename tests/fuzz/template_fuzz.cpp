// Fuzz target: template text → Template::FromText → Instantiate into a fresh world, then a few frames.
// A bad template may only raise JsonError or TemplateError, and must leave nothing behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmora::fuzz::SetUpEngine(std::string(VELMORA_SOURCE_DIR) + "/tests/render/fixtures");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Cached pictures and templates from earlier inputs would make a run depend on what came before.
  engine::Resources::ClearCache();
  engine::World world;
  try {
    std::shared_ptr<engine::Template> t = engine::Template::FromText(text, "fuzz.json");
    engine::GameObject* root = engine::Instantiate(*t);
    if (!root) __builtin_trap();
    // Start, Update, LateUpdate and the deferred destroys of whatever the template made.
    world.Frames(3);
    engine::Destroy(root);
    world.Frames(1);
  } catch (const engine::JsonError&) {
  } catch (const engine::TemplateError&) {
    // The failed instantiation must not have left a half-built object in the scene.
    if (!world.roots().empty()) __builtin_trap();
  } catch (const std::exception& e) {
    velmora::fuzz::Unexpected("template loader", e);
  }
  return 0;
}
