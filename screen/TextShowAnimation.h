// Typewriter text: types its string out one character at a time with a typewriter sound.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// On an object with a Text. Scene-settable: "str" (the UTF-8 text to type; a character is a whole
/// code point, so Chinese types one glyph at a time), "waitTime" (s after each character, 0.3),
/// "speed" (not read), "afterEffectSound" (effect name under "Sounds/" played at the end; "lloo" for
/// none). Typing starts when the component starts and appends to what the text holds.
class TextShowAnimation : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  std::string str;
  float waitTime = 0.3f;
  float speed = 0;
  std::string afterEffectSound = "lloo";

  const std::string& AfterEffectSound() const { return afterEffectSound; }
  void SetAfterEffectSound(const std::string& value) { afterEffectSound = value; }

  void Start() override;

 private:
  engine::Coroutine type();
};

}  // namespace Velmora
