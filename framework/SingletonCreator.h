// Makes plain singletons through their hidden parameterless constructor.
#pragma once
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/Strings.h"

namespace Velmora {

/// A singleton class hides its parameterless constructor and names this class a friend:
///   class DataManager : public Singleton<DataManager> { friend class SingletonCreator; DataManager(); … };
/// Outside namespace Velmora write `friend class Velmora::SingletonCreator;`: an unqualified friend there
/// declares a new, unrelated class, and the constructor counts as unreachable.
class SingletonCreator {
 public:
  /// Constructs T through its non-public parameterless constructor and calls OnSingletonInit() on it.
  /// Throws std::runtime_error "Non-Public Constructor() not found! in <T>" when T has none that this
  /// class can reach (a public one does not count: anyone could make a second instance with it). The
  /// instance is never freed while the process runs, so a pointer kept after Close() stays valid.
  template <class T>
  static T* CreateSingleton() {
    if constexpr (HasHiddenConstructor<T>()) {
      std::unique_ptr<T> made(new T());
      made->OnSingletonInit();
      T* instance = made.release();
      Keep(instance);
      return instance;
    } else {
      throw std::runtime_error("Non-Public Constructor() not found! in " + TypeName<T>());
    }
  }

  template <class T>
  static constexpr bool HasHiddenConstructor() {
    return requires { new T(); }
    &&!std::is_default_constructible_v<T>;
  }

 private:
  // Every instance ever made stays reachable here: a closed singleton is only forgotten, as a
  // collected language would do, never freed under a holder's pointer.
  template <class T>
  static void Keep(T* instance) {
    static auto* kept = new std::vector<T*>();
    kept->push_back(instance);
  }
};

}  // namespace Velmora
