// Level 14's tap picture: the first tap reveals the answer.
#pragma once
#include "puzzles/ImgClick.h"

namespace Velmora {

/// The first tap only: shows `showObject`, runs the ImgShow on it (ImgShow_00014 completes the level)
/// and plays "Sounds/" + showObjectSound.
///
/// Scene-settable: those of ImgClick.
class ImgClick_00014 : public ImgClick {
 public:
  /// Cleared by the first tap; never set again.
  bool isClick = true;

 protected:
  void pointClick(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
