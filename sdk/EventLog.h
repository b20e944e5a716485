// A local event log: one JSON object per line (time, kind, id, map) appended to a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace sdk {

/// Each line reads {"time":1767261600123,"kind":"event","id":"level","map":{"0001":"enter"}}: the
/// time is the engine clock's Unix time in milliseconds (virtual in headless runs). The file is kept
/// to `maxBytes`: past it, the oldest lines go, down to three quarters of it (so it is not rewritten
/// at every line). Thread-safe.
class EventLog {
 public:
  /// About 600 levels of play of either stand-in (some 420 bytes a level).
  static constexpr size_t kMaxBytes = 256 * 1024;

  explicit EventLog(std::string path, size_t maxBytes = kMaxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}
  /// `mapJson` is a JSON object text. A file that cannot be opened costs one warning on the debug
  /// console (then silence): a report can never fail from the game's point of view.
  void Append(const std::string& kind, const std::string& id, const std::string& mapJson);
  /// The same for a line that happened at `unixMillis` rather than now.
  void Append(const std::string& kind, const std::string& id, const std::string& mapJson, int64_t unixMillis);
  const std::string& path() const { return path_; }
  /// Deletes the file; later lines start a new one.
  void Delete();

 private:
  std::mutex mutex_;
  std::string path_;
  size_t maxBytes_;
  // The file's size as far as this log knows; unknown (-1) until the first line.
  long long size_ = -1;
  bool warned_ = false;
  void trim();
};

}  // namespace sdk
