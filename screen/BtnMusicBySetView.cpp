// The music toggle: shows and flips the music switch.
#include "screen/BtnMusicBySetView.h"

#include "screen/SoundManager.h"

namespace Velmora {

bool BtnMusicBySetView::storedOpen() const { return !SoundManager::MusicIsOff(); }

void BtnMusicBySetView::flipSwitch() { SoundManager::SwitchMusic(); }

VELMORA_REGISTER(BtnMusicBySetView) { registry.Add<BtnMusicBySetView>("BtnMusicBySetView").Base<BtnToggleBySetView>(); }

}  // namespace Velmora
