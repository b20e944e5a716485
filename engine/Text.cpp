// Text registration; layout and glyphs belong to the renderer.
#include "engine/Text.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

namespace engine {

namespace {
std::mutex latinFontMutex;
std::string latinFontPath;
std::string packagedLatinFontPath;
}  // namespace

void Text::SetLatinFontPath(const std::string& path) {
  // A missing file would leave the texts undrawn: they keep the CJK font, which has Latin letters too.
  const bool usable = path.empty() || Resources::FileExists(path);
  if (!usable) Debug::LogWarning("Latin font " + path + " not found: every text is drawn with the CJK font");
  std::lock_guard lock(latinFontMutex);
  latinFontPath = usable ? path : "";
}

std::string Text::LatinFontPath() {
  std::lock_guard lock(latinFontMutex);
  return latinFontPath;
}

std::string Text::DefaultLatinFontPath() {
  if (const char* env = std::getenv("VELMORA_LATIN_FONT"); env && *env) return env;
  {
    std::lock_guard lock(latinFontMutex);
    if (!packagedLatinFontPath.empty()) return packagedLatinFontPath;
  }
  static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Where the desktop's font is missing (the page, a phone), the subset packaged with the content.
  if (Resources::FileExists(kSystemFont)) return kSystemFont;
  static constexpr const char* kFontExtensions[] = {".ttf", ".otf"};
  std::string packaged = Resources::FindFile("Fonts/VelmoraLatin", kFontExtensions);
  return packaged.empty() ? kSystemFont : packaged;
}

void Text::SetPackagedLatinFontPath(const std::string& path) {
  std::lock_guard lock(latinFontMutex);
  packagedLatinFontPath = path;
}

bool Text::HasCjk(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = uint8_t(text[i]);
    uint32_t cp = b;
    size_t n = 1;
    if (b >= 0xF0 && i + 3 < text.size()) {
      cp = (b & 0x07u) << 18 | (uint8_t(text[i + 1]) & 0x3Fu) << 12 | (uint8_t(text[i + 2]) & 0x3Fu) << 6 |
           (uint8_t(text[i + 3]) & 0x3Fu);
      n = 4;
    } else if (b >= 0xE0 && i + 2 < text.size()) {
      cp = (b & 0x0Fu) << 12 | (uint8_t(text[i + 1]) & 0x3Fu) << 6 | (uint8_t(text[i + 2]) & 0x3Fu);
      n = 3;
    } else if (b >= 0xC0 && i + 1 < text.size()) {
      n = 2;
      cp = 0;
    }
    // CJK punctuation, kana, ideographs, hangul, compatibility ideographs, full-width forms, extension B on.
    if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFF00 && cp <= 0xFFEF) || cp >= 0x20000)
      return true;
    i += n;
  }
  return false;
}

VELMORA_REGISTER(Text) {
  registry.Add<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field<Color>("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("font", &Text::font)
      .Field<bool>("raycastTarget", &Text::raycastTarget);
}

}  // namespace engine
