// A content root whose files come later in a pack, as on the page.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace velmora::test {

/// Writes `root`/Packs.json naming one pack at `url` that holds `files` (paths under `from`), and
/// returns the pack's bytes, the files one after another, for ContentPacks::Arrived.
inline std::string WriteOnePackList(const std::filesystem::path& root, const std::string& url,
                                    const std::filesystem::path& from, const std::vector<std::string>& files) {
  std::string listed, pack;
  for (const std::string& f : files) {
    const std::string bytes = ReadFile(from / f);
    listed += std::string(listed.empty() ? "" : ", ") + R"({"path": ")" + f + R"(", "size": )" +
              std::to_string(bytes.size()) + "}";
    pack += bytes;
  }
  uint64_t h = 0xcbf29ce484222325ull;  // the list's hash: FNV-1a over the pack's bytes
  for (unsigned char b : pack) h = (h ^ b) * 0x100000001b3ull;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
  WriteFile(root / "Packs.json", R"({"packs": [{"url": ")" + url + R"(", "bytes": )" + std::to_string(pack.size()) +
                                     R"(, "hash": ")" + hash + R"(", "files": [)" + listed + "]}]}");
  return pack;
}

}  // namespace velmora::test
