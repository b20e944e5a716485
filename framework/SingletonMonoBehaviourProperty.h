// A holder that gives any ISingleton component one shared instance without deriving from a base.
#pragma once
#include <mutex>

#include "framework/SingletonCreatorMonoBehaviour.h"
#include "platform/engine.h"

namespace Velmora {

/// T is a component implementing ISingleton.
template <class T>
class SingletonMonoBehaviourProperty {
 public:
  /// Found or created (see CreateSingletonMonoBehaviour) when empty or destroyed, under the holder's lock.
  static T* Instance() {
    std::lock_guard lock(mLock);
    if (!mInstance) mInstance.reset(SingletonCreatorMonoBehaviour::CreateSingletonMonoBehaviour<T>());
    return mInstance.get();
  }
  /// Destroys the instance's object (the engine does it at the end of the frame) and forgets it.
  static void Dispose() {
    std::lock_guard lock(mLock);
    if (mInstance) engine::Destroy(mInstance->gameObject());
    mInstance.reset();
  }

 private:
  static inline engine::Ref<T> mInstance;
  static inline std::recursive_mutex mLock;
};

}  // namespace Velmora
