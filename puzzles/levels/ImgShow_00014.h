// Level 14's answer picture: flies to its place while it grows, then the level is done.
#pragma once
#include "puzzles/ImgShow.h"

namespace Velmora {

/// With move and scale on (the defaults), RunAnimation plays "Sounds/Bolum 13- Yuvarlak icine alma
/// sesi" and runs one sequence: the world position goes to `moveEnd`'s over moveTime while the scale
/// goes to 1 over scaleTime; when the move completes it broadcasts GameMainControlComplete (once).
/// The other reveals do nothing.
///
/// Scene-settable: those of ImgShow.
class ImgShow_00014 : public ImgShow {
 public:
  bool isSendComplete = false;

 protected:
  void move() override {}
  void scale() override {}
  /// Without `moveEnd` the picture only grows and the level is not completed.
  void moveAndScale() override;
  void showByCDEffect() override {}
};

}  // namespace Velmora
