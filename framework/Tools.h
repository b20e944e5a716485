// Small platform questions the ad manager asks.
#pragma once

namespace Velmora {

class Tools {
 public:
  /// True unless the platform reports the internet as not reachable (carrier data and a local network
  /// both count). Scripts switch it with `network on|off`.
  static bool IsNetWork();
};

}  // namespace Velmora
