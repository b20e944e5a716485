// The script runner: parsing lines, the built-in commands, and gestures fed through the headless backend.
#include "engine/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/FileIo.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"

namespace engine {

namespace {

// Plays scripted input against a world that has no window. RunText splits and checks the whole
// text, then passes each line to runWords, which traces it and calls its handler from commands_.
// Handlers turn words into numbers or screen points and call actions such as Tap or Wait; an input
// change goes to the backend first and step() then runs a frame with it. World frames run only
// through step(), where the frame limit is applied. Nothing here resets quit_ or limitReached_, so
// a stopped runner stays stopped. Errors travel up as exceptions, and RunText adds the source and
// line.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string join(const ScriptRunner::Args& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    // Quotes go back around words with blanks, so the traced line can be read as the same words
    // again.
    out += w.find_first_of(" \t") == std::string::npos ? w : "\"" + w + "\"";
  }
  return out;
}

struct KeyName {
  const char* name;
  KeyCode key;
};

// The phone's back key arrives as Escape.
constexpr KeyName kKeys[] = {
    {"escape", KeyCode::Escape}, {"back", KeyCode::Escape},   {"home", KeyCode::Home},    {"menu", KeyCode::Menu},
    {"space", KeyCode::Space},   {"return", KeyCode::Return}, {"enter", KeyCode::Return}, {"f1", KeyCode::F1},
    {"f2", KeyCode::F2},         {"f3", KeyCode::F3},         {"f4", KeyCode::F4},        {"f5", KeyCode::F5},
    {"f6", KeyCode::F6},         {"f7", KeyCode::F7},         {"f8", KeyCode::F8},        {"f9", KeyCode::F9},
    {"f10", KeyCode::F10},       {"f11", KeyCode::F11},       {"f12", KeyCode::F12},
};

std::string formatPoint(Vector2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%g, %g)", double(p.x), double(p.y));
  return text;
}

}  // namespace

ScriptRunner::ScriptRunner(World& world, HeadlessBackend& backend) : world_(world), backend_(backend) { addBuiltins(); }

ScriptRunner::Handler ScriptRunner::AddCommand(const std::string& name, Handler handler) {
  if (name.empty() || name.find_first_of(" \t\"#") != std::string::npos)
    throw std::invalid_argument("script command name \"" + name + "\" must be one plain word");
  // The old handler is moved out before its entry is erased, so a replacement can keep it and call
  // it. With an empty handler the entry simply stays erased.
  Handler previous;
  auto it = commands_.find(name);
  if (it != commands_.end()) {
    previous = std::move(it->second);
    commands_.erase(it);
  }
  if (handler) commands_[name] = std::move(handler);
  return previous;
}

bool ScriptRunner::HasCommand(const std::string& name) const { return commands_.count(name) != 0; }

// ---- parsing ----------------------------------------------------------------------------------

ScriptRunner::Args ScriptRunner::Split(const std::string& line) {
  Args words;
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A comment starts only where a word would: "a#b" is one word, while "a #b" is the word a and
    // a comment.
    if (i >= n || line[i] == '#') break;
    std::string word;
    // A quote counts only at the start of a word and has no escape. Two quotes in a row give an
    // empty word, and the closing quote ends the word even when no blank follows.
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) throw ScriptError("unclosed quote");
      word = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

void ScriptRunner::ExpectArgs(const Args& args, size_t min, size_t max, const std::string& usage) {
  if (args.size() < min || args.size() > max) throw ScriptError("expects " + usage);
}

double ScriptRunner::Number(const std::string& word, const std::string& what) {
  const char* s = word.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s, &end);
  // The whole word must be used up, so "3px" fails at the p. "inf" and "nan" parse but are not
  // finite, and "1e999" is out of range.
  if (word.empty() || end != s + word.size() || errno == ERANGE || !std::isfinite(v))
    throw ScriptError(what + " is not a number: \"" + word + "\"");
  return v;
}

int64_t ScriptRunner::Integer(const std::string& word, const std::string& what) {
  const char* s = word.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  // "1.5" stops at the point and is refused, as is a value too large for 64 bits. Base 10 is
  // fixed, so "010" is ten.
  if (word.empty() || end != s + word.size() || errno == ERANGE)
    throw ScriptError(what + " is not a whole number: \"" + word + "\"");
  return v;
}

bool ScriptRunner::Switch(const std::string& word, const char* on, const char* off) {
  // Only the script's word is lowered, so callers must pass on and off in lower case.
  std::string w = lower(word);
  if (w == on) return true;
  if (w == off) return false;
  throw ScriptError("expects " + std::string(on) + " or " + off + ", not \"" + word + "\"");
}

// On a screen 960 high, (10, 20) becomes (10, 940).
Vector2 ScriptRunner::FromTopLeft(Vector2 topLeft) { return {topLeft.x, float(Screen::height()) - topLeft.y}; }

Vector2 ScriptRunner::FromDesignPoint(Vector2 topLeft, const Camera& camera, Vector2 design, float pixelsPerUnit) {
  Vector3 c = camera.transform()->position();
  // Measures the point from the design's centre, flips y and scales to world units around the
  // camera. For a 640 × 960 design at 100 pixels per unit with the camera at the origin, (0, 0)
  // becomes (-3.2, 4.8) and (320, 480) becomes (0, 0).
  Vector3 world{c.x + (topLeft.x - design.x / 2) / pixelsPerUnit, c.y + (design.y / 2 - topLeft.y) / pixelsPerUnit, 0};
  Vector3 screen = camera.WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

Vector2 ScriptRunner::point(const Args& args, size_t i) const {
  // Reads two words from i on, so the caller must have checked the count first. A mapper replaces
  // the plain flip of y altogether.
  double x = Number(args[i], "X"), y = Number(args[i + 1], "Y");
  if (pointMapper_) return pointMapper_({float(x), float(y)});
  return FromTopLeft({float(x), float(y)});
}

// ---- running ----------------------------------------------------------------------------------

bool ScriptRunner::RunFile(const std::string& path) {
  std::string text;
  if (!ReadDiskFile(path, text)) {
    error_ = path + ": cannot read the script";
    return false;
  }
  return RunText(text, path);
}

bool ScriptRunner::RunText(const std::string& text, const std::string& source) {
  error_.clear();
  struct Line {
    int number;
    Args words;
  };
  std::vector<Line> lines;
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    // The last line needs no newline, and a final newline adds no extra line: "a\nb" and "a\nb\n"
    // both give two.
    size_t end = std::min(text.find('\n', at), text.size());
    const std::string raw = text.substr(at, end - at);
    at = end + 1;
    ++number;
    Args words;
    try {
      words = Split(raw);
    } catch (const ScriptError& e) {
      // The first word, as the error's subject.
      const size_t from = std::min(raw.find_first_not_of(" \t\n\v\f\r"), raw.size());
      // Split has thrown, so the command is cut out by hand. When no blank follows it the count
      // becomes huge and substr clips it to the end of the line.
      const std::string cmd = raw.substr(from, raw.find_first_of(" \t\n\v\f\r", from) - from);
      error_ = source + ":" + std::to_string(number) + ": " + cmd + ": " + e.what();
      return false;
    }
    if (words.empty()) continue;
    // Only the command's name is checked ahead; wrong arguments show up when the line runs. A
    // command must therefore be added before the run, not by an earlier line of the same script.
    if (!HasCommand(words[0])) {
      error_ = source + ":" + std::to_string(number) + ": " + words[0] + ": unknown command";
      return false;
    }
    lines.push_back({number, std::move(words)});
  }
  for (const Line& line : lines) {
    // Catches a runner that was already stopped before this run: no line is played and the run
    // still counts as successful.
    if (stopped()) break;
    where_ = source + ":" + std::to_string(line.number);
    try {
      runWords(line.words);
    } catch (const std::exception& e) {
      // Reads like: script:3: tap: X is not a number: "abc".
      error_ = where_ + ": " + line.words[0] + ": " + e.what();
      where_.clear();
      return false;
    }
    if (stopped()) {
      if (limitReached_) Debug::Log("script: frame limit reached at " + where_);
      break;
    }
  }
  where_.clear();
  return true;
}

void ScriptRunner::RunLine(const std::string& line) {
  Args words = Split(line);
  if (words.empty()) return;
  if (!HasCommand(words[0])) throw ScriptError(words[0] + ": unknown command");
  try {
    runWords(words);
  } catch (const std::exception& e) {
    throw ScriptError(words[0] + ": " + e.what());
  }
}

void ScriptRunner::runWords(const Args& words) {
  // Traced before the handler runs, so a command that then fails is in the trace too.
  if (traceCommands_) Trace::Write("cmd", join(words));
  Args args(words.begin() + 1, words.end());
  // Copied: a handler may replace its own command.
  Handler handler = commands_.at(words[0]);
  handler(*this, args);
  // Catches a handler that made the application quit without running a frame, which step() would
  // not have seen.
  if (Application::isQuitting()) quit_ = true;
}

bool ScriptRunner::step() {
  if (stopped()) return false;
  // Tested before the frame and against the world's total, so frames run before the script count
  // too. With a limit of 100, a script that needs no frame beyond the hundredth ends without
  // setting limitReached_.
  if (frameLimit_ >= 0 && world_.frameCount() >= frameLimit_) {
    limitReached_ = true;
    return false;
  }
  world_.Frame(HeadlessBackend::kFrameSeconds);
  if (Application::isQuitting()) {
    quit_ = true;
    Debug::Log("script: the game quit" + (where_.empty() ? std::string() : " at " + where_));
    return false;
  }
  return true;
}

void ScriptRunner::notPaused() const {
  if (backend_.paused()) throw ScriptError("the application is paused (no frames run); `pause off` first");
}

// ---- what the commands do ---------------------------------------------------------------------

void ScriptRunner::Wait(double seconds) {
  if (seconds < 0) throw ScriptError("cannot wait a negative time");
  if (backend_.paused()) {
    // In the background a phone runs no frames, but the time of day goes on.
    Clock::Advance(seconds);
    return;
  }
  // Float frame times drift a hair; a due time within a microsecond counts as reached.
  double end = world_.time() + seconds - 1e-6;
  // A wait of 0 runs no frame, since end then lies just before the present time. A quit or the
  // frame limit makes step() return false and ends the wait early.
  while (world_.time() < end && step()) {
  }
}

void ScriptRunner::Frames(int64_t n) {
  if (n < 0) throw ScriptError("cannot run a negative number of frames");
  // Zero frames are allowed while paused, as nothing has to run.
  if (n > 0) notPaused();
  for (int64_t i = 0; i < n && step(); ++i) {
  }
}

void ScriptRunner::Down(Vector2 screen) {
  // A paused application is an error, while a stopped runner just returns; the pause is tested
  // first, so it throws even after a stop.
  notPaused();
  if (stopped()) return;
  backend_.PointerDown(screen);
  step();
}

void ScriptRunner::Move(Vector2 screen) {
  notPaused();
  if (stopped()) return;
  backend_.PointerMove(screen);
  step();
}

void ScriptRunner::Up(Vector2 screen) {
  notPaused();
  if (stopped()) return;
  backend_.PointerUp(screen);
  step();
}

void ScriptRunner::Tap(Vector2 screen) {
  Down(screen);
  Up(screen);
}

void ScriptRunner::Drag(Vector2 from, Vector2 to, double seconds) {
  if (seconds < 0) throw ScriptError("cannot drag for a negative time");
  Down(from);
  // One move per frame: 0.3 s at 1/60 s gives 18 moves, 20 frames with the press and release. At
  // least one move is made, so a drag of 0 seconds still reaches its end point.
  int64_t moves = std::max<int64_t>(1, std::llround(seconds / HeadlessBackend::kFrameSeconds));
  // A drag of days must not spin on through its moves once the frame limit has stopped the run.
  for (int64_t i = 1; i <= moves && !stopped(); ++i) Move(Vector2::Lerp(from, to, float(double(i) / double(moves))));
  Up(to);
}

GameObject* ScriptRunner::FindObject(const std::string& path) const { return FindObjectIn(world_, path); }

Vector2 ScriptRunner::ObjectScreenPoint(const std::string& path) const { return ObjectScreenPointIn(world_, path); }

GameObject* ScriptRunner::FindObjectIn(World& world, const std::string& path) {
  std::string p = path;
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  if (p.empty()) throw ScriptError("empty object path");
  size_t slash = p.find('/');
  std::string rootName = p.substr(0, slash);
  // A path with no slash, or with nothing after it, means the root itself.
  std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
  GameObject* inactive = nullptr;
  // Several roots may share a name; the first whose path resolves to an active object wins.
  for (GameObject* root : world.roots()) {
    if (root->name() != rootName || root->IsDestroyPending()) continue;
    Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
    if (!t || t->gameObject()->IsDestroyPending()) continue;
    if (t->gameObject()->activeInHierarchy()) return t->gameObject();
    // Remembered only to tell "is inactive" from "no object" once no root has given an active
    // match.
    if (!inactive) inactive = t->gameObject();
  }
  if (inactive) throw ScriptError(path + " is inactive");
  throw ScriptError("no object " + path);
}

Vector2 ScriptRunner::ObjectScreenPointIn(World& world, const std::string& path) {
  GameObject* go = FindObjectIn(world, path);
  Vector3 centre = go->transform()->position();
  Camera* camera = nullptr;
  if (Canvas* canvas = go->GetComponentInParent<Canvas>()) {
    Canvas* root = canvas->rootCanvas() ? canvas->rootCanvas() : canvas;
    // The layout follows the camera in LateUpdate; an object made since then still gets the right point.
    root->UpdateLayout();
    camera = root->camera();
  }
  // Covers objects outside a canvas and canvases that have no camera of their own.
  if (!camera) camera = Camera::main();
  if (!camera) throw ScriptError("no camera sees " + path);
  if (RectTransform* rt = go->rectTransform()) {
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // The middle of two opposite corners is the rectangle's centre, which differs from position()
    // when the pivot is off centre.
    centre = (corners[0] + corners[2]) / 2;
  }
  Vector3 screen = camera->WorldToScreenPoint(centre);
  Vector2 p{screen.x, screen.y};
  // The edges count as on screen: x = 0 and x = width both pass.
  if (p.x < 0 || p.y < 0 || p.x > float(Screen::width()) || p.y > float(Screen::height()))
    throw ScriptError(path + " is off screen at " + formatPoint(p));
  return p;
}

void ScriptRunner::TapObject(const std::string& path) { Tap(ObjectScreenPoint(path)); }

void ScriptRunner::DragObject(const std::string& path, const std::string& toPath, double seconds) {
  // Both points are found before the pointer goes down, so a missing target fails without leaving
  // a press behind. A target that moves during the drag is not followed.
  Vector2 from = ObjectScreenPoint(path);
  Drag(from, ObjectScreenPoint(toPath), seconds);
}

void ScriptRunner::DragObject(const std::string& path, Vector2 to, double seconds) {
  Drag(ObjectScreenPoint(path), to, seconds);
}

void ScriptRunner::screenshot(const std::string& file) {
  std::filesystem::path target(file);
  if (target.is_relative() && !shotsDir_.empty()) target = std::filesystem::path(shotsDir_) / target;
  std::error_code ec;
  // A failure to make the folder is not reported here; ec only keeps the call from throwing, and
  // the screenshot's own result decides.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string why;
  if (!backend_.Screenshot(world_, target.string(), &why)) {
    if (why.empty()) why = "cannot write " + target.string();
    // Logged rather than thrown, because an exception would fail the line and end the script.
    Debug::LogError((where_.empty() ? "" : where_ + ": ") + "screenshot: " + why);
  }
}

void ScriptRunner::addBuiltins() {
  // Fills the map directly, without AddCommand's check of the name. Handlers get the runner as an
  // argument and capture nothing.
  auto& c = commands_;
  c["wait"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 1, 1, "SECONDS");
    r.Wait(Number(a[0], "SECONDS"));
  };
  c["frames"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 1, 1, "N");
    r.Frames(Integer(a[0], "N"));
  };
  c["down"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 2, 2, "X Y");
    r.Down(r.point(a, 0));
  };
  c["move"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 2, 2, "X Y");
    r.Move(r.point(a, 0));
  };
  c["up"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 2, 2, "X Y");
    r.Up(r.point(a, 0));
  };
  c["tap"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 2, 2, "X Y");
    r.Tap(r.point(a, 0));
  };
  c["drag"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 4, 5, "X1 Y1 X2 Y2 [SECONDS]");
    // All numbers are parsed before Drag begins, so a bad one fails the line with no pointer
    // change made.
    Vector2 from = r.point(a, 0), to = r.point(a, 2);
    r.Drag(from, to, a.size() == 5 ? Number(a[4], "SECONDS") : kDefaultDragSeconds);
  };
  c["tap-object"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 1, 1, "PATH");
    r.TapObject(a[0]);
  };
  c["drag-object"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 2, 4, "PATH TO-PATH [SECONDS] or PATH X Y [SECONDS]");
    // Two numbers after the path are a point; anything else is an object path.
    auto isNumber = [](const std::string& w) {
      try {
        Number(w, "");
        return true;
      } catch (const ScriptError&) {
        return false;
      }
    };
    // "A 10 20" drags to a point, and "A B 0.5" to object B in half a second. With only two words
    // the second is a path, even if it looks like a number.
    if (a.size() >= 3 && isNumber(a[1]) && isNumber(a[2])) {
      r.DragObject(a[0], r.point(a, 1), a.size() == 4 ? Number(a[3], "SECONDS") : kDefaultDragSeconds);
    } else {
      // Four words fit only the form with a point, so reaching here means X or Y was not a number.
      if (a.size() == 4) throw ScriptError("expects PATH TO-PATH [SECONDS] or PATH X Y [SECONDS]");
      r.DragObject(a[0], a[1], a.size() == 3 ? Number(a[2], "SECONDS") : kDefaultDragSeconds);
    }
  };
  c["key"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 1, 1, "a key name (escape, back, home, menu, f1..f12, space, return)");
    std::string name = lower(a[0]);
    for (const KeyName& k : kKeys)
      if (name == k.name) {
        // Tested after the name has matched, so an unknown key is reported as such even while
        // paused.
        r.notPaused();
        if (r.stopped()) return;
        r.backend_.PressKey(k.key);
        r.step();
        return;
      }
    throw ScriptError("unknown key \"" + a[0] + "\"");
  };
  c["focus"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 1, 1, "lost or gained");
    bool gained = Switch(a[0], "gained", "lost");
    r.notPaused();
    if (r.stopped()) return;
    r.backend_.SetFocus(gained);
    r.step();
  };
  c["pause"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 1, 1, "on or off");
    bool on = Switch(a[0]);
    // Compares with the backend's state instead of calling notPaused(), which would make it
    // impossible to resume. Asking for the state already in force is an error.
    if (on == r.backend_.paused()) throw ScriptError(on ? "already paused" : "not paused");
    if (r.stopped()) return;
    // The frame that carries the notice runs in either direction; frames stop after it when paused.
    r.backend_.SetPause(on);
    r.step();
  };
  c["network"] = [](ScriptRunner&, const Args& a) {
    ExpectArgs(a, 1, 1, "on or off");
    // Takes effect at once and runs no frame, so it also works while paused.
    Application::SetInternetReachability(Switch(a[0]) ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                      : NetworkReachability::NotReachable);
  };
  c["screenshot"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 1, 1, "FILE");
    r.screenshot(a[0]);
  };
  c["quit"] = [](ScriptRunner& r, const Args& a) {
    ExpectArgs(a, 0, 0, "no arguments");
    Application::Quit();
    // Set here as well, so stopped() holds as soon as the handler returns.
    r.quit_ = true;
  };
}

}  // namespace engine
