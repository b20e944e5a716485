// The notification toggle of the settings panel: only its icon changes; nothing is stored.
#pragma once
#include "screen/BtnToggleBySetView.h"

namespace Velmora {

class BtnNotifionBySetView : public BtnToggleBySetView {};

}  // namespace Velmora
