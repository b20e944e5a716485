// The settings panel's language switch: Chinese and English in turn, stored.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// Needs a raycast-target graphic on its object; its label is a LocalText ("settings.language" names
/// the language in use in that language).
class BtnLanguageBySetView : public engine::Component, public engine::IPointerClickHandler {
 public:
  /// "Sounds/next button", then the next language of StringTable::Languages().
  void OnPointerClick(engine::PointerEventData& eventData) override;

  /// Stores `language` and shows it everywhere at once: the keyed texts, the level label, the level
  /// catalogue and the current level's texts.
  static void Use(const std::string& language);
};

}  // namespace Velmora
