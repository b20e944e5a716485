// Holds the on/off switch of the on-screen log panel and passes it on.
#include "framework/LogOutToViewManager.h"

namespace Velmora {

void LogOutToViewManager::SetIsOutLogUI(bool value) {
  isOutLogUI = value;
  if (logOut) logOut->SetIsOutLogUI(value);
}

void LogOutToViewManager::Start() {
  if (!logOut) return;
  logOut->SetIsOutLogUI(isOutLogUI);
  logOut->D("out log ...");
}

}  // namespace Velmora

VELMORA_REGISTER(LogOutToViewManager) {
  registry.Add<Velmora::LogOutToViewManager>("LogOutToViewManager")
      .Field("isOutLogUI", &Velmora::LogOutToViewManager::isOutLogUI)
      .Field("logOut", &Velmora::LogOutToViewManager::logOut);
}
