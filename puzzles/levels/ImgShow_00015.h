// Level 15's clue picture: revealed by a fill dial, counted as a found clue when the fill ends.
#pragma once
#include "puzzles/ImgShow.h"

namespace Velmora {

/// Its own Image is drawn filled ("imageType": "Filled"); the template's fillAmount is where the
/// fill starts, and isMove and isScale must be off and isCDEffect on (RunAnimation would otherwise
/// choose moveAndScale, which does nothing here). The first reveal fills the image to 1 over cdTime
/// and then broadcasts GameMainControlStepSelect; later reveals do nothing. The level template calls
/// RunAnimation (a button's click list, say); the bought answer runs it through the step controller.
///
/// Scene-settable: those of ImgShow.
class ImgShow_00015 : public ImgShow {
 public:
  /// The component's own Image, fetched at start.
  engine::Ref<engine::Image> img;
  bool isClicked = false;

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
