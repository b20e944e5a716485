// Whole-file reads and writes of files on disk.
#include "engine/FileIo.h"

#include <cstdio>

namespace engine {

bool ReadDiskFile(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char piece[16384];
  for (size_t n; (n = std::fread(piece, 1, sizeof piece, f)) > 0;) out.append(piece, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteDiskFile(const std::string& path, std::string_view bytes, bool append) {
  std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close flushes: a full disk shows here.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace engine
