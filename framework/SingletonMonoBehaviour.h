// Base of the singleton components: found in the scene or created on first access, kept across loads.
#pragma once
#include "framework/ISingleton.h"
#include "framework/SingletonCreatorMonoBehaviour.h"
#include "platform/engine.h"

namespace Velmora {

/// T is the deriving component class. The instance is the first T found active in the scene or made on
/// a new object named after the class (kept across scene loads); destruction, DisPose() and the quit
/// notice forget it, and the next read finds or makes another. Main thread only; no lock.
///   SingletonMonoBehaviour<SoundManager>::Instance()->PlayEffect("Sounds/win", false);
/// A class that overrides OnDestroy or OnApplicationQuit calls this base's version last.
template <class T>
class SingletonMonoBehaviour : public engine::Component, public ISingleton {
 public:
  /// nullptr when no world is current.
  static T* Instance() {
    if (!mInstance) mInstance.reset(SingletonCreatorMonoBehaviour::CreateSingletonMonoBehaviour<T>());
    return mInstance.get();
  }
  static bool IsApplicationQuit() { return mOnApplicationQuit; }

  void OnSingletonInit() override {}

  /// Destroys this component's object (in test mode also every ancestor up to the root) and forgets
  /// the instance. The engine destroys at the end of the frame; the object is gone before the next.
  virtual void DisPose() {
    if (SingletonCreatorMonoBehaviour::IsUnitTestMode) {
      for (engine::Transform* t = transform(); t; t = t->parent()) engine::Destroy(t->gameObject());
    } else {
      engine::Destroy(gameObject());
    }
    mInstance.reset();
  }

  /// The quit step: remembers the quit and destroys the instance's object.
  void OnApplicationQuit() override {
    mOnApplicationQuit = true;
    if (mInstance) {
      engine::Destroy(mInstance->gameObject());
      mInstance.reset();
    }
  }

  /// The destroy step: forgets the instance when it is this component (a second T that was never the
  /// instance leaves the real one in place).
  void OnDestroy() override {
    if (mInstance.get() == static_cast<T*>(this)) mInstance.reset();
  }

 protected:
  static inline engine::Ref<T> mInstance;
  static inline bool mOnApplicationQuit = false;
};

}  // namespace Velmora
