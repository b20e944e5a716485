// Hides its own object when the scene starts.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class HideSelf : public engine::Component {
 public:
  void Start() override;
};

}  // namespace Velmora
