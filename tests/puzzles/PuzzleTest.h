// Shared set-up of the puzzle behaviour tests: a headless world on the fixtures folder, a spy on the
// broadcasts, a recorder of the sounds that start, test forms of the abstract bases, and
// screen <-> world helpers for the fixtures' 640 × 960 screen (100 pixels per world unit).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "platform/engine.h"
#include "puzzles/ImgClick.h"
#include "puzzles/ImgShow.h"
#include "puzzles/MoveEndRangeControl.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

namespace velmora::test {

/// A tap picture for the fixtures: counts taps and keeps the last tap's screen position.
class TapProbe : public Velmora::ImgClick {
 public:
  int taps = 0;
  engine::Vector2 lastTap;

 protected:
  void pointClick(engine::PointerEventData& eventData) override {
    ++taps;
    lastTap = eventData.position;
  }
};

/// A reveal picture for the fixtures: records which reveal ran.
class RevealProbe : public Velmora::ImgShow {
 public:
  std::vector<std::string> ran;

 protected:
  void move() override { ran.push_back("move"); }
  void scale() override { ran.push_back("scale"); }
  void moveAndScale() override { ran.push_back("moveAndScale"); }
  void showByCDEffect() override { ran.push_back("showByCDEffect"); }
};

/// A sorting zone for the fixtures: counts the checks asked of it.
class ZoneProbe : public Velmora::MoveEndRangeControl {
 public:
  int checks = 0;
  void Check() { testMoveInObject(); }

 protected:
  void testMoveInObject() override { ++checks; }
};

class PuzzleTest : public ::testing::Test {
 protected:
  PuzzleTest();
  ~PuzzleTest() override;

  /// Instantiates a fixture template (path under tests/puzzles/fixtures, no extension) and runs one
  /// frame so that every Start has run.
  engine::GameObject* Load(const std::string& fixture);
  /// Same, from template text (for variations of a fixture).
  engine::GameObject* LoadText(const std::string& json, const std::string& source);
  /// The fixture file's text.
  static std::string FixtureText(const std::string& fixture);
  engine::GameObject* Find(const std::string& path) const { return tw.Find(path); }
  template <class T>
  T* Get(const std::string& path) const {
    T* c = tw.Find(path)->GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  engine::Vector3 WorldOf(const std::string& path) const { return tw.Find(path)->transform()->position(); }
  /// Screen pixel of a world point under the fixtures' "UI Camera" at the origin.
  static engine::Vector2 Screen(float worldX, float worldY) { return {worldX * 100 + 320, worldY * 100 + 480}; }

  /// Broadcasts of a message, counted from the trace ("GameMainControlComplete" does not count
  /// "GameMainControlComplete0").
  int Broadcasts(const std::string& name) const { return spy.CountNamed("msg", name); }
  /// The bought answer, as the help flow announces it.
  static void Help();

  SoundRecorder sounds;
  TestWorld tw;
  TraceSpy spy;
};

/// Near within 1e-3 world units in x and y.
testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected);

}  // namespace velmora::test
