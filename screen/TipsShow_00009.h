// Answer mode of level 9: every tap spot of the copy shown as found and no longer tappable.
#pragma once
#include "screen/TipsShow.h"

namespace Velmora {

/// Scene-settable: those of TipsShow; each child of "controls" is a tap spot with an Image (and, in
/// level 9, a PointCircle).
class TipsShow_00009 : public TipsShow {
 public:
  /// Uniform scale 0.5; for each piece, last to first: its own Image opaque white, its PointCircle
  /// disabled.
  void Show() override;
};

}  // namespace Velmora
