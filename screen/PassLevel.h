// An empty marker component kept for scenes that name it.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class PassLevel : public engine::Component {};

}  // namespace Velmora
