// Fuzz target: script text → ScriptRunner::RunText on a fresh headless world showing the render
// fixture scene, with a frame cap. A bad script fails its line with an error; it never throws out of
// the runner, never runs past the cap and never writes a file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/ScriptRunner.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Enough for every command to run a while; `wait 1e9` stops here instead of hanging the fuzzer.
constexpr int64_t kFrameCap = 240;

std::shared_ptr<engine::Template> scene;
std::unique_ptr<engine::OffscreenRenderer> offscreen;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmora::fuzz::SetUpEngine(std::string(VELMORA_SOURCE_DIR) + "/tests/render/fixtures");
  scene = engine::Resources::Load<engine::Template>("Scenes/Fixture");
  if (!scene) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // What a script can change outside the world goes back to the start for every input.
  engine::Application::ResetQuit();
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  engine::Screen::SetSize(640, 960);
  engine::HeadlessBackend backend;
  engine::World world;
  world.SetBackend(&backend);
  world.LoadScene(*scene);
  engine::ScriptRunner runner(world, backend);
  runner.SetFrameLimit(kFrameCap);
  // Screenshots draw (the renderer is under test too) but write nothing: a fuzzed name could be any path.
  runner.AddCommand("screenshot", [](engine::ScriptRunner& r, const engine::ScriptRunner::Args& args) {
    engine::ScriptRunner::ExpectArgs(args, 1, 1, "FILE");
    if (!offscreen) offscreen = std::make_unique<engine::OffscreenRenderer>(640, 960);
    offscreen->Draw(r.world());
  });
  try {
    runner.RunText(text, "fuzz.txt");
  } catch (const std::exception& e) {
    velmora::fuzz::Unexpected("script runner", e);
  }
  if (world.frameCount() > kFrameCap) __builtin_trap();
  world.SetBackend(nullptr);
  return 0;
}
