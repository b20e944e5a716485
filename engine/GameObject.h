// GameObject: a named node of the scene with a transform, components and children.
#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  /// Creates an object in the current world, under `parent` (or as a root of the active scene), with a
  /// RectTransform when `rect` is true. Its components get Awake/OnEnable as they are added.
  static GameObject* Create(const std::string& name, Transform* parent = nullptr, bool rect = false);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void SetTag(const std::string& t) { tag_ = t; }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  /// Deactivating calls OnDisable on the enabled components below and stops their routines;
  /// activating calls Awake (first time) and OnEnable, and queues Start.
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  RectTransform* rectTransform() const;
  World* world() const { return world_; }
  /// True once the object has been marked to survive scene loads (it or an ancestor).
  bool survivesSceneLoad() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), Component::HooksOf<T>(), typeOf(typeid(T)));
    return raw;
  }
  /// Adds a component by its registered name; throws when the name is unknown.
  Component* AddComponent(const std::string& typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// This object first, then its children depth-first; inactive ones only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  /// This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* parent() const { return parent_; }

  /// Active object by name anywhere in the loaded scenes (including surviving ones); nullptr if none.
  /// A path "A/B" is matched from a root.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  /// Every live component of type T in the loaded scenes (active objects only unless asked).
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  /// The same in a given world, current or not.
  template <class T>
  static std::vector<T*> FindObjectsOfType(const World& world, bool includeInactive = false);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World* world, std::string name, bool rect);
  void attach(std::unique_ptr<Component> c, unsigned hooks, const ComponentType* type);
  static const ComponentType* typeOf(const std::type_info& t);
  static std::vector<GameObject*> allRoots();
  static std::vector<GameObject*> rootsOf(const World& world);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool survive_ = false;
  /// Set while a template is being built: components are added without lifecycle calls.
  bool constructing_ = false;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* r : allRoots()) r->collectInChildren<T>(out, includeInactive);
  return out;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(const World& world, bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* r : rootsOf(world)) r->collectInChildren<T>(out, includeInactive);
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

/// Marks the object (and, with it, its component) for destruction at the end of the frame; children go
/// first. Safe to call twice and on nullptr.
void Destroy(GameObject* go);
void Destroy(Component* c);
/// Destroys after `delay` seconds of game time.
void Destroy(GameObject* go, float delay);
/// Keeps a root object (or the root above it) when another scene is loaded.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
