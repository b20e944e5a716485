// The main screen: level label, tinted background and the container of the level being played.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine.h"

namespace Velmora {

class DataManager;

/// On the scene object "UIGameMain" (the main screen's root canvas), which survives scene loads.
/// Scene-settable: "btnReplay", "btnSet" (Buttons; wired, no behaviour here), "goGameMainScene" (the
/// transform the level loader puts the level under), "txtLevel" (Text), "imtLevelBG" (Image).
/// Template-callable: "passLevel", "ResetAllDataAndState".
class UIGameMain : public engine::Component {
 public:
  DataManager* dmg = nullptr;
  engine::Ref<engine::Button> btnReplay;
  engine::Ref<engine::Button> btnSet;
  engine::Ref<engine::Transform> goGameMainScene;
  engine::Ref<engine::Text> txtLevel;
  engine::Ref<engine::Image> imtLevelBG;

  /// Takes the progress store.
  void Awake() override;
  /// Keeps its object across scene loads; label and tint for the current level.
  void Start() override;

  /// Destroys the first child of goGameMainScene (the finished level) at the end of the frame; with
  /// no child nothing happens. Called by the game manager when it shows the pass view.
  void passLevel();
  /// Tint and label again for the current level; called by the next-level button after it advanced
  /// the level.
  void ResetAllDataAndState();

  /// "关卡 " + number, the number in plain decimal (the unwrapped CurrentLevel + 1).
  static std::string LevelLabel(int32_t number);

 private:
  void showLabel();
  void showTint();
};

}  // namespace Velmora
