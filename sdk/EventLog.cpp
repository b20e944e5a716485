// A local event log, written with nlohmann-json so every text is escaped properly.
#include "sdk/EventLog.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/FileIo.h"

namespace sdk {

// Turns each report into one line of JSON and appends it to a file of bounded size. This overload
// stamps the engine clock's time and passes on to the other, which builds the line, takes the lock
// and writes. The size is read from disk once and then counted along; when it passes the bound,
// trim drops the oldest lines. File errors end in a single warning and are not passed to the
// caller.
void EventLog::Append(const std::string& kind, const std::string& id, const std::string& mapJson) {
  const auto now = engine::Clock::Now();
  Append(kind, id, mapJson, std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

void EventLog::Append(const std::string& kind, const std::string& id, const std::string& mapJson, int64_t unixMillis) {
  nlohmann::ordered_json line;
  line["time"] = unixMillis;
  line["kind"] = kind;
  line["id"] = id;
  // With exceptions off, bad JSON comes back as a discarded value, replaced by {} below so that
  // the event itself is still logged.
  line["map"] = nlohmann::ordered_json::parse(mapJson, nullptr, false);
  if (line["map"].is_discarded()) line["map"] = nlohmann::ordered_json::object();
  // Indent -1 keeps the record on one line and newlines inside texts are escaped, which trim
  // relies on to find line starts. `replace` swaps invalid UTF-8 for a replacement character,
  // where the default would throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  // Only the first line asks the disk; a file that does not exist yet counts as 0.
  if (size_ < 0) {
    const auto now = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : static_cast<long long>(now);
  }
  if (!engine::WriteDiskFile(path_, text, /*append=*/true)) {
    if (!warned_) engine::Debug::LogWarning("event log: cannot append to " + path_);
    warned_ = true;
    return;
  }
  size_ += static_cast<long long>(text.size());
  if (static_cast<size_t>(size_) > maxBytes_) trim();
  engine::Application::StorageWritten();
}

// Runs with mutex_ already held by Append and must not lock it again.
void EventLog::trim() {
  std::string all;
  if (!engine::ReadDiskFile(path_, all)) all.clear();
  // The newest whole lines that fit in three quarters of the bound.
  size_t from = all.size() > maxBytes_ * 3 / 4 ? all.size() - maxBytes_ * 3 / 4 : 0;
  if (from > 0) {
    // Searching from the byte before `from` keeps a line that starts exactly there. With
    // "aa\nbb\ncc\n" and a bound of 8, `from` is 3, the newline at 2 is found and "bb\ncc\n"
    // stays.
    const size_t lineStart = all.find('\n', from - 1);
    from = lineStart == std::string::npos ? all.size() : lineStart + 1;
  }
  // Written aside and renamed over: a kill meanwhile leaves the whole old file.
  const std::string aside = path_ + ".trim";
  std::error_code ec;
  if (!engine::WriteDiskFile(aside, std::string_view(all).substr(from))) ec = std::make_error_code(std::errc::io_error);
  if (!ec) std::filesystem::rename(aside, path_, ec);
  // size_ stays above the bound on failure, so the next Append tries again.
  if (ec) {
    std::filesystem::remove(aside, ec);
    if (!warned_) engine::Debug::LogWarning("event log: cannot shorten " + path_);
    warned_ = true;
    return;
  }
  size_ = static_cast<long long>(all.size() - from);
}

void EventLog::Delete() {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  size_ = 0;
  std::filesystem::remove(path_, ec);
  if (ec) engine::Debug::LogWarning("event log: cannot delete " + path_ + ": " + ec.message());
}

}  // namespace sdk
