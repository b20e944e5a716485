// The install's device id, made once from the system's random source and kept in a file.
#include "sdk/DeviceId.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>

#include "engine/Application.h"
#include "engine/FileIo.h"

namespace sdk {

namespace {
// Hands out one id per data directory, reading it from a file and making a new one when that file
// is absent or malformed. Get checks the stored text with IsWellFormed before trusting it, and
// otherwise writes makeId's result to a temporary file and renames it into place. Forget removes
// the file, so a later Get starts over. This mutex is held through each of the two, so threads
// asking at once cannot each make an id.
std::mutex idMutex;

// 32 digits of 4 bits each give 128 random bits.
std::string makeId() {
  std::random_device rd;
  static constexpr char hex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  return id;
}
}  // namespace

bool DeviceId::IsWellFormed(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string DeviceId::Get(const std::string& dataDir) {
  std::lock_guard lock(idMutex);
  const std::filesystem::path file = std::filesystem::path(dataDir) / "device_id";
  if (std::string text; engine::ReadDiskFile(file.string(), text)) {
    // Takes the first line without its newline, or the whole text when there is none. A line
    // ending in "\r\n" leaves 33 characters, which fails the check and leads to a new id.
    std::string id = text.substr(0, text.find('\n'));
    if (IsWellFormed(id)) return id;
  }
  std::string id = makeId();
  std::error_code ec;
  // The error is not looked at here: if the directory is missing, the write below fails and warns.
  std::filesystem::create_directories(dataDir, ec);
  const std::filesystem::path tmp = file.string() + ".tmp";
  if (!engine::WriteDiskFile(tmp.string(), id + "\n")) {
    engine::Debug::LogWarning("device id: cannot write " + tmp.string() + "; the id lasts for this run only");
    return id;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) engine::Debug::LogWarning("device id: cannot rename " + tmp.string() + ": " + ec.message());
  engine::Application::StorageWritten();
  return id;
}

void DeviceId::Forget(const std::string& dataDir) {
  std::lock_guard lock(idMutex);
  std::error_code ec;
  // A file that is already gone is no error, so forgetting twice gives no warning.
  std::filesystem::remove(std::filesystem::path(dataDir) / "device_id", ec);
  if (ec) engine::Debug::LogWarning("device id: cannot delete it in " + dataDir + ": " + ec.message());
}

}  // namespace sdk
