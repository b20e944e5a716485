// Registration of the notification toggle.
#include "screen/BtnNotifionBySetView.h"

namespace Velmora {

VELMORA_REGISTER(BtnNotifionBySetView) {
  registry.Add<BtnNotifionBySetView>("BtnNotifionBySetView").Base<BtnToggleBySetView>();
}

}  // namespace Velmora
