// The effect toggle: shows and flips the effect switch.
#include "screen/BtnSoundBySetView.h"

#include "screen/SoundManager.h"

namespace Velmora {

bool BtnSoundBySetView::storedOpen() const { return !SoundManager::EffectIsOff(); }

void BtnSoundBySetView::flipSwitch() { SoundManager::SwitchEffect(); }

VELMORA_REGISTER(BtnSoundBySetView) { registry.Add<BtnSoundBySetView>("BtnSoundBySetView").Base<BtnToggleBySetView>(); }

}  // namespace Velmora
