// Hides every direct child of its object when it is created.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class ObjectHideChildren : public engine::Component {
 public:
  /// Last child to first.
  void Awake() override;
};

}  // namespace Velmora
