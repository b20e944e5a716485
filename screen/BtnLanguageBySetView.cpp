// Switching the game's language from the settings panel.
#include "screen/BtnLanguageBySetView.h"

#include "data/DataManager.h"
#include "data/ReadLevelData.h"
#include "flow/LevelManger.h"
#include "framework/StringTable.h"
#include "screen/SoundManager.h"
#include "screen/UIGameMain.h"

namespace Velmora {

VELMORA_REGISTER(BtnLanguageBySetView) { registry.Add<BtnLanguageBySetView>("BtnLanguageBySetView"); }

void BtnLanguageBySetView::OnPointerClick(engine::PointerEventData&) {
  SoundManager::PlayEffect("Sounds/next button", false);
  const std::vector<std::string>& all = StringTable::Languages();
  size_t at = 0;
  while (at < all.size() && all[at] != StringTable::Language()) ++at;
  // When the loop stops at the current language's index, the next one is used and the last wraps
  // to the first: with two languages, index 1 gives (1 + 1) % 2 = 0.
  Use(all[(at + 1) % all.size()]);
}

// The language is stored and switched before the refreshes, so what they read from the string
// table is already in the new language. Each refresh is skipped on its own when its object is not
// found.
void BtnLanguageBySetView::Use(const std::string& language) {
  Singleton<DataManager>::Instance()->SetLanguage(language);
  StringTable::SetLanguage(language);
  if (auto* reader = engine::GameObject::FindObjectOfType<ReadLevelData>(true)) reader->Reload();
  if (auto* main = engine::GameObject::FindObjectOfType<UIGameMain>(true)) main->ResetAllDataAndState();
  if (auto* loader = engine::GameObject::FindObjectOfType<LevelManger>(true)) loader->RefreshTexts();
}

}  // namespace Velmora
