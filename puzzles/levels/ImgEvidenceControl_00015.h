// Level 15's evidence picture: rises and grows to answer a pick made before the clues are found.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Move: the picture's world y goes to `moveEndPos`'s world y over 1 s while its scale goes to 1;
/// 0.5 s after the rise it is put back where it started and shrunk to 0.01 (in 0.001 s), so it
/// vanishes until the next premature pick. The template keeps it small (scale 0.01) at first.
///
/// Scene-settable: "moveEndPos". Template-callable: "Move", "resetMove".
class ImgEvidenceControl_00015 : public engine::Component {
 public:
  engine::Ref<engine::Transform> moveEndPos;
  /// World position at start.
  engine::Vector3 oldPos;

  void Start() override;
  /// Without `moveEndPos` the picture only grows.
  void Move();
  void resetMove();
};

}  // namespace Velmora
