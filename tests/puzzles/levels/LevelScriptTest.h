// Shared set-up of the level script tests: a headless world on the game's own resources (sounds,
// stream templates), fixture boards read from tests/puzzles/levels/fixtures, a spy on the broadcasts,
// a recorder of the sounds that start, and screen <-> world helpers for the 640 × 960 screen.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "platform/engine.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

namespace velmora::test::levels {

/// Text replacements applied to a fixture before it is built: {"\"upTime\": 0.3", "\"upTime\": 0.5"}.
using Edits = std::vector<std::pair<std::string, std::string>>;

class LevelScriptTest : public ::testing::Test {
 protected:
  LevelScriptTest();
  ~LevelScriptTest() override;

  /// Builds the fixture (file name under fixtures/, no extension) with the edits applied; Awake and
  /// OnEnable have run, Start has not. Fails the test (and throws) when an edit finds nothing.
  engine::GameObject* Build(const std::string& fixture, const Edits& edits = {});
  /// Build, then one frame, so every Start has run.
  engine::GameObject* Load(const std::string& fixture, const Edits& edits = {});

  engine::GameObject* Find(const std::string& path) const { return tw.Find(path); }
  template <class T>
  T* Get(const std::string& path) const {
    T* c = tw.Find(path)->GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  engine::Vector3 WorldOf(const std::string& path) const { return tw.Find(path)->transform()->position(); }
  /// Also finds inactive objects (a hidden prince, an answer picture not shown yet).
  engine::GameObject* FindAny(const std::string& path) const;
  bool IsShown(const std::string& path) const { return FindAny(path)->activeInHierarchy(); }

  /// Screen pixel of a world point under a "UI Camera" at the origin.
  static engine::Vector2 Screen(float worldX, float worldY) { return {worldX * 100 + 320, worldY * 100 + 480}; }
  /// Press at `from` (world units), move 12 pixels towards `to` (the drag begins there), then travel
  /// `to - from` more in `steps` moves and release: a picture that keeps its grab offset is moved by
  /// exactly `to - from`, wherever it was grabbed.
  void DragBy(engine::Vector2 from, engine::Vector2 to, int steps = 6);
  /// Press, move, but do not release.
  void Press(engine::Vector2 world);
  void MoveTo(engine::Vector2 world);
  void Release(engine::Vector2 world);

  /// Broadcasts of a message, counted from the trace ("GameMainControlComplete" does not count
  /// "GameMainControlComplete0").
  int Broadcasts(const std::string& name) const { return spy.CountNamed("msg", name); }
  /// Game time of the first broadcast of `name`, or a negative number.
  double FirstBroadcast(const std::string& name) const;
  /// The bought answer, as the help flow announces it.
  static void Help();
  double Now() { return tw.world().time(); }

  SoundRecorder sounds;
  TestWorld tw;
  TraceSpy spy;
};

/// Within 1e-3 world units in x and y.
testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-3f);

/// A two-faced skeleton (skins "Before" and "After") for SkeletonGraphic faces of the fixtures, given
/// before their first frame.
void GiveFaces(engine::GameObject* root);
/// The face a SpineBlinkPlayer1 shows: "skin0" (first), "skin1" (second) or "" without a skin.
std::string FaceOf(engine::GameObject* face);

}  // namespace velmora::test::levels
