// Autoplay: the levels played in order by their shipped solutions, through the game's real flow.
#pragma once
#include <functional>
#include <string>

namespace engine {
class HeadlessBackend;
class ScriptRunner;
class World;
}  // namespace engine

struct AutoplayOptions {
  /// Unwrapped level numbers (the player's count), first..last; both at least 1, first <= last.
  int first = 1;
  /// 0: the last level of the rotation (RotationSize).
  int last = 0;
  /// Folder for "<NNN>-LevelXXXXX-start.png" and "...-solved.png"; "" = no screenshots.
  std::string shotsDir;
  /// The answer to the privacy panel, stored before the scene loads: agreeing (the default) starts
  /// the services as on any device whose player agreed; declining plays with none.
  bool consent = true;
};

/// Plays the game scene as a player would: for each level it waits for the level to be on screen,
/// runs the level's "Solutions/LevelXXXXX.txt" (XXXXX the wrapped template number, so 31 plays level
/// 1's solution again), waits for the right mark, lets the pass decision and any interstitial turn run
/// (the ad stand-in answers it), and presses the next-level button. A level its solution does not
/// solve is passed by the help answer, so the run goes on. Prints one line per level and a summary to
/// stdout.
///
///   Autoplay play(world, backend, options);
///   play.Prepare();           // before the game scene loads: seeds the start level
///   ...load the scene...
///   int code = play.Run(addCommands);
class Autoplay {
 public:
  Autoplay(engine::World& world, engine::HeadlessBackend& backend, AutoplayOptions options);

  /// Before the scene loads: the privacy answer is stored, and a start past level 1 as the saved level
  /// index, as if the player had got there. Main thread.
  void Prepare();
  /// Plays the levels; `addCommands` adds the game's script commands (the `ad` stand-in) to the
  /// runner. Returns 0 when every level was solved by its solution, 1 otherwise.
  int Run(const std::function<void(engine::ScriptRunner&)>& addCommands);

  /// "A-B" or "A" into first/last; false with `error` set for anything else.
  static bool ParseRange(const std::string& text, AutoplayOptions& options, std::string& error);
  /// Levels in the rotation: the entries of the catalogue "levels" under the resources root, which
  /// tools/make_catalogue.py makes together with the game scene's maxLevel. 0 when it cannot be read.
  static int RotationSize();

 private:
  engine::World& world_;
  engine::HeadlessBackend& backend_;
  AutoplayOptions options_;
};
