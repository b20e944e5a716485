// Writing fixture files in tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora::test {

/// Writes `bytes` to `path` as they are, making its folders first.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace velmora::test
