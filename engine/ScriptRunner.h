// The script runner: plays a text script of gestures, waits and notices against a headless world.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Camera;
class GameObject;
class HeadlessBackend;
class World;

/// A command that cannot run as written: the message says what is wrong ("no object Game/BtnHelp");
/// the runner adds the file, line and command.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// One command a line, words separated by blanks, "double quotes" around a word with blanks in it,
/// `#` (at the start of a word) comments out the rest of the line. Script coordinates are pixels with
/// the origin at the TOP left, as in a screenshot; they become engine screen points (bottom-left, y up)
/// by y' = screen height − y. Commands:
///   wait SECONDS                  frames until that much game time has passed
///   frames N                      N frames of 1/60 s
///   down|move|up X Y              one pointer change, then one frame
///   tap X Y                       down, a frame, up, a frame
///   drag X1 Y1 X2 Y2 [SECONDS]    down, a frame, moves spread over SECONDS (0.3) one per frame, up, a frame
///   tap-object PATH               tap at the screen centre of the object's rectangle ("Root/Child/...")
///   drag-object PATH TO-PATH|X Y [SECONDS]   drag from the object's centre to another's or to a point
///   key escape|back|home|menu|f1..f12|space|return   pressed for one frame, released the next
///   focus lost|gained             focus notice in the next frame (which runs)
///   pause on|off                  pause notice in the next frame (which runs); while paused the game
///                                 runs no frames: `wait` moves only the time of day, and commands that
///                                 need frames fail
///   network on|off                the reachability the game reads
///   screenshot FILE               PNG of the screen (under the shots folder when FILE is relative); a
///                                 failure is logged and the script goes on
///   quit                          asks the application to quit and ends the script
/// plus the commands game layers add with AddCommand. Every command is written to the trace as
/// "<time> cmd <words>" before it runs. The run also ends, successfully, when the game quits or the
/// frame limit is reached. Main thread only.
class ScriptRunner {
 public:
  using Args = std::vector<std::string>;
  /// Gets the words after the command; throws (ScriptError or any std::exception) to fail the line.
  using Handler = std::function<void(ScriptRunner& runner, const Args& args)>;

  ScriptRunner(World& world, HeadlessBackend& backend);

  /// Adds a command, or replaces one (a game layer may give `network` more effect); returns the handler
  /// it replaced (empty if none) so that the new one can call it; an empty handler removes the
  /// command. Names are single words.
  Handler AddCommand(const std::string& name, Handler handler);
  bool HasCommand(const std::string& name) const;

  /// Runs a script file. Every line is checked for a known command first, so a misspelt command fails
  /// before anything runs. False on the first failing line; error() then reads
  /// "FILE:LINE: <command>: <what>". An unreadable file fails with "FILE: cannot read the script".
  bool RunFile(const std::string& path);
  /// The same for text; `source` stands for the file name in errors.
  bool RunText(const std::string& text, const std::string& source = "script");
  /// Runs one command line now (tests); throws ScriptError "<command>: <what>".
  void RunLine(const std::string& line);
  const std::string& error() const { return error_; }
  /// True once `quit` ran or the game asked to quit.
  bool quitRequested() const { return quit_; }
  /// True once a run stopped at the frame limit.
  bool limitReached() const { return limitReached_; }
  /// Either of the two: from then on no command runs another frame (gestures and waits return at
  /// once), and a run ends successfully after the line in progress.
  bool stopped() const { return quit_ || limitReached_; }

  /// Relative screenshot names are taken under this folder (created when needed); "" = as given.
  void SetShotsDir(const std::string& dir) { shotsDir_ = dir; }
  /// Stops the run, successfully, once the world has run this many frames in all; < 0 = no limit.
  void SetFrameLimit(int64_t frames) { frameLimit_ = frames; }
  /// On by default.
  void SetTraceCommands(bool on) { traceCommands_ = on; }
  /// How the pixel points of commands (X Y, origin top left) become screen points; unset, they are
  /// screenshot pixels (FromTopLeft). Autoplay sets one so solutions written for one screen shape
  /// play on any.
  void SetPointMapper(std::function<Vector2(Vector2 topLeft)> mapper) { pointMapper_ = std::move(mapper); }

  // What the commands do, for extension handlers and the test harness. Points are engine screen
  // pixels (bottom-left origin, y up). Each throws ScriptError when it cannot act, and returns early
  // once the runner has stopped.
  void Wait(double seconds);
  void Frames(int64_t n);
  void Down(Vector2 screen);
  void Move(Vector2 screen);
  void Up(Vector2 screen);
  void Tap(Vector2 screen);
  void Drag(Vector2 from, Vector2 to, double seconds = kDefaultDragSeconds);
  void TapObject(const std::string& path);
  void DragObject(const std::string& path, const std::string& toPath, double seconds = kDefaultDragSeconds);
  void DragObject(const std::string& path, Vector2 to, double seconds = kDefaultDragSeconds);
  /// The active object at a scene path "Root/Child/..." (a leading "/" is allowed); throws naming the
  /// path when there is none or it is inactive.
  GameObject* FindObject(const std::string& path) const;
  /// Screen point of the centre of the object's rectangle (its position for a plain transform), seen
  /// by its canvas's camera or the main camera; throws when no camera sees it or it is off screen.
  Vector2 ObjectScreenPoint(const std::string& path) const;
  /// The same two for any world, without a runner (the page's test hooks play with real touches).
  static GameObject* FindObjectIn(World& world, const std::string& path);
  static Vector2 ObjectScreenPointIn(World& world, const std::string& path);
  /// A screenshot-style point (origin top left) as an engine screen point.
  static Vector2 FromTopLeft(Vector2 topLeft);
  /// A pixel point (origin top left) of a `design`-sized screen, drawn by a camera-mode canvas of
  /// `pixelsPerUnit` that follows `camera`, as the engine screen point that shows it now, whatever
  /// the screen's shape.
  static Vector2 FromDesignPoint(Vector2 topLeft, const Camera& camera, Vector2 design, float pixelsPerUnit = 100);

  static constexpr double kDefaultDragSeconds = 0.3;

  // Argument helpers for handlers: they throw ScriptError naming what is wrong.
  static void ExpectArgs(const Args& args, size_t min, size_t max, const std::string& usage);
  static double Number(const std::string& word, const std::string& what);
  static int64_t Integer(const std::string& word, const std::string& what);
  /// "on"/"off", or the two words given.
  static bool Switch(const std::string& word, const char* on = "on", const char* off = "off");
  /// Splits a line into words (quotes and comments as above); throws for an unclosed quote.
  static Args Split(const std::string& line);

  World& world() const { return world_; }
  HeadlessBackend& backend() const { return backend_; }

 private:
  void addBuiltins();
  /// One frame, unless stopped or at the limit; false when no frame ran or the game quit in it.
  bool step();
  void notPaused() const;
  Vector2 point(const Args& args, size_t i) const;
  void runWords(const Args& words);
  void screenshot(const std::string& file);

  World& world_;
  HeadlessBackend& backend_;
  std::map<std::string, Handler> commands_;
  std::string error_;
  std::string shotsDir_;
  std::function<Vector2(Vector2)> pointMapper_;
  std::string where_;  // "FILE:LINE" of the line running, for logged errors
  int64_t frameLimit_ = -1;
  bool quit_ = false;
  bool limitReached_ = false;
  bool traceCommands_ = true;
};

}  // namespace engine
