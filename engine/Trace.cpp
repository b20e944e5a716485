// The run trace: a file and a hook, both written under one lock, stamped with the world's game time.
#include "engine/Trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/World.h"

namespace engine {

namespace {

// Writes trace lines to a file, a hook or both. Open and SetHook change the targets under the
// mutex and then refresh `on`, which Write and enabled() read without locking. Write formats the
// line first, then holds the mutex while it writes the file.
struct TraceState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::function<void(const std::string&)> hook;
  std::atomic<bool> on{false};
  std::atomic<double> lastTime{0};
};

TraceState& state() {
  static TraceState s;
  return s;
}

// Call with the mutex held: it reads `file` and `hook`.
void updateOn(TraceState& s) { s.on = s.file != nullptr || bool(s.hook); }

double stamp() {
  TraceState& s = state();
  // The world is asked on the main thread only; other threads take the time last stored.
  if (MainThread::IsMainThread()) {
    if (World* w = World::CurrentOrNull()) s.lastTime = w->time();
  }
  return s.lastTime;
}

}  // namespace

bool Trace::Open(const std::string& path, std::string* error) {
  TraceState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (!path.empty()) {
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file && error) *error = "cannot open the trace file " + path;
  }
  // Runs after a failed open as well: the old file is already closed, and a hook that is set keeps
  // `on` true.
  updateOn(s);
  return path.empty() || s.file != nullptr;
}

void Trace::Close() { Open(""); }

std::string Trace::Format(double seconds, const std::string& kind, const std::string& text) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", seconds);
  std::string line = std::string(time) + " " + kind + " " + text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

void Trace::Write(const std::string& kind, const std::string& text) {
  TraceState& s = state();
  if (!s.on) return;
  std::string line = Format(stamp(), kind, text);
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lock(s.mutex);
    if (s.file) {
      std::fputs(line.c_str(), s.file);
      std::fputc('\n', s.file);
      std::fflush(s.file);
    }
    // Copied so that SetHook on another thread can replace the hook while this one still runs.
    hook = s.hook;
  }
  if (hook) hook(line);
}

bool Trace::enabled() { return state().on; }

void Trace::SetHook(std::function<void(const std::string& line)> hook) {
  TraceState& s = state();
  std::lock_guard lock(s.mutex);
  s.hook = std::move(hook);
  updateOn(s);
}

void Trace::SetTime(double seconds) { state().lastTime = seconds; }

}  // namespace engine
