// Copies the packaged level catalogue to the data directory, reads it back and hands it to the store.
#pragma once
#include <string>

#include "data/DataManager.h"
#include "platform/engine.h"

namespace Velmora {

/// Placed in the game scene; does its work when created, before any component of the scene starts.
/// A missing resource, an unwritable or unreadable copy, or a text that is not a catalogue is reported
/// with one error line naming the file and the fault; the store is then left without a catalogue and
/// DataManager::LevelInfoAt serves blank entries, so the game goes on.
class ReadLevelData : public engine::Component {
 public:
  DataManager* dmg = nullptr;

  /// The copy step ("levels" → "<data dir>/levels.json"), then readDataByUnity(). The catalogue is the
  /// Chinese one; for another language its translation "levels_<language>" is put over it.
  void Awake() override;
  /// Reads and parses "<data dir>/levels.json" into `dmg->levelDataByUnity`.
  void readDataByUnity();

  /// Reads the catalogue again for the language in use (after a language switch).
  void Reload();

  /// "<persistent data dir>/levels.json".
  static std::string CataloguePath();
  /// Puts the texts of a translated catalogue ("levels_en": per level only the keys translated) over
  /// `catalogue`. A translated entry belongs to the level its "lv" names, wherever it stands in the list.
  /// A level without an entry stays Chinese with one warning naming it ("levels_en: Level00007"); a
  /// text an entry lacks stays Chinese with one warning naming its key ("levels_en: Level00007 tips"); an
  /// empty Chinese text needs no translation. An entry without a level number, for a level the catalogue
  /// does not have, or for a level that already has one is ignored with a warning. A translation that does
  /// not parse is one error line, and the catalogue stays Chinese.
  static void ApplyTranslation(LevelDataByUnity& catalogue, const std::string& text, const std::string& source,
                               const std::string& name);

 private:
  /// Parses `text` (named `source` in errors) and installs it in the store, or reports why not.
  void adopt(const std::string& text, const std::string& source);
};

}  // namespace Velmora
