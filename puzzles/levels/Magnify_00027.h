// Level 27's lens: the picnic seen through the magnifying glass is seen larger.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// On the picture seen through a masked glass (the glass's child, held in place by its mark window).
/// After everything else has moved it each frame, it is scaled by `zoom` about the glass's centre, so
/// what lies under the centre stays there and the rest spreads out, as through a lens. Once the glass's
/// Mask is off (the level is solved and the whole picture shows) it is shown at its own size and place.
///
/// `rim` (the glass's rim and handle, drawn outside its round clip) is kept on the glass's centre.
///
/// Scene-settable: "glass" (the masked glass, required), "rim" (optional), "zoom" (1.8).
class Magnify_00027 : public engine::Component {
 public:
  engine::Ref<engine::Transform> glass;
  engine::Ref<engine::Transform> rim;
  float zoom = 1.8f;

  /// Throws naming the object when `glass` is missing.
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vector3 origin_;
};

}  // namespace Velmora
