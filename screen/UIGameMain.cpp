// The main screen's label, tint and level container.
#include "screen/UIGameMain.h"

#include "data/DataManager.h"
#include "framework/StringTable.h"

namespace Velmora {

// Keeps the main screen in step with the progress store: Start and ResetAllDataAndState both
// redraw label and tint from the store's current level, while passLevel only empties the container
// and leaves label and tint as they are.
void UIGameMain::Awake() { dmg = DataManager::Instance(); }

void UIGameMain::Start() {
  engine::DontDestroyOnLoad(gameObject());
  showLabel();
  showTint();
}

void UIGameMain::passLevel() {
  engine::Transform* scene = goGameMainScene.get();
  // GetChild(0) below needs at least one child, so an unset or empty container ends the call here.
  if (!scene || scene->childCount() == 0) return;
  engine::Destroy(scene->GetChild(0)->gameObject());
}

void UIGameMain::ResetAllDataAndState() {
  showTint();
  showLabel();
}

std::string UIGameMain::LevelLabel(int32_t number) {
  return StringTable::Format("main.level", {std::to_string(number)});
}

void UIGameMain::showLabel() {
  // Fetched again when still null, so a redraw requested before Awake has run does not dereference
  // a null store.
  if (!dmg) dmg = DataManager::Instance();
  if (txtLevel) txtLevel->text = LevelLabel(dmg->LevelNumber());
}

void UIGameMain::showTint() {
  if (!dmg) dmg = DataManager::Instance();
  // LevelInfoAt serves a blank entry (and reports once) when the catalogue has no entry here.
  if (imtLevelBG) imtLevelBG->color = dmg->LevelInfoAt(dmg->LevelIndex()).color.ToColor();
}

VELMORA_REGISTER(UIGameMain) {
  registry.Add<UIGameMain>("UIGameMain")
      .Field("btnReplay", &UIGameMain::btnReplay)
      .Field("btnSet", &UIGameMain::btnSet)
      .Field("goGameMainScene", &UIGameMain::goGameMainScene)
      .Field("txtLevel", &UIGameMain::txtLevel)
      .Field("imtLevelBG", &UIGameMain::imtLevelBG)
      .Method("passLevel", &UIGameMain::passLevel)
      .Method("ResetAllDataAndState", &UIGameMain::ResetAllDataAndState);
}

}  // namespace Velmora
