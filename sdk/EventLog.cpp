// A local event log, written with nlohmann-json so every text is escaped properly.
#include "sdk/EventLog.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Application.h"

namespace sdk {

void EventLog::Append(const std::string& kind, const std::string& id, const std::string& mapJson) {
  const auto now = engine::Clock::Now();
  Append(kind, id, mapJson, std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

void EventLog::Append(const std::string& kind, const std::string& id, const std::string& mapJson, int64_t unixMillis) {
  nlohmann::ordered_json line;
  line["time"] = unixMillis;
  line["kind"] = kind;
  line["id"] = id;
  line["map"] = nlohmann::ordered_json::parse(mapJson, nullptr, false);
  if (line["map"].is_discarded()) line["map"] = nlohmann::ordered_json::object();
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  out << text;
  if (!out.flush() && !warned_) {
    warned_ = true;
    engine::Debug::LogWarning("event log: cannot append to " + path_);
  }
  engine::Application::StorageWritten();
}

void EventLog::Delete() {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  if (ec) engine::Debug::LogWarning("event log: cannot delete " + path_ + ": " + ec.message());
}

}  // namespace sdk
