// Level 11's water stream: grows down from the bottle, then announces that the water is out.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// On the root of a stream template under "LevelAni/", next to the stream's Image. When it starts it
/// moves down by half its sprite's height (moveY, world units) in scaleTime while it scales to 1
/// from the template's scale, so its top stays at the bottle's mouth; 0.2 s after the move it
/// broadcasts GameMainWaterOver and destroys its object.
///
/// Scene-settable: "scaleTime" (seconds, 2.0). Template-callable: "destroySelfAfter".
class WaterControl_00011 : public engine::Component {
 public:
  float scaleTime = 2.0f;
  /// Half the height of the Image's sprite in world units; 0 without a sprite.
  float moveY = 0;

  void Start() override;
  /// GameMainWaterOver, then the stream's object is destroyed.
  void destroySelfAfter();
};

}  // namespace Velmora
