// Level 19's slide picture: the head turn also brings out a picture that takes taps from then on.
#pragma once
#include "puzzles/ImgEnterExit.h"

namespace Velmora {

/// The slide of ImgEnterExit (an exit strictly right of where the finger pressed or slid in turns
/// the head; the bought answer turns it for the right picture), with its own head turn: `showObject`
/// (if set) is shown and its Image made a raycast target, then the character's head turns. No sound
/// and no completion: the level's other pictures finish it.
///
/// Scene-settable: those of ImgEnterExit ("isSource", "rc", "effctSoundName" (not played),
/// "showObject").
class ImgEnterExit_00019 : public ImgEnterExit {
 protected:
  void trunHead(bool isValue) override;
};

}  // namespace Velmora
