// An older singleton component base: the first instance in the scene wins, later ones remove themselves.
#pragma once
#include "framework/Strings.h"
#include "platform/engine.h"

namespace Velmora {

/// T is the deriving component class. A class that overrides Awake calls this base's Awake first.
template <class T>
class Singleton2 : public engine::Component {
 public:
  /// The stored instance; when empty or destroyed, the first active T in the scene, else a new T on a
  /// new object "Controller". nullptr when no world is current. No lock.
  static T* Instance() {
    if (!instance) {
      if (!engine::World::CurrentOrNull()) return nullptr;
      T* found = engine::GameObject::FindObjectOfType<T>();
      if (!found) found = engine::GameObject::Create("Controller")->AddComponent<T>();
      instance.reset(found);
    }
    return instance.get();
  }

  /// Takes itself as the instance if none is stored; if another one is, destroys its own object and
  /// leaves no instance stored (the next read looks again).
  void Awake() override {
    if (!instance) {
      instance.reset(static_cast<T*>(this));
    } else if (instance.get() != static_cast<T*>(this)) {
      engine::Destroy(gameObject());
      instance.reset();
    }
  }

  virtual void initDatas() {}
  virtual void Close() { DeleteSelf(); }

 protected:
  void DeleteSelf() {
    Dispose(true);
    if (instance) engine::Destroy(instance->gameObject());
    instance.reset();
  }
  /// With `disposing` nothing; without, destroys the instance's object and forgets it.
  virtual void Dispose(bool disposing) {
    if (disposing) return;
    if (instance) engine::Destroy(instance->gameObject());
    instance.reset();
  }

  static inline engine::Ref<T> instance;
};

}  // namespace Velmora
