// Handing SDK callbacks to the main thread.
#include "ads/ADCallbackForwarder.h"

#include "ads/ADManager.h"

namespace Velmora {

ADCallbackForwarder::ADCallbackForwarder() : admg(ADManager::Instance()) {}

ADManager* ADCallbackForwarder::Manager() {
  if (!admg) admg = ADManager::Current();
  return admg.get();
}

void ADCallbackForwarder::Post(std::string consoleLine, engine::Function<void(ADManager&)> forward) {
  // Holding the listener keeps it alive until the main thread has run the callback, even when the SDK
  // drops it right after calling (as it does with the init listener).
  engine::MainThread::Post([self = shared_from_this(), line = std::move(consoleLine), forward = std::move(forward)] {
    if (!line.empty()) engine::Debug::Log(line);
    if (!forward) return;
    if (ADManager* m = self->Manager()) forward(*m);
  });
}

}  // namespace Velmora
