// Level 17's pictures: clue pictures revealed by one tap each, and answer pictures picked once the clues are found.
#pragma once
#include "puzzles/ImgClick.h"

namespace Velmora {

class ImgEvidenceControl_00015;
class LevelControl;

/// A clue picture (isAnswer false) takes one tap: it shows `showObject`, runs the ImgShow on it and
/// plays "Sounds/" + showObjectSound. An answer picture (isAnswer true) accepts one tap per 1.5 s: a
/// tap while `lc` has collected fewer clues than its countStep (or countStep is -1) moves
/// `imgEvidence` and reports nothing; after that the right picture (isSource) runs ShowSource and a
/// wrong one broadcasts GameMainControlFail. ShowSource tints the picture's own Image with `color`
/// and broadcasts GameMainControlComplete once, 1 s later.
///
/// Scene-settable: those of ImgClick ("showObject", "showObjectSound", "color", "isSource"), "lc"
/// (the level's step controller), "imgEvidence" (the picture that answers a premature pick),
/// "isAnswer". Template-callable: "ShowSource", "showSourceAfter".
class ImgClick_00017 : public ImgClick {
 public:
  engine::Ref<LevelControl> lc;
  engine::Ref<ImgEvidenceControl_00015> imgEvidence;
  bool isAnswer = false;
  bool isClick = true;
  float canClickTime = 0;
  bool isSendComplete = false;

  /// The answer pictures' tap cool-down.
  void Update() override;
  void ShowSource() override;
  void showSourceAfter();

 protected:
  /// An answer picture throws when `lc` is missing (the tap is then used up like any other).
  void pointClick(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
