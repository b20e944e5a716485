// Holds the on/off switch of the on-screen log panel and passes it on.
#pragma once
#include "framework/LogToView.h"
#include "framework/SingletonMonoBehaviour.h"

namespace Velmora {

/// The parameter component sets the switch from its debug-view setting, so release runs show no panel.
class LogOutToViewManager : public SingletonMonoBehaviour<LogOutToViewManager> {
 public:
  bool IsOutLogUI() const { return isOutLogUI; }
  /// Stores the switch and passes it to the panel when one is wired.
  void SetIsOutLogUI(bool value);

  /// Passes the switch to the panel and writes "out log ..." on it.
  void Start() override;

  bool isOutLogUI = false;
  engine::Ref<LogToView> logOut;
};

}  // namespace Velmora
