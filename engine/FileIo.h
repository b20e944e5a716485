// Whole-file reads and writes of files on disk (the data folder, caches, unpacked content), on stdio.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// Not the C++ file streams: any stream brings libc++'s whole locale library (money, time and wide
// character facets) into the page's module, about 22 KB gzip, for these few plain files.

/// Reads the whole file at `path` into `out`; false when it cannot be opened or read (errno says why).
bool ReadDiskFile(const std::string& path, std::string& out);
/// Writes `bytes` as the file at `path`, replacing what it held, or after its end with `append`; false
/// when it cannot be opened, written or closed (errno says why).
bool WriteDiskFile(const std::string& path, std::string_view bytes, bool append = false);

}  // namespace engine
