// A holder that gives any ISingleton class one shared instance without deriving from a base.
#pragma once
#include <mutex>

#include "framework/SingletonCreator.h"

namespace Velmora {

/// T implements ISingleton and hides its parameterless constructor (befriending SingletonCreator).
template <class T>
class SingletonProperty {
 public:
  /// Created on first read, under the holder's lock.
  static T* Instance() {
    std::lock_guard lock(mLock);
    if (!mInstance) mInstance = SingletonCreator::CreateSingleton<T>();
    return mInstance;
  }
  /// Forgets the instance; the next read makes a new one.
  static void Dispose() {
    std::lock_guard lock(mLock);
    mInstance = nullptr;
  }

 private:
  static inline T* mInstance = nullptr;
  static inline std::recursive_mutex mLock;
};

}  // namespace Velmora
