// The component registry: adding types, merging registered bases, and the engine layer's registration.
#include "engine/Registry.h"

#include <functional>
#include <unordered_set>

void velmoraRegisterLayer_velmora_engine(engine::Registry& registry);

namespace engine {

ComponentType& Registry::addType(std::string_view name, std::type_index type) {
  if (name.empty()) throw std::logic_error("component registry: empty type name");
  std::string key(name);
  if (byName_.count(key)) throw std::logic_error("component registry: \"" + key + "\" is registered twice");
  auto t = std::make_unique<ComponentType>();
  t->name = key;
  t->type = type;
  ComponentType* raw = t.get();
  types_.push_back(std::move(t));
  byName_[key] = raw;
  // A class registered under a second name keeps its first for lookups by type.
  byType_.emplace(type, raw);
  return *raw;
}

FieldInfo& Registry::addField(ComponentType& t, std::string_view name, FieldInfo::ReadFn read,
                              FieldInfo::WriteFn write) {
  FieldInfo& f = t.fields.emplace_back();
  f.name = name;
  f.reader = read;
  f.writer = write;
  return f;
}

MethodInfo& Registry::addMethod(ComponentType& t, std::string_view name, void (*call)(const MethodInfo&, Component&)) {
  MethodInfo& m = t.methods[std::string(name)];
  m = MethodInfo{};
  m.call = call;
  return m;
}

// A merged type has its `bases` emptied, so a later Finalize (after the game layer registers its own
// types on top of the engine's) neither merges twice nor loses what is already merged.
void Registry::Finalize() {
  std::unordered_set<ComponentType*> inProgress;
  std::function<void(ComponentType&)> merge = [&](ComponentType& t) {
    if (t.bases.empty()) return;
    if (!inProgress.insert(&t).second)
      throw std::logic_error("component registry: \"" + t.name + "\" inherits from itself");
    std::vector<FieldInfo> fields;
    for (std::type_index b : t.bases) {
      auto it = byType_.find(b);
      if (it == byType_.end())
        throw std::logic_error("component registry: base " + std::string(b.name()) + " of \"" + t.name +
                               "\" is not registered");
      ComponentType& base = *it->second;
      merge(base);
      for (const FieldInfo& f : base.fields) {
        bool taken = false;
        for (const FieldInfo& g : fields) taken = taken || g.name == f.name;
        for (const FieldInfo& g : t.fields) taken = taken || g.name == f.name;
        if (!taken) fields.push_back(f);
      }
      // A method the derived class registers itself wins over the base's.
      for (const auto& [name, fn] : base.methods) t.methods.emplace(name, fn);
    }
    for (FieldInfo& f : t.fields) fields.push_back(std::move(f));
    t.fields = std::move(fields);
    t.bases.clear();
    inProgress.erase(&t);
  };
  for (auto& t : types_) merge(*t);
}

const ComponentType* Registry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> Registry::All() const {
  std::vector<const ComponentType*> out;
  out.reserve(types_.size());
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

Registry& Registry::Global() {
  static Registry global;
  return global;
}

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = Registry::Global();
  velmoraRegisterLayer_velmora_engine(r);
  r.Finalize();
}

}  // namespace engine
