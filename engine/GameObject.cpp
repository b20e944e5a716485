// GameObject: components, activation and scene-wide lookups.
#include "engine/GameObject.h"

#include <stdexcept>

#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

// Builds and dismantles scene nodes, switches them on and off, and finds them by name, path or
// tag. Ownership runs down the tree, each object holding its components and children, while
// lifecycle work is handed to the World: adding a component, changing the active state and
// destroying all end in a call to it. The static lookups start from the current world's roots and
// give an empty result when there is no world.
GameObject::GameObject(World* world, std::string name, bool rect) : world_(world), name_(std::move(name)) {
  std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  // The transform is stored directly, without attach(), so the world gets no componentAdded call
  // for it; it counts as awoken from the start.
  t->awoken_ = true;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, then components from last to first, as they were built the other way round.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent, bool rect) {
  return World::Current().createObject(name, parent, rect);
}

RectTransform* GameObject::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

// A single inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

// Only the flag of the topmost ancestor counts.
bool GameObject::survivesSceneLoad() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->survive_;
}

// The order differs by direction: deactivateTree runs while the object still counts as active,
// whereas activateTree runs after the flag is set. Under an inactive parent only the flag changes,
// and the world is not called.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  if (!active) {
    if (was) world_->deactivateTree(this);
    activeSelf_ = false;
    return;
  }
  activeSelf_ = true;
  if (!was && activeInHierarchy()) world_->activateTree(this);
}

// The back-pointer, hooks and type are set and ownership is taken before componentAdded, so the
// world sees a complete component. The raw pointer stays valid because moving a unique_ptr does
// not move its object.
void GameObject::attach(std::unique_ptr<Component> c, unsigned hooks, const ComponentType* type) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->hooks_ = hooks;
  raw->type_ = type;
  components_.push_back(std::move(c));
  world_->componentAdded(raw);
}

Component* GameObject::AddComponent(const std::string& typeName) {
  const ComponentType* t = Registry::Global().Find(typeName);
  if (!t) throw std::runtime_error("AddComponent: no component type \"" + typeName + "\" is registered");
  if (!t->create) throw std::runtime_error("AddComponent: \"" + typeName + "\" is abstract");
  Component* c = t->create(*this);
  c->type_ = t;
  return c;
}

const ComponentType* GameObject::typeOf(const std::type_info& t) { return Registry::Global().Find(std::type_index(t)); }

std::vector<GameObject*> GameObject::allRoots() {
  World* w = World::CurrentOrNull();
  return w ? w->roots() : std::vector<GameObject*>{};
}

std::vector<GameObject*> GameObject::rootsOf(const World& world) { return world.roots(); }

// Searches depth-first, parent before children. An inactive object hides its whole subtree.
static GameObject* findByName(GameObject* g, const std::string& name) {
  if (!g->activeSelf()) return nullptr;
  if (g->name() == name) return g;
  for (auto& c : g->children())
    if (auto* hit = findByName(c.get(), name)) return hit;
  return nullptr;
}

GameObject* GameObject::Find(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    // For "/A/B/C" the leading slash is dropped, first is "A" and "B/C" is looked up below that
    // root. "/A" leaves no slash, so only the roots themselves are compared. If several roots
    // share the name, the next is tried when one yields no active match.
    std::string path = name[0] == '/' ? name.substr(1) : name;
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* r : allRoots()) {
      if (r->name() != first) continue;
      Transform* t = slash == std::string::npos ? r->transform() : r->transform()->Find(path.substr(slash + 1));
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* r : allRoots())
    if (auto* hit = findByName(r, name)) return hit;
  return nullptr;
}

// With firstOnly, the test on out ends the remaining recursion once one match is stored.
static void collectTag(GameObject* g, const std::string& tag, std::vector<GameObject*>& out, bool firstOnly) {
  if (!g->activeSelf() || (firstOnly && !out.empty())) return;
  if (g->tag() == tag) out.push_back(g);
  for (auto& c : g->children()) collectTag(c.get(), tag, out, firstOnly);
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* r : allRoots()) collectTag(r, tag, out, true);
  return out.empty() ? nullptr : out.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* r : allRoots()) collectTag(r, tag, out, false);
  return out;
}

void Destroy(GameObject* go) {
  if (go) go->world()->markDestroy(go);
}

void Destroy(Component* c) {
  if (c) c->gameObject()->world()->markDestroy(c);
}

void Destroy(GameObject* go, float delay) {
  if (!go) return;
  // A zero or negative delay takes the same route as the call without one.
  if (delay <= 0) return Destroy(go);
  go->world()->destroyAfter(go, delay);
}

void DontDestroyOnLoad(GameObject* go) {
  if (go) go->world()->dontDestroyOnLoad(go);
}

}  // namespace engine
