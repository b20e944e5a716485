// A local event log: one JSON object per line (time, kind, id, map) appended to a file.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

namespace sdk {

/// Each line reads {"time":1767261600123,"kind":"event","id":"level","map":{"0001":"enter"}}: the
/// time is the engine clock's Unix time in milliseconds (virtual in headless runs). Thread-safe.
class EventLog {
 public:
  explicit EventLog(std::string path) : path_(std::move(path)) {}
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
  bool warned_ = false;
};

}  // namespace sdk
