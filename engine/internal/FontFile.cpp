// Font files kept in memory: FreeType reading a face through a file stream seeks and reads for every
// table and glyph (tens of thousands of calls for a CJK font).
#include "engine/internal/FontFile.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/Resources.h"

namespace engine {

std::shared_ptr<const std::vector<char>> FontFileBytes(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const std::vector<char>>> files;
  // Kept under the file's size and time as well, so a font replaced at the same path is read again.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto time = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
  // The clock's count may be wider than long long (libc++ counts file times in 128 bits).
  const std::string key = path + '\n' + std::to_string(ec ? 0ULL : (unsigned long long)size) + ' ' +
                          std::to_string(ec ? 0LL : (long long)time);
  std::lock_guard lock(mutex);
  auto& kept = files[key];
  if (kept) return kept;
  // In one read: copying a CJK font (5 MB) byte by byte through stream iterators took longer than
  // everything else the first draw does on the main thread.
  // Through the one content reader, so a font packed in an APK's assets reads too.
  auto bytes = std::make_shared<std::vector<char>>();
  if (!Resources::ReadFile(path, *bytes)) bytes->clear();
  // A file that could not be read is tried again next time (it may appear later).
  if (bytes->empty()) files.erase(key);
  else kept = bytes;
  return bytes;
}

}  // namespace engine
