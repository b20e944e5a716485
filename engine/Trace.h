// The run trace (`--trace FILE`): one line per broadcast message, outside-service call and script
// command, stamped with the world's game time, so a headless run's effect can be read back.
#pragma once
#include <functional>
#include <string>

namespace engine {

/// Lines read "12.350 msg GameMainControlComplete": game time in seconds with three decimals, the
/// kind ("msg", "sdk", "cmd", ...), the text. Thread-safe: SDK threads may write; their lines carry
/// the time of the frame the main thread is in. Writing with neither file nor hook is a cheap no-op.
class Trace {
 public:
  /// Starts writing to `path` (truncated). False, with `error` set to a line naming the file, when it
  /// cannot be opened; the trace then stays off. An empty path closes the file.
  static bool Open(const std::string& path, std::string* error = nullptr);
  static void Close();
  /// `kind` is one word; `text` should hold no newline (one is replaced by a space so a line stays a
  /// line). Each line is flushed when written: a killed run keeps every whole line.
  static void Write(const std::string& kind, const std::string& text);
  /// True when a file or a hook listens; callers may skip building costly texts otherwise.
  static bool enabled();
  /// Every line (without the newline) also goes to the hook; nullptr removes it. The hook is called
  /// outside the trace's lock and may itself write to the trace.
  static void SetHook(std::function<void(const std::string& line)> hook);
  /// The stamp for lines written off the main thread; the main thread keeps it current on each write.
  static void SetTime(double seconds);
  /// "12.350 msg text" for `seconds`, `kind`, `text`.
  static std::string Format(double seconds, const std::string& kind, const std::string& text);
};

}  // namespace engine
