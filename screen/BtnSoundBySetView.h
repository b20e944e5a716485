// The sound-effect toggle of the settings panel.
#pragma once
#include "screen/BtnToggleBySetView.h"

namespace Velmora {

/// On while effects are not muted; a press flips the sound manager's effect switch.
class BtnSoundBySetView : public BtnToggleBySetView {
 protected:
  bool storedOpen() const override;
  void flipSwitch() override;
};

}  // namespace Velmora
