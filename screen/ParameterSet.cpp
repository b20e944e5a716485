// Applying the developer settings.
#include "screen/ParameterSet.h"

#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/LogOutToViewManager.h"
#include "screen/SoundManager.h"
#include "screen/UIGameMain.h"

namespace Velmora {

// Copies the scene's developer settings into the shared data store and the log in two phases.
// Awake sets the debug flags and fetches the store and overlay that Start relies on; Start then
// writes the level settings.
void ParameterSet::Awake() {
  dmg = DataManager::Instance();
  dmg->isDebugView = isDebugView;
  dmg->isDebug = isDebug;
  smg = SoundManager::Instance();
  logOut = LogOutToViewManager::Instance();
  Log::SetIsEnableLogOut(isDebug);
}

void ParameterSet::Start() {
  if (logOut) logOut->SetIsOutLogUI(isDebugView);
  dmg->maxLevel = maxLevel;
  // The store counts from zero, so a setting of 3 selects 2; 0 and the default -1 keep the store's
  // level.
  if (currentLevel > 0) dmg->SetCurrentLevel(currentLevel - 1);
}

VELMORA_REGISTER(ParameterSet) {
  registry.Add<ParameterSet>("ParameterSet")
      .Field("isUpdateParameter", &ParameterSet::isUpdateParameter)
      .Field("isDebug", &ParameterSet::isDebug)
      .Field("isDebugView", &ParameterSet::isDebugView)
      .Field("maxLevel", &ParameterSet::maxLevel)
      .Field("currentLevel", &ParameterSet::currentLevel)
      .Field("uiGameMain", &ParameterSet::uiGameMain);
}

}  // namespace Velmora
