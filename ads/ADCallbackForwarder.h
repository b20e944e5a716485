// Base of the SDK listeners: moves each callback from the SDK's thread to the main thread before
// anything of the game is touched.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ad_mediation.h"
#include "platform/engine.h"

namespace Velmora {

class ADManager;

/// A listener is made on the main thread (it fetches the ad manager then) and shared with the SDK,
/// which calls it on a thread of its own. Post is the only thing a callback does there.
class ADCallbackForwarder : public std::enable_shared_from_this<ADCallbackForwarder> {
 public:
  virtual ~ADCallbackForwarder() = default;

  /// The ad manager singleton, fetched when the listener is made; when that one has been destroyed,
  /// the one living now (if any). Main thread only.
  ADManager* Manager();

 protected:
  ADCallbackForwarder();
  /// Any thread. At the start of the next frame, on the main thread: `consoleLine` goes to the debug
  /// console, then `forward` runs with the ad manager (skipped when there is none any more).
  void Post(std::string consoleLine, engine::Function<void(ADManager&)> forward = nullptr);
  /// The network's id as the attribution reports name the ad platform.
  static std::string AdPlatformOf(const platform::AdCallbackInfo& info) { return std::to_string(info.networkFirmId); }

  engine::Ref<ADManager> admg;
};

}  // namespace Velmora
