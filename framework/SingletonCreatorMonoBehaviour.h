// Finds or makes the scene objects and components behind the singleton components.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "framework/ISingleton.h"
#include "framework/SingletonMonoBehaviourPath.h"
#include "framework/Strings.h"
#include "platform/engine.h"

namespace Velmora {

class SingletonCreatorMonoBehaviour {
 public:
  /// Tests switch it on: created objects are not kept across scene loads, and a component singleton's
  /// DisPose destroys its object and the ancestors above it.
  static inline bool IsUnitTestMode = false;

  /// The active T in the loaded scenes, else a new one (under the class's SingletonPathAttribute path
  /// if it has one, else on a new object named after the class, kept across scene loads); then
  /// OnSingletonInit() on it. nullptr when no world is current (tooling outside the game), in test
  /// mode too, as there is nowhere to put the object.
  template <class T>
  static T* CreateSingletonMonoBehaviour() {
    static_assert(std::is_base_of_v<ISingleton, T> && std::is_base_of_v<engine::Component, T>);
    if (!engine::World::CurrentOrNull()) return nullptr;
    T* instance = nullptr;
    // One disposed earlier in this frame is still in the scene until the frame ends: not adopted again.
    for (T* found : engine::GameObject::FindObjectsOfType<T>())
      if (!IsGoing(found)) {
        instance = found;
        break;
      }
    if (!instance) {
      if constexpr (requires {
                      { T::SingletonPathAttribute() } -> std::convertible_to<const SingletonMonoBehaviourPath&>;
                    }) {
        instance = CreateComponentOnGameObject<T>(T::SingletonPathAttribute().PathInHierarchy(), true);
      } else {
        engine::GameObject* go = engine::GameObject::Create(TypeName<T>(false));
        if (!IsUnitTestMode) engine::DontDestroyOnLoad(go);
        instance = go->AddComponent<T>();
      }
    }
    instance->OnSingletonInit();
    return instance;
  }

  /// True when the component, or an object it sits under, is to be destroyed at the end of the frame.
  static bool IsGoing(const engine::Component* c) {
    if (c->IsDestroyPending()) return true;
    for (const engine::Transform* t = c->transform(); t; t = t->parent())
      if (t->gameObject()->IsDestroyPending()) return true;
    return false;
  }

  /// Adds a new T on the object at `path` (built where missing), or on a new object "Singleton of <T>"
  /// when the path gives none; `dontDestroy` keeps a new root across scene loads (not in test mode).
  template <class T>
  static T* CreateComponentOnGameObject(const std::string& path, bool dontDestroy) {
    engine::GameObject* go = FindGameObject(path, true, dontDestroy);
    if (!go) {
      go = engine::GameObject::Create("Singleton of " + TypeName<T>(false));
      if (dontDestroy && !IsUnitTestMode) engine::DontDestroyOnLoad(go);
    }
    return go->AddComponent<T>();
  }

  /// The object at a slash-separated path whose first part is an active object anywhere in the scene
  /// and whose later parts are children by name. With `build`, missing parts are made (the first kept
  /// across scene loads when `dontDestory`, not in test mode). nullptr for an empty path, a path of only
  /// slashes, or a missing part without `build`.
  static engine::GameObject* FindGameObject(const std::string& path, bool build, bool dontDestory);
  /// One step of that walk: subPath[index] looked up in the scene (no root) or among root's children.
  static engine::GameObject* FindGameObject(engine::GameObject* root, const std::vector<std::string>& subPath,
                                            int index, bool build, bool dontDestory);
};

}  // namespace Velmora
