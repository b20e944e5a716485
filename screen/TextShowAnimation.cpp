// The typewriter routine.
#include "screen/TextShowAnimation.h"

#include <algorithm>

#include "screen/SoundManager.h"

namespace Velmora {

namespace {

constexpr const char* kTypewriter = "Sounds/Genel- Typewriter";

/// Bytes of the UTF-8 character that starts with `lead` (a stray continuation byte counts alone).
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void TextShowAnimation::Start() {
  text = GetComponent<engine::Text>();
  StartCoroutine(type());
}

engine::Coroutine TextShowAnimation::type() {
  if (str.empty()) co_return;
  // Copied: a caller may set str again while this one types.
  const std::string letters = str;
  // Laid out as the whole line from the first letter on, so no word jumps to the next line as it grows.
  if (text) text->layoutText = text->text + letters;
  for (size_t i = 0; i < letters.size();) {
    size_t n = std::min(utf8Length(static_cast<unsigned char>(letters[i])), letters.size() - i);
    if (text) text->text += letters.substr(i, n);
    i += n;
    SoundManager::PlayEffect(kTypewriter, false);
    co_await engine::WaitForSeconds(waitTime);
  }
  SoundManager::StopEffect(kTypewriter);
  if (afterEffectSound != "lloo") SoundManager::PlayEffect("Sounds/" + afterEffectSound, false);
}

VELMORA_REGISTER(TextShowAnimation) {
  registry.Add<TextShowAnimation>("TextShowAnimation")
      .Field("str", &TextShowAnimation::str)
      .Field("waitTime", &TextShowAnimation::waitTime)
      .Field("speed", &TextShowAnimation::speed)
      .Field("afterEffectSound", &TextShowAnimation::afterEffectSound);
}

}  // namespace Velmora
