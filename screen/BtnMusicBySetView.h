// The music toggle of the settings panel.
#pragma once
#include "screen/BtnToggleBySetView.h"

namespace Velmora {

/// On while the music is not muted; a press flips the sound manager's music switch.
class BtnMusicBySetView : public BtnToggleBySetView {
 protected:
  bool storedOpen() const override;
  void flipSwitch() override;
};

}  // namespace Velmora
