// What every singleton offers its creator: one call right after the instance is made.
#pragma once

namespace Velmora {

class ISingleton {
 public:
  virtual ~ISingleton() = default;
  /// Called once by the creator, right after construction (plain singletons) or after the component
  /// was found or added (component singletons).
  virtual void OnSingletonInit() = 0;
};

}  // namespace Velmora
