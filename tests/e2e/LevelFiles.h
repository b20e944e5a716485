// The shipped levels as files: their count, names and a whole-file reader, for the end-to-end tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmora::test {

/// Levels shipped under resources/Levels.
inline constexpr int kLevelCount = 30;

/// "Level00007" for 7: the template, solution and catalogue name of a level.
inline std::string LevelName(int number) {
  std::string digits = std::to_string(number);
  return "Level" + std::string(5 - digits.size(), '0') + digits;
}

/// The whole file as bytes; empty when it cannot be read (the caller's check then fails on content).
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace velmora::test
