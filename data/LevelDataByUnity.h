// The level catalogue as read from "levels.json": entry i belongs to the level of index i.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "data/LevelInfo.h"

namespace Velmora {

/// Raised for a catalogue text that is not JSON or not of the catalogue's shape; the message names the
/// source and the place ("levels.json:3:14: …", "levels.json: levels[4].color.r: expected a whole number").
struct LevelCatalogueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LevelDataByUnity {
  /// Free text; the game does not read it.
  std::string note;
  std::vector<LevelInfo> levels;

  /// Fills a new record from JSON text by field name (exact case): keys the record does not have are
  /// ignored, a missing (or null) key keeps the constructed value. A value of the wrong kind (a text
  /// where a number belongs, a fraction for an int, an int out of range) throws LevelCatalogueError, as
  /// does text that does not parse; `source` names the text in the message.
  static LevelDataByUnity FromJson(const std::string& text, const std::string& source);
};

}  // namespace Velmora
