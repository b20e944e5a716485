// Level 29's slide picture: a slide off either side turns the head and brings out a tap picture.
#pragma once
#include "puzzles/ImgEnterExit.h"

namespace Velmora {

/// As ImgEnterExit_00019, but any exit whose screen x differs from where the finger pressed or slid
/// in (left or right) logs "转头" and turns the head; an exit at exactly that x does nothing. The head
/// turn logs "。。。。00029" when it shows `showObject`. No sound and no completion.
///
/// Scene-settable: those of ImgEnterExit ("isSource", "rc", "effctSoundName" (not played),
/// "showObject").
class ImgEnterExit_00029 : public ImgEnterExit {
 protected:
  void pointerExit(engine::PointerEventData& eventData) override;
  void trunHead(bool isValue) override;
};

}  // namespace Velmora
