// Text: a UTF-8 string drawn in its rectangle with a size, colour and alignment.
#pragma once
#include <string>
#include <vector>

#include "engine/Graphic.h"
#include "engine/NamedEnum.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextMetrics {
  std::vector<std::string> lines;
  /// A word wider than the box was cut inside.
  bool cutWord = false;
  /// The laid-out block in canvas pixels.
  float width = 0, height = 0;
  /// False when the font could not be opened (nothing measured).
  bool measured = false;
};

/// Lines break at "\n" and, when wider than the rectangle, where the Unicode line breaking rules allow
/// (engine/internal/LineBreak.h): between words, between CJK characters. Text takes no hits unless
/// raycastTarget is set.
class Text : public Graphic {
 public:
  Text() {
    raycastTarget = false;
    color = Color(0.196f, 0.196f, 0.196f, 1);
  }
  std::string text;
  /// Glyph height in canvas pixels.
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Multiple of the font's line height.
  float lineSpacing = 1.0f;
  /// Resource path of a font; empty for the system CJK font.
  std::string font;
  /// When `text` is the beginning of this, lines break where they will for this whole text: a text
  /// typed out a character at a time keeps its final lines, rather than a growing word jumping to the
  /// next line. Empty (the default) or not beginning with `text`: lines break for `text` alone.
  std::string layoutText;
  /// The text lines are broken for: layoutText when it applies, else text.
  const std::string& BrokenAs() const {
    return layoutText.size() > text.size() && layoutText.compare(0, text.size(), text) == 0 ? layoutText : text;
  }

  /// The lines and size of this text laid out as the renderer does in a box `boxWidth` canvas pixels
  /// wide (≤ 0: unbroken), at one output pixel per canvas pixel. Main thread.
  TextMetrics Measure(float boxWidth) const;
  /// The font file this text is drawn with: its own font under resources when that exists, else the
  /// Latin font for a text without CJK characters when one is set, else the CJK font.
  std::string FontFile() const;

  /// When set, a text without a CJK character and without its own font is drawn with this font file
  /// instead of the CJK one (English reads better in a Latin face); a CJK text keeps the CJK font.
  /// Empty, the default, draws every text with the CJK font; so does a file that does not exist (one
  /// warning). Thread-safe.
  static void SetLatinFontPath(const std::string& path);
  static std::string LatinFontPath();
  /// $VELMORA_LATIN_FONT, else the packaged one an installed game sets, else DejaVu Sans of Debian's
  /// fonts-dejavu-core, else (the page, a phone) its subset packaged as "Fonts/VelmoraLatin" in the content.
  static std::string DefaultLatinFontPath();
  static void SetPackagedLatinFontPath(const std::string& path);
  /// True when `text` holds a CJK ideograph, kana, hangul or a CJK punctuation or full-width form.
  static bool HasCjk(const std::string& text);
};

inline constexpr EnumName<TextAnchor> kTextAnchorNames[] = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};
template <>
struct FieldCodec<TextAnchor> : NamedEnumCodec<TextAnchor, kTextAnchorNames> {};

}  // namespace engine
