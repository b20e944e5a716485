// The path walk that finds or builds the object a singleton component lives on.
#include "framework/SingletonCreatorMonoBehaviour.h"

namespace Velmora {

// Splits the path into names, then hands them to the recursive overload, starting at index 0 with
// no root.
engine::GameObject* SingletonCreatorMonoBehaviour::FindGameObject(const std::string& path, bool build,
                                                                  bool dontDestory) {
  if (path.empty()) return nullptr;
  // Empty parts ("A//B", a leading slash) name nothing and are skipped.
  std::vector<std::string> parts;
  size_t start = 0;
  // For "A//B" start goes 0, 2, 3, 5: "A" is taken, the empty part at 2 is skipped, "B" is taken,
  // and 5 is past the size of 4, which ends the loop.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.empty()) return nullptr;
  return FindGameObject(nullptr, parts, 0, build, dontDestory);
}

engine::GameObject* SingletonCreatorMonoBehaviour::FindGameObject(engine::GameObject* root,
                                                                  const std::vector<std::string>& subPath, int index,
                                                                  bool build, bool dontDestory) {
  if (index < 0 || size_t(index) >= subPath.size()) return nullptr;
  const std::string& name = subPath[size_t(index)];
  engine::GameObject* client = nullptr;
  if (!root) {
    client = engine::GameObject::Find(name);
  } else {
    engine::Transform* child = nullptr;
    // Direct children only; among several of the same name the first wins.
    for (int i = 0; i < root->transform()->childCount(); ++i) {
      engine::Transform* t = root->transform()->GetChild(i);
      if (t->gameObject()->name() == name) {
        child = t;
        break;
      }
    }
    if (child) client = child->gameObject();
  }
  if (!client && build) {
    if (!engine::World::CurrentOrNull()) return nullptr;
    client = engine::GameObject::Create(name, root ? root->transform() : nullptr);
    // Only the first part is marked, since the objects below it are kept along with their root.
    if (index == 0 && dontDestory && !IsUnitTestMode) engine::DontDestroyOnLoad(client);
  }
  if (!client) return nullptr;
  if (size_t(index) + 1 == subPath.size()) return client;
  // The object found or made becomes the root of the next step. Below a newly made object there
  // are no children to find, so with `build` the rest of the path is made too.
  return FindGameObject(client, subPath, index + 1, build, dontDestory);
}

}  // namespace Velmora
