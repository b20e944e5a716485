// The shipped levels as files: their count, names and a whole-file reader, for the tests that play them.
#pragma once
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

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

/// A resources root of links: everything of resources/ but the levels and the catalogue, which are the
/// two levels of tests/e2e/fixtures (a star to tap; two balloons to tap), so that a test of the game's
/// flow does not change when the real levels do. Removed with the object.
struct FixtureResources {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("velmora-fixture-res-" + std::to_string(::getpid()));
  FixtureResources() {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(VELMORA_SOURCE_DIR);
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& entry : fs::directory_iterator(source / "resources")) {
      const std::string name = entry.path().filename().string();
      if (name == "Levels" || name == "levels.json") continue;
      fs::create_symlink(entry.path(), root / name);
    }
    fs::create_directory_symlink(source / "tests/e2e/fixtures/Levels", root / "Levels");
    fs::create_symlink(source / "tests/e2e/fixtures/levels.json", root / "levels.json");
  }
  ~FixtureResources() { std::filesystem::remove_all(root); }
};

}  // namespace velmora::test
