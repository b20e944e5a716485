// Level 17's clue picture: revealed by a fill dial, counted as a found clue when the fill starts.
#pragma once
#include "puzzles/ImgShow.h"

namespace Velmora {

/// Its own Image is drawn filled ("imageType": "Filled"); the template's fillAmount is where the
/// fill starts, and isMove and isScale must be off and isCDEffect on. The first reveal (while
/// isCDEffect, which it clears) broadcasts GameMainControlStepSelect at once and fills the image to
/// 1 over cdTime; later reveals do nothing.
///
/// Scene-settable: those of ImgShow.
class ImgShow_00017 : public ImgShow {
 public:
  /// The component's own Image, fetched at start.
  engine::Ref<engine::Image> img;
  bool isclicked = false;

  void Start() override;

 protected:
  void move() override {}
  void scale() override {}
  void moveAndScale() override {}
  void showByCDEffect() override;

 private:
  /// img, fetched now if the component has not started yet.
  engine::Image* image();
};

}  // namespace Velmora
