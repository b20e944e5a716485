// The scene path under which a singleton component is to be created, attached to its class.
#pragma once
#include <string>
#include <utility>

namespace Velmora {

/// A class carries the path by declaring
///   static SingletonMonoBehaviourPath SingletonPathAttribute() { return SingletonMonoBehaviourPath("Root/Audio"); }
/// Derived classes inherit it; the nearest declaration wins.
class SingletonMonoBehaviourPath {
 public:
  explicit SingletonMonoBehaviourPath(std::string pathInHierarchy) : strPathInHierarchy(std::move(pathInHierarchy)) {}
  /// Slash-separated names from a scene root.
  const std::string& PathInHierarchy() const { return strPathInHierarchy; }

 private:
  std::string strPathInHierarchy;
};

class VSingletonMonoBehabiourPath : public SingletonMonoBehaviourPath {
 public:
  using SingletonMonoBehaviourPath::SingletonMonoBehaviourPath;
};

}  // namespace Velmora
