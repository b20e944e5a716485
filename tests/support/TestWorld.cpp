// The test harness world.
#include "tests/support/TestWorld.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "tests/support/Layers.h"

#ifdef VELMORA_HAS_SDK_LAYER
#include "platform/ad_mediation.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "sdk/StandIns.h"
#endif

#ifdef VELMORA_HAS_GAME_LAYER
#include "framework/StringTable.h"
#include "screen/ConsentView.h"
#endif

#ifndef VELMORA_SOURCE_DIR
#error "tests/support needs VELMORA_SOURCE_DIR (the build defines it)"
#endif

namespace velmora::test {

namespace {

// Makes a folder of its own for each call: mkdtemp replaces the six X's in `pattern` in place, so
// the returned string is the real path, and it fails rather than reuse an existing folder.
std::string makeTempDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::string pattern = (base / "velmora-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder under " + base.string());
  return pattern;
}

}  // namespace

TestWorld::TestWorld() : TestWorld(TestWorldOptions{}) {}

// The member order in the class matters here: `log_` is built first, so it captures whatever the
// setup below prints, and `options_` is filled before the body reads it.
TestWorld::TestWorld(TestWorldOptions options) : options_(std::move(options)), dataDir_(makeTempDir()) {
  RegisterAllComponents();
  engine::Debug::SetQuiet(options_.quietConsole);
  // These settings belong to the engine's static state, not to the world, so they are put in place
  // before the world is made.
  engine::Application::SetPersistentDataPath(dataDir_);
  engine::Application::ResetQuit();
  engine::Screen::SetSize(640, 960);
  engine::Screen::ResetSafeArea();
  engine::Application::SetPreferredLanguages(options_.languages);
  engine::Resources::SetRoot(options_.resources.empty() ? std::string(VELMORA_SOURCE_DIR) + "/resources"
                                                        : options_.resources);
  engine::Resources::ClearCache();
  world_ = std::make_unique<engine::World>();
  world_->SetBackend(&backend_);
  // The runner is built on references to the world and `backend_`, so both have to outlive it.
  runner_ = std::make_unique<engine::ScriptRunner>(*world_, backend_);
#ifdef VELMORA_HAS_GAME_LAYER
  Velmora::ConsentView::AddScriptCommands(*runner_);
#endif
  if (options_.serviceStandIns) {
#ifdef VELMORA_HAS_SDK_LAYER
    sdk::StandInOptions standIns;
    standIns.dataDir = dataDir_;
#ifdef VELMORA_HAS_GAME_LAYER
    standIns.text = [](const std::string& key) { return Velmora::StringTable::Get(key); };
#endif
    sdk::StandIns::Install(standIns);
    sdk::StandIns::AddScriptCommands(*runner_);
#else
    throw std::logic_error("TestWorld: this build has no service stand-ins (sdk/ has no sources)");
#endif
  }
}

TestWorld::~TestWorld() {
  runner_.reset();
  world_.reset();
#ifdef VELMORA_HAS_SDK_LAYER
  if (options_.serviceStandIns) {
    platform::InstallAdMediation(nullptr);
    platform::InstallAnalytics(nullptr);
    platform::InstallAttribution(nullptr);
  }
#endif
  engine::Debug::SetQuiet(false);
  // A failing test shows what the game said on the way.
  if (options_.quietConsole && testing::Test::HasFailure())
    std::fprintf(stderr, "console of the failed test:\n%s", log_.Dump().c_str());
  // With an error code, remove_all reports a failed removal without throwing, which in a
  // destructor would end the process.
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void TestWorld::Frames(int n) { runner_->Frames(n); }

void TestWorld::Seconds(double seconds) { runner_->Wait(seconds); }

// `done` is tested before the time, so a condition that already holds runs no frame. The limit is
// passed only when time exceeds `end`: with `seconds` 0 and `done` false, one frame still runs and
// `done` is asked again before false is returned.
bool TestWorld::WaitFor(const std::function<bool()>& done, double seconds) {
  const double end = world_->time() + seconds;
  while (!done()) {
    if (world_->time() > end) return false;
    Frames(1);
  }
  return true;
}

void TestWorld::LoadScene(const std::string& path) {
  auto t = engine::Resources::Load<engine::Template>(path);
  if (!t) throw std::runtime_error("no scene template " + path + " under " + engine::Resources::Root());
  // Stored before the scene loads, so its objects find the answer as they wake. An answer already
  // there is kept, so a second LoadScene does not undo a choice made during the test.
  if (options_.privacyConsent >= 0 && !engine::Prefs::HasKey("privacyconsent"))
    engine::Prefs::SetInt("privacyconsent", options_.privacyConsent);
  world_->LoadScene(*t);
}

engine::GameObject* TestWorld::Instantiate(const std::string& path, engine::Transform* parent) {
  auto t = engine::Resources::Load<engine::Template>(path);
  if (!t) throw std::runtime_error("no template " + path + " under " + engine::Resources::Root());
  return engine::Instantiate(*t, parent);
}

engine::GameObject* TestWorld::Find(const std::string& path) const { return runner_->FindObject(path); }

// Only ScriptError counts as "not there"; another exception passes through to the test.
bool TestWorld::Active(const std::string& path) const {
  try {
    return Find(path) != nullptr;
  } catch (const engine::ScriptError&) {
    return false;
  }
}

engine::Vector2 TestWorld::ScreenPoint(const std::string& path) const { return runner_->ObjectScreenPoint(path); }

// The runner reports failure by returning false and keeping the message in error(), which becomes
// the assertion's text.
testing::AssertionResult TestWorld::RunScript(const std::string& text, const std::string& source) {
  if (runner_->RunText(text, source)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << runner_->error();
}

testing::AssertionResult TestWorld::RunScriptFile(const std::string& path) {
  if (runner_->RunFile(path)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << runner_->error();
}

}  // namespace velmora::test
