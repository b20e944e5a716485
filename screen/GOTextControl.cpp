// The speech bubble: the level's line, the delay and the grow.
#include "screen/GOTextControl.h"

#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/StringTable.h"
#include "platform/tween.h"
#include "screen/TextShowAnimation.h"

namespace Velmora {

// Picks the bubble's line from the current level, then schedules the grow that ends by activating
// the text. The line is in place before that activation, since typing begins with it. Afterwards
// Update compares string table generations and swaps the line when the language changes. An index
// such as 5 leaves the text's own str alone in both places.
void GOTextControl::Start() {
  dmg = DataManager::Instance();
  generation_ = StringTable::Generation();
  if (transform()->childCount() > 1) txt = transform()->GetChild(1)->GetComponent<TextShowAnimation>();
  if (!txt) {
    Log::W(transform()->Path() + ": the speech bubble's second child has no TextShowAnimation");
  } else {
    if (index >= 0 && index <= 4) {
      txt->str = dmg->LevelInfoAt(dmg->LevelIndex()).says.Line(index);
    }
    txt->afterEffectSound = afterEffectSound;
  }
  VELMORA_INVOKE(changeScale, afterTime);
}

void GOTextControl::Update() {
  if (generation_ == StringTable::Generation()) return;
  generation_ = StringTable::Generation();
  if (!txt || index < 0 || index > 4) return;
  const std::string line = dmg->LevelInfoAt(dmg->LevelIndex()).says.Line(index);
  // A line still being typed finishes in the language it began in.
  if (txt->text && txt->text->text == txt->str) txt->text->text = line;
  // Replaced only after the comparison above, which needs the old line to tell whether typing had
  // finished.
  txt->str = line;
}

void GOTextControl::changeScale() {
  // The callback holds its own reference instead of this component, and checks it because the text
  // may be gone when the tween ends.
  engine::Ref<TextShowAnimation> text = txt;
  engine::tween::DOScale(transform(), 1.0f, showTime).OnComplete([text] {
    if (text) text->gameObject()->SetActive(true);
  });
}

VELMORA_REGISTER(GOTextControl) {
  registry.Add<GOTextControl>("GOTextControl")
      .Field("index", &GOTextControl::index)
      .Field("showTime", &GOTextControl::showTime)
      .Field("afterTime", &GOTextControl::afterTime)
      .Field("afterEffectSound", &GOTextControl::afterEffectSound)
      .Method("changeScale", &GOTextControl::changeScale);
}

}  // namespace Velmora
