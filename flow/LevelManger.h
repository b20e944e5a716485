// The level loader: turns the saved level index into a level instance in the game scene, fills the
// level's texts from the catalogue, places the answer copy in the tip panel and records first entries.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class DataManager;
class UIGameMain;

/// On the scene object "LevelManager". Scene-settable: "gameMainScene" (object the level instance goes
/// under), "txtAnswer", "txtTips", "txtNote" (Text components; the answer copy is placed under
/// txtTips's object), "levelPathFornt" ("Levels/"), "nameImageFornt" ("Level"), "uiGameMain" (the main
/// screen whose label and tint follow the level; looked up as "UIGameMain" when not wired).
/// Template-callable: "loadNextLevel", "GoToNextLevel".
/// The one place that moves the player on (GoToNextLevel, MoveOn). Which level is played is the progress
/// store's answer (DataManager::LevelIndex, LevelNumber), its name LevelName's.
class LevelManger : public engine::Component {
 public:
  DataManager* dmg = nullptr;
  engine::Ref<engine::GameObject> gameMainScene;
  /// The instance made by the last load.
  engine::Ref<engine::GameObject> currentLevelScene;
  engine::Ref<engine::Text> txtAnswer;
  engine::Ref<engine::Text> txtTips;
  engine::Ref<engine::Text> txtNote;
  std::string levelPathFornt = "Levels/";
  std::string nameImageFornt = "Level";
  engine::Ref<UIGameMain> uiGameMain;

  void Awake() override;
  /// Finds the main screen, schedules the first loadNextLevel 0.2 s later and subscribes to
  /// GameMainControlComplete.
  void Start() override;

  /// Loads the level of the current index (DataManager::LevelIndex). Called 0.2 s after start, then by the next-level button after it stored the new index; the
  /// previous instance must already be gone (the main screen removes it with the pass view). A missing
  /// or broken template is an error line naming the path, and the load stops there (texts keep their
  /// values). Without a catalogue entry for the index (no catalogue, a broken one, a short one) the
  /// level still loads, with empty texts; the fault is one error line per catalogue (see
  /// DataManager::LevelInfoAt), never one per load.
  void loadNextLevel();
  /// Moves the player on: MoveOn, then the level loaded. The next-level button calls it after its report.
  void GoToNextLevel();
  /// The next level index stored (DataManager::SetPlayerCurrentLevel; at the highest index the player
  /// stays there) and the main screen's label and tint for it, without a load: what a start that goes
  /// on after a pass whose press never came needs before its first load (GameManager::resumeAfterPass).
  void MoveOn();
  /// Writes the current level's answer, tip and note texts again from the catalogue (after a language
  /// switch); a level showing its solved copy instead of a tip text keeps it.
  void RefreshTexts();
  /// GameMainControlComplete: removes the answer copy (first child of txtTips) at the end of the frame.
  void OnMsgControlComplete();

  /// The five-digit form: 7 → "00007", 123 → "00123"; 10000 and above as they are (FiveDigitNumber).
  static std::string level2string(int level);
  /// levelPathFornt + nameImageFornt + level2string(number).
  std::string LevelPath(int number) const;

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
