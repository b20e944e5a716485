// Level picture: loads "LevelPics/L<hundreds>00/L<tens>0/L<units>/<name>" for a level number.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// On an object with an Image. Scene-settable: "level" (one-based level number), "imgName",
/// "fWidth", "fHeight" (canvas pixels; when both are positive they replace the picture's own size).
/// A picture that does not exist leaves the image without a sprite.
class PicInit : public engine::Component {
 public:
  int level = 0;
  std::string imgName;
  float fWidth = 0;
  float fHeight = 0;

  void Start() override;

  /// Folder of a level's pictures, from n = level - 1: "L" + n/100 + "00/L" + (n%100)/10 + "0/L" +
  /// n%10 + "/" (level 11 → "L000/L10/L0/", level 125 → "L100/L20/L4/").
  static std::string Folder(int level);
};

}  // namespace Velmora
