// Templates: parsing, instantiation into the world, and writing live objects back as template trees.
#include "engine/Template.h"


#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/internal/TemplateLoader.h"

namespace engine {

// Turns JSON into object trees and live objects back into such trees. Text passes through FromText
// and FromValue into a Template; BuildTemplate runs a TemplateLoader over it with Build and then
// Commit, and the Instantiate calls finish with WakeTree. Copying a live object takes the same
// road: a Writer first turns it into a Value tree, and the outside objects it met go to the loader
// as a list that the tree refers to by index.
std::shared_ptr<Template> Template::LoadFile(const std::string& fullPath) {
  std::string text;
  if (!Resources::ReadFile(fullPath, text)) throw TemplateError(fullPath + ": cannot be read");
  return FromText(text, fullPath);
}

std::shared_ptr<Template> Template::FromText(const std::string& text, const std::string& source) {
  return FromValue(ParseJson(text, source), source);
}

std::shared_ptr<Template> Template::FromValue(Value root, const std::string& source) {
  if (!root.isObject())
    throw TemplateError(source + ": a template is one object node, got " + std::string(root.typeName()));
  auto t = std::make_shared<Template>();
  t->root_ = std::move(root);
  t->source_ = source;
  return t;
}

// Returns objects that have not been through WakeTree; a caller using this instead of Instantiate
// must run that step itself.
GameObject* BuildTemplate(const Template& t, Transform* parent) {
  TemplateLoader loader(World::Current(), Registry::Global());
  loader.Build(t, parent);
  return loader.Commit();
}

GameObject* Instantiate(const Template& t, Transform* parent) {
  GameObject* root = BuildTemplate(t, parent);
  TemplateLoader::WakeTree(root);
  return root;
}

GameObject* Instantiate(const std::shared_ptr<Template>& t, Transform* parent) {
  return t ? Instantiate(*t, parent) : nullptr;
}

namespace {

// Names objects for a copy: a path from the copy's root for objects inside it, an outside index
// ("$ext") for the rest, which the copy's loader maps back to the same live objects.
class Writer final : public SaveContext {
 public:
  explicit Writer(GameObject* root) : root_(root) {}

  // Climbs from the target towards the scene root. Meeting root_ on the way means the target lies
  // inside the copy, and the chain collected so far (target first, root_ left out) becomes its
  // path; otherwise it gets an outside index.
  Value reference(const GameObject* target) override {
    std::vector<const GameObject*> chain;
    for (const GameObject* g = target; g; g = g->parent()) {
      if (g == root_) return Value(pathFromRoot(chain));
      chain.push_back(g);
    }
    // An object already listed keeps its index, so two fields that point at it share one entry.
    for (size_t i = 0; i < externals.size(); ++i)
      if (externals[i].get() == target) return outside(i, target);
    externals.emplace_back(const_cast<GameObject*>(target));
    return outside(externals.size() - 1, target);
  }

  Value node(GameObject* go) {
    Value n = Value::MakeObject();
    n.set("name", go->name());
    if (go->tag() != "Untagged") n.set("tag", go->tag());
    if (!go->activeSelf()) n.set("active", false);
    if (go->layer() != 0) n.set("layer", go->layer());
    writeTransform(n, go->transform());
    Value comps = Value::MakeArray();
    const auto& list = go->components();
    // Index 0 is passed over here; position, rotation and scale are written by writeTransform
    // above.
    for (size_t i = 1; i < list.size(); ++i) comps.push(component(*list[i]));
    if (comps.size()) n.set("components", comps);
    Value kids = Value::MakeArray();
    for (auto& ch : go->children()) kids.push(node(ch.get()));
    if (kids.size()) n.set("children", kids);
    return n;
  }

  std::vector<Ref<GameObject>> externals;

 private:
  static Value vec2(Vector2 v) { return Value(Value::Array{Value(v.x), Value(v.y)}); }
  static Value vec3(Vector3 v) { return Value(Value::Array{Value(v.x), Value(v.y), Value(v.z)}); }

  // The scene path rides along for people reading a serialised tree; loading uses the index only.
  static Value outside(size_t index, const GameObject* target) {
    Value v = Value::MakeObject();
    v.set("$ext", int(index));
    v.set("scenePath", target->transform()->Path());
    return v;
  }

  // Segments by name, or "#index" where a name would find another object (an earlier sibling of the
  // same name, or a name that cannot be a path segment).
  static std::string pathFromRoot(const std::vector<const GameObject*>& chain) {
    if (chain.empty()) return "/";
    std::string path;
    // The chain runs from the target upwards, so it is read backwards. Each g has a parent, as
    // root_ itself is not in the chain.
    for (size_t i = chain.size(); i-- > 0;) {
      const GameObject* g = chain[i];
      const auto& siblings = g->parent()->children();
      size_t index = 0;
      const GameObject* first = nullptr;
      for (size_t k = 0; k < siblings.size(); ++k) {
        if (siblings[k].get() == g) index = k;
        if (!first && siblings[k]->name() == g->name()) first = siblings[k].get();
      }
      const std::string& name = g->name();
      // With children "a", "b", "a" the first "a" is written as "/a" and the last as "/#2", since
      // looking up "a" would stop at the first.
      bool plain = first == g && !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
      path += "/" + (plain ? name : "#" + std::to_string(index));
    }
    return path;
  }

  static void writeTransform(Value& n, const Transform* t) {
    if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
      Value r = Value::MakeObject();
      float z = rt->localPosition().z;
      Vector2 p = rt->anchoredPosition();
      // The z offset is written just when it is not 0: anchored position (10, 20) gives [10, 20],
      // and with z 5 it gives [10, 20, 5].
      r.set("pos", z == 0 ? vec2(p) : vec3({p.x, p.y, z}));
      r.set("size", vec2(rt->sizeDelta()));
      r.set("anchorMin", vec2(rt->anchorMin()));
      r.set("anchorMax", vec2(rt->anchorMax()));
      r.set("pivot", vec2(rt->pivot()));
      n.set("rect", r);
    } else {
      // Explicit, since a plain transform under a rectangle would otherwise load as one.
      n.set("rect", Value());
      n.set("position", vec3(t->localPosition()));
    }
    if (t->localEulerAngles() != Vector3{}) n.set("rotation", vec3(t->localEulerAngles()));
    if (t->localScale() != Vector3::one()) n.set("scale", vec3(t->localScale()));
  }

  Value component(const Component& c) {
    const ComponentType* type = c.componentType();
    if (!type || !type->create)
      throw TemplateError("copy of " + c.transform()->Path() + ": component " + typeid(c).name() +
                          " is not registered and cannot be copied");
    Value v = Value::MakeObject();
    v.set("type", type->name);
    // A type that registers its own "enabled" field has it written by the loop below, so the key
    // is set here just for the others.
    if (!c.enabled() && !type->field("enabled")) v.set("enabled", false);
    for (const FieldInfo& f : type->fields) v.set(f.name, f.write(c, *this));
    return v;
  }

  GameObject* root_;
};

}  // namespace

Value Serialize(GameObject* go) {
  if (!go) return Value();
  Writer w(go);
  return w.node(go);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  Writer w(original);
  // The tree is finished before Build adds anything, so `parent` may lie inside `original` without
  // the copy taking in itself. The Writer must also be done before its externals are moved out,
  // because the "$ext" numbers are positions in that list.
  Value tree = w.node(original);
  auto t = Template::FromValue(std::move(tree), "copy of " + original->transform()->Path());
  World& world = World::Current();
  TemplateLoader loader(world, Registry::Global(), std::move(w.externals));
  loader.Build(*t, parent);
  GameObject* root = loader.Commit();
  TemplateLoader::WakeTree(root);
  return root;
}

}  // namespace engine
