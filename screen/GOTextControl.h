// Speech bubble: grows in after a delay, then types one of the level's character lines.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

class DataManager;
class TextShowAnimation;

/// The bubble's second child (index 1) carries the TextShowAnimation and is inactive in the template,
/// so typing starts when the bubble has grown. Scene-settable: "index" (0..4 picks say0..say4 of the
/// current level's catalogue entry; any other value keeps the text's own str), "showTime" (s, 0.5),
/// "afterTime" (s, 0), "afterEffectSound" (handed to the text, "lloo" for none).
/// Template-callable: "changeScale".
class GOTextControl : public engine::Component {
 public:
  DataManager* dmg = nullptr;
  engine::Ref<TextShowAnimation> txt;
  int index = 0;
  float showTime = 0.5f;
  float afterTime = 0;
  std::string afterEffectSound = "lloo";

  void Start() override;
  /// After a language switch: the line in the new language; one already typed out is replaced at once.
  void Update() override;
  /// Grows the bubble to scale 1 in showTime, then activates the text (which starts typing).
  void changeScale();

 private:
  int generation_ = 0;
};

}  // namespace Velmora
