// Level 14's tap picture: the first tap reveals the answer.
#pragma once
#include "puzzles/ImgClick.h"

namespace Velmora {

/// The first tap only: shows `showObject`, runs the ImgShow on it (ImgShow_00014 completes the level)
/// and plays "Sounds/" + showObjectSound. A drag that begins on the picture does the same: a player
/// who pushes the hen aside to look under her finds the chick as one who taps her.
///
/// Scene-settable: those of ImgClick.
class ImgClick_00014 : public ImgClick, public engine::IBeginDragHandler, public engine::IDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData& eventData) override { pointClick(eventData); }
  /// Taken so that the drag stays with the picture.
  void OnDrag(engine::PointerEventData& /*eventData*/) override {}

  /// Cleared by the first tap; never set again.
  bool isClick = true;

 protected:
  void pointClick(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
