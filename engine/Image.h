// Image: a sprite drawn in its rectangle, simple or partly filled, tinted by its colour.
#pragma once
#include <memory>

#include "engine/Graphic.h"
#include "engine/NamedEnum.h"
#include "engine/Sprite.h"

namespace engine {

/// Template: { "type": "Image", "sprite": "LevelPics/L000/piece", "color": [1, 1, 1, 1],
/// "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0 } ("type" names the component, so
/// the image type is "imageType"). Without a sprite the rectangle is drawn in the colour.
class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom,
  /// 1 right, 2 top, 3 left (the start of the sweep).
  int fillOrigin = 0;
  /// 0..1 of the picture shown when Filled (values outside are read as clamped).
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  /// Draw the sprite at its own aspect ratio inside the rectangle (see DrawRect).
  bool preserveAspect = false;

  /// Makes the rectangle the sprite's native size in canvas pixels (nothing without a sprite).
  void SetNativeSize();
  /// The rectangle the sprite covers, in local space: the whole rect, or with preserveAspect the
  /// largest part of it with the sprite's aspect, placed by the pivot (centred for the default pivot).
  Rect DrawRect() const;
  float clampedFillAmount() const { return Mathf::Clamp01(fillAmount); }
};

inline constexpr EnumName<Image::Type> kImageTypeNames[] = {{"Simple", Image::Type::Simple},
                                                            {"Filled", Image::Type::Filled}};
inline constexpr EnumName<Image::FillMethod> kImageFillMethodNames[] = {{"Horizontal", Image::FillMethod::Horizontal},
                                                                        {"Vertical", Image::FillMethod::Vertical},
                                                                        {"Radial90", Image::FillMethod::Radial90},
                                                                        {"Radial180", Image::FillMethod::Radial180},
                                                                        {"Radial360", Image::FillMethod::Radial360}};
template <>
struct FieldCodec<Image::Type> : NamedEnumCodec<Image::Type, kImageTypeNames> {};
template <>
struct FieldCodec<Image::FillMethod> : NamedEnumCodec<Image::FillMethod, kImageFillMethodNames> {};

}  // namespace engine
