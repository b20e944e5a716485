// Base of the pictures revealed by an animation chosen from their settings (move, scale, fill dial).
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Scene-settable: "isMove", "moveEnd" (transform whose world position is the move's end),
/// "moveTime" (s), "isScale", "scaleTime" (s), "isCDEffect", "cdTime" (s). Abstract: templates name a
/// level's own form, which registers `.Base<ImgShow>()` and supplies the four reveals.
class ImgShow : public engine::Component {
 public:
  bool isMove = true;
  engine::Ref<engine::Transform> moveEnd;
  float moveTime = 1.0f;
  bool isScale = true;
  float scaleTime = 1.0f;
  bool isCDEffect = false;
  float cdTime = 1.0f;

  /// Runs exactly one reveal: move and scale together, else move, else scale, else the fill dial;
  /// nothing when all three switches are off. A fill-type reveal needs isMove and isScale off.
  void RunAnimation();

 protected:
  virtual void move() = 0;
  virtual void scale() = 0;
  virtual void moveAndScale() = 0;
  virtual void showByCDEffect() = 0;
};

}  // namespace Velmora
