// Level 19's window: a slide across it, or a tap on the bird, sends grandpa's eyes out of the window.
#pragma once
#include "puzzles/ImgEnterExit.h"

namespace Velmora {

/// The slide of ImgEnterExit (an exit strictly right of where the finger pressed or slid in; the
/// bought answer turns the head for the right picture), and a tap as well: the hint points at the bird,
/// so touching it is what a player tries. The head turn plays "Sounds/" + effctSoundName and, where
/// the character has a Grandpa_00019, makes him look away for his lookTime; otherwise it shows
/// `showObject` (if set, its Image made a raycast target) and turns the head through `rc`. No
/// completion: the level's other pictures finish it.
///
/// Scene-settable: those of ImgEnterExit ("isSource", "rc", "effctSoundName", "showObject").
class ImgEnterExit_00019 : public ImgEnterExit, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void trunHead(bool isValue) override;
};

}  // namespace Velmora
