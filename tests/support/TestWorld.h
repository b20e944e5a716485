// A fresh headless world for a test: temp data folder, resources root, virtual time, gestures, log capture.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ScriptRunner.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"
#include "tests/support/LogCapture.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace velmora::test {

struct TestWorldOptions {
  /// Content root; "" = VELMORA_SOURCE_DIR "/resources".
  std::string resources;
  /// Keeps stderr clean; the captured lines are printed when the test fails.
  bool quietConsole = true;
  /// Installs the local service stand-ins (ad network, analytics, attribution, writing into the test's
  /// data folder) and adds their `ad` script commands; removed again with the world. Off: the game
  /// talks to the platform's null services.
  bool serviceStandIns = false;
  /// The privacy answer stored when a scene loads ("privacyconsent"): 1 agreed (the default, a player
  /// who agreed on an earlier start, so the services start as the game's order has it), 0 declined,
  /// -1 nothing stored (a first start: the panel shows and nothing outside starts).
  int privacyConsent = 1;
  /// The system's preferred languages as the game sees them; Chinese unless a test says otherwise, so
  /// the machine's locale does not change what the tests read.
  std::vector<std::string> languages = {"zh_CN"};
};

/// Everything a game test needs to play: every linked layer's components registered, a new world with
/// the headless backend (virtual clock from 2026-01-01 10:00:00, 640 × 960 screen), an empty data
/// folder of its own (removed afterwards), the console captured. Gestures go through the same path as
/// a player's: engine::Input, then the event system's dispatch in the next frame. One per test; each
/// test runs in its own process, so static state starts fresh.
///
///   TestWorld tw;
///   tw.LoadScene("Scenes/Game");
///   tw.Seconds(1);
///   tw.TapObject("Game/UIGameMain/BtnHelp");
///   EXPECT_TRUE(tw.log().Logged("..."));
class TestWorld {
 public:
  TestWorld();
  explicit TestWorld(TestWorldOptions options);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  engine::World& world() { return *world_; }
  engine::HeadlessBackend& backend() { return backend_; }
  engine::ScriptRunner& script() { return *runner_; }
  LogCapture& log() { return log_; }
  /// The persistent data folder of this test (already set as Application's).
  const std::string& dataDir() const { return dataDir_; }

  /// Frames of 1/60 s.
  void Frames(int n = 1);
  /// Whole frames until `seconds` of game time have passed.
  void Seconds(double seconds);
  /// Frames until `done` holds, for at most `seconds` of game time; false when it never did.
  bool WaitFor(const std::function<bool()>& done, double seconds);

  /// Loads a scene template by resource path and runs no frame (after storing the privacy answer of
  /// the options); throws when it is missing or broken.
  void LoadScene(const std::string& path);
  /// Instantiates a template by resource path (Awake/OnEnable run now); throws when missing or broken.
  engine::GameObject* Instantiate(const std::string& path, engine::Transform* parent = nullptr);
  /// The active object at a scene path "Root/Child"; throws engine::ScriptError naming it otherwise.
  engine::GameObject* Find(const std::string& path) const;
  /// Whether an active object is at the scene path (Find without the throw).
  bool Active(const std::string& path) const;
  /// Screen point (bottom-left origin) of the centre of the object's rectangle.
  engine::Vector2 ScreenPoint(const std::string& path) const;

  // Gestures; points are engine screen pixels (origin bottom-left, y up). Each pointer change is
  // followed by one frame, as in scripts. They throw engine::ScriptError when they cannot act.
  void Down(engine::Vector2 screen) { runner_->Down(screen); }
  void Move(engine::Vector2 screen) { runner_->Move(screen); }
  void Up(engine::Vector2 screen) { runner_->Up(screen); }
  void Tap(engine::Vector2 screen) { runner_->Tap(screen); }
  void Drag(engine::Vector2 from, engine::Vector2 to, double seconds = engine::ScriptRunner::kDefaultDragSeconds) {
    runner_->Drag(from, to, seconds);
  }
  void TapObject(const std::string& path) { runner_->TapObject(path); }
  void DragObject(const std::string& path, const std::string& toPath,
                  double seconds = engine::ScriptRunner::kDefaultDragSeconds) {
    runner_->DragObject(path, toPath, seconds);
  }
  void DragObject(const std::string& path, engine::Vector2 to,
                  double seconds = engine::ScriptRunner::kDefaultDragSeconds) {
    runner_->DragObject(path, to, seconds);
  }
  /// One script line ("key back", "focus lost", a game command); throws engine::ScriptError.
  void Run(const std::string& line) { runner_->RunLine(line); }
  /// A whole script; on failure the test fails with the runner's "FILE:LINE: command: what".
  testing::AssertionResult RunScript(const std::string& text, const std::string& source = "script");
  testing::AssertionResult RunScriptFile(const std::string& path);

 private:
  LogCapture log_;
  TestWorldOptions options_;
  std::string dataDir_;
  engine::HeadlessBackend backend_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::ScriptRunner> runner_;
};

// A recording fake of each service SDK (ad mediation, analytics, attribution) belongs here too; it
// comes with the SDK interfaces in platform/.

}  // namespace velmora::test
