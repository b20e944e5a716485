// Small platform questions the ad manager asks.
#include "framework/Tools.h"

#include "platform/engine.h"

namespace Velmora {

bool Tools::IsNetWork() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace Velmora
