// The monkey: a randomised player that hunts for faults by checking, every frame, what a player relies on.
#pragma once
#include <cstdint>
#include <functional>

namespace engine {
class Component;
class HeadlessBackend;
class ScriptRunner;
class World;
}  // namespace engine

struct MonkeyOptions {
  uint64_t seed = 1;
  /// Game time to play, in seconds.
  double seconds = 60;
};

/// Plays the game scene from a fresh data folder with random taps, drags and holds on what is on
/// screen, presses of every button, panels opened and closed, the app sent to the background and
/// back, the network switched off and on, and the ad stand-in given random outcomes and misbehaviours.
/// After every frame it checks: every rewarded request ends within its bound; no button stays disarmed
/// once its request has ended; the play area is never empty outside the pass view for more than 2 s;
/// a next-level press brings a new level into the play area within 2 s (solved by then or not); the
/// bought answer solves the level; the saved level equals the levels passed; no error line. The checks
/// are app/MonkeyWatch.h's, which the tests also run in the game scene. A violation prints the seed,
/// the time and the last gestures to stdout. The same seed plays the same game.
///
///   Monkey monkey(world, backend, options);
///   monkey.Prepare();  // before the scene loads
///   ...load the scene...
///   int code = monkey.Run(addCommands);  // 0 clean, 1 a violation
class Monkey {
 public:
  Monkey(engine::World& world, engine::HeadlessBackend& backend, MonkeyOptions options);
  /// Before the game scene loads: the privacy answer is stored (agreed), so the services start, and the
  /// watch subscribes first, so it hears a request before any answer given inside its broadcast.
  void Prepare();
  int Run(const std::function<void(engine::ScriptRunner&)>& addCommands);

 private:
  engine::World& world_;
  engine::HeadlessBackend& backend_;
  MonkeyOptions options_;
  engine::Component* watch_ = nullptr;
};
