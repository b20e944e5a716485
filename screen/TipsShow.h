// Base of the answer-mode components: put the level copy in the tip panel into its solved arrangement.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// On the root of a level template. The level loader calls Show() on the copy it places under the tip
/// text (levels whose catalogue tip text is empty). Scene-settable: "controls" (parent of the solution
/// pieces, one child per piece), "scaleValue" (carried; the forms use a fixed half size).
class TipsShow : public engine::Component {
 public:
  engine::Ref<engine::Transform> controls;
  float scaleValue = 0.5f;

  /// Half size and solved. Called once, right after the copy was made (its Awake has run, Start not).
  virtual void Show() = 0;
};

}  // namespace Velmora
