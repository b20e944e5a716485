// Level 15's answer picture: picked once the clues are collected; a pick before that shows the evidence.
#pragma once
#include "puzzles/ImgClick.h"

namespace Velmora {

class ImgEvidenceControl_00015;
class LevelControl_00015;

/// Accepts one tap per 1.5 s. A tap while `l15` has collected fewer clues than its countStep (or
/// countStep is -1) moves `imgEvidence` and reports nothing; after that the right picture (isSource)
/// runs ShowSource and a wrong one broadcasts GameMainControlFail. ShowSource tints the picture's
/// own Image with `color` and broadcasts GameMainControlComplete once, 1 s later. The level's step
/// controller calls ShowSource for the bought answer.
///
/// Scene-settable: those of ImgClick ("showObject", "showObjectSound", "color", "isSource"), "l15"
/// (the level's LevelControl_00015), "imgEvidence". Template-callable: "ShowSource",
/// "showSourceAfter".
class ImgClick_00015 : public ImgClick {
 public:
  engine::Ref<LevelControl_00015> l15;
  engine::Ref<ImgEvidenceControl_00015> imgEvidence;
  /// A tap is accepted now.
  bool isClick = true;
  /// Seconds since the last accepted tap.
  float canClickTime = 0;
  bool isSendComplete = false;

  /// The tap cool-down.
  void Update() override;
  void ShowSource() override;
  /// GameMainControlComplete unless already sent.
  void showSourceAfter();

 protected:
  /// Throws when `l15` is missing (the tap is then used up like any other).
  void pointClick(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
