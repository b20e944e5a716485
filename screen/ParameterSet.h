// The game's developer settings in the main scene: debug log, debug view, levels in the rotation,
// start level.
#pragma once
#include <cstdint>

#include "platform/engine.h"

namespace Velmora {

class DataManager;
class LogOutToViewManager;
class SoundManager;
class UIGameMain;

/// Scene-settable: "isUpdateParameter" (not read), "isDebug" (log output and the store's debug flag),
/// "isDebugView" (the on-screen log), "maxLevel" (levels in the rotation, written into the store at
/// start), "currentLevel" (one-based start level forced at start when positive, in memory only),
/// "uiGameMain" (not used). Sits before the main screen and the level loader in the scene, so that
/// they start with its values.
class ParameterSet : public engine::Component {
 public:
  bool isUpdateParameter = true;
  bool isDebug = false;
  bool isDebugView = false;
  DataManager* dmg = nullptr;
  engine::Ref<SoundManager> smg;
  engine::Ref<LogOutToViewManager> logOut;
  int32_t maxLevel = 2;
  int32_t currentLevel = -1;
  engine::Ref<UIGameMain> uiGameMain;

  /// Debug flags into the store and the log; the sound manager and log overlay made if needed.
  void Awake() override;
  /// The overlay switch, maxLevel into the store, and the forced start level.
  void Start() override;
};

}  // namespace Velmora
