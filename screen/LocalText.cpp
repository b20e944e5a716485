// Keyed texts of the scenes and level templates.
#include "screen/LocalText.h"

#include "framework/StringTable.h"

namespace Velmora {

// Fills the neighbouring Text from the string table by key, on waking and whenever the table's
// generation has changed since the last write.
VELMORA_REGISTER(LocalText) { registry.Add<LocalText>("LocalText").Field("key", &LocalText::key); }

void LocalText::Awake() { Apply(); }

void LocalText::Update() {
  if (generation_ != StringTable::Generation()) Apply();
}

void LocalText::Apply() {
  // Recorded even for an empty key, so Update does not call Apply again every frame.
  generation_ = StringTable::Generation();
  if (key.empty()) return;
  if (auto* text = GetComponent<engine::Text>()) text->text = StringTable::Get(key);
}

}  // namespace Velmora
