// Text: a UTF-8 string drawn in its rectangle with a size, colour and alignment.
#pragma once
#include <string>

#include "engine/Graphic.h"
#include "engine/NamedEnum.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

/// Lines break at "\n" and, when wider than the rectangle, at the last fitting character (the game's
/// texts are Chinese, with no spaces to break at). Text takes no hits unless raycastTarget is set.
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
};

inline constexpr EnumName<TextAnchor> kTextAnchorNames[] = {
    {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};
template <>
struct FieldCodec<TextAnchor> : NamedEnumCodec<TextAnchor, kTextAnchorNames> {};

}  // namespace engine
