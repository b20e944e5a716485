// The shipped levels as files: their count, names and a whole-file reader, for the tests that play them.
#pragma once
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/LevelName.h"
#include "engine/Value.h"

namespace velmora::test {

/// The whole file as bytes; empty when it cannot be read (the caller's check then fails on content).
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Levels in the rotation: the entries of resources/levels.json, which tools/make_catalogue.py makes
/// from tools/catalogue/ together with the game scene's maxLevel. 0 when the catalogue cannot be read
/// (ContentTest then says why).
inline int LevelCount() {
  static const int count = [] {
    const std::filesystem::path path = std::filesystem::path(VELMORA_SOURCE_DIR) / "resources" / "levels.json";
    try {
      const engine::Value catalogue = engine::ParseJson(ReadText(path), path.string());
      const engine::Value* levels = catalogue.isObject() ? catalogue.find("levels") : nullptr;
      return levels && levels->isArray() ? int(levels->size()) : 0;
    } catch (const std::exception&) {
      return 0;
    }
  }();
  return count;
}

/// "Level00007" for 7: the template, solution and catalogue name of a level, as the game names it.
using Velmora::LevelName;

}  // namespace velmora::test
