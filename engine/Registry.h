// The component registry: names, factories, scene-settable fields and template-callable methods.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Value.h"

namespace engine {

class GameObject;
class Transform;
class RectTransform;
class Template;
class Sprite;
class AudioClip;

/// Raised for a bad template, scene or field value; the message names the file, object path and key.
struct TemplateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// While reading fields: where we are (for errors) and the references still to resolve.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// The template key being read; set by the loader before each field.
  std::string key;
  /// "<file>: object <path>: <key>" prefix for errors.
  virtual std::string where(const std::string& key) const = 0;
  /// Resolves an object path ("../Mark", "/Board/Mark", "Child/Sub") from `from` after every object of
  /// the template exists; calls `assign` with the object, or throws TemplateError naming the path.
  virtual void resolveLater(const std::string& path, const std::string& key,
                            std::function<void(GameObject*)> assign) = 0;
  /// Objects of an instantiated copy stand for outside objects here ("$ext" references of clones).
  virtual GameObject* external(int index) const = 0;
  [[noreturn]] void fail(const std::string& what) const { throw TemplateError(where(key) + ": " + what); }
};

/// While writing fields (deep copies of live objects): how to name a referenced object.
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  /// A path relative to the copy's root, or an external reference for objects outside it.
  virtual Value reference(const GameObject* target) = 0;
};

/// How one field type reads from and writes to a template value. Specialised for bool, int, float,
/// double, std::string, Vector2, Vector3, Color, enums (as integers), std::vector<T>, Ref<GameObject>,
/// Ref<Transform>, Ref<RectTransform>, Ref<AnyComponent>, std::shared_ptr<Sprite|AudioClip|Template>.
template <class T, class Enable = void>
struct FieldCodec;

/// Template-callable method or field accessors, type-erased over the component.
struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Value&, LoadContext&)> read;
  std::function<Value(const Component&, SaveContext&)> write;
  /// Where a member field lives in a component (none for accessor fields): names the field behind an
  /// EmptyReference.
  std::function<const void*(const Component&)> address;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  /// nullptr for abstract types (they can be named only through derived registrations).
  std::function<Component*(GameObject&)> create;
  std::vector<FieldInfo> fields;  // own and inherited, in registration order
  std::unordered_map<std::string, std::function<void(Component&)>> methods;
  /// Registered bases whose fields come first (merged by Registry::Finalize).
  std::vector<std::type_index> bases;
  const FieldInfo* field(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

class Registry {
 public:
  template <class T>
  class Builder {
   public:
    Builder(Registry& r, ComponentType& t) : registry_(r), type_(t) {}
    /// A scene-settable field: the template key `name` fills `member`.
    template <class F>
    Builder& Field(const std::string& name, F T::*member) {
      type_.fields.push_back(
          FieldInfo{name,
                    [member](Component& c, const Value& v, LoadContext& ctx) {
                      FieldCodec<F>::Read(v, static_cast<T&>(c).*member, ctx);
                    },
                    [member](const Component& c, SaveContext& ctx) {
                      return FieldCodec<F>::Write(static_cast<const T&>(c).*member, ctx);
                    },
                    [member](const Component& c) -> const void* { return &(static_cast<const T&>(c).*member); }});
      return *this;
    }
    /// A field read and written through accessors (for values kept elsewhere, e.g. a transform's).
    template <class F>
    Builder& Property(const std::string& name, std::function<F(const T&)> get, std::function<void(T&, F)> set) {
      type_.fields.push_back(FieldInfo{name,
                                       [set](Component& c, const Value& v, LoadContext& ctx) {
                                         F tmp{};
                                         FieldCodec<F>::Read(v, tmp, ctx);
                                         set(static_cast<T&>(c), std::move(tmp));
                                       },
                                       [get](const Component& c, SaveContext& ctx) {
                                         return FieldCodec<F>::Write(get(static_cast<const T&>(c)), ctx);
                                       }});
      return *this;
    }
    /// A method that button click lists and Invoke can call by name.
    Builder& Method(const std::string& name, void (T::*method)()) {
      type_.methods[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
      return *this;
    }
    /// Inherits the fields and methods of a registered base class. Bases are merged by Finalize(), so
    /// registration order does not matter (the generated lists are alphabetical).
    template <class B>
    Builder& Base() {
      static_assert(std::is_base_of_v<B, T>);
      type_.bases.push_back(typeid(B));
      return *this;
    }

   private:
    Registry& registry_;
    ComponentType& type_;
  };

  /// Registers T under `name`; abstract classes get no factory. Registering a name twice is an error.
  template <class T>
  Builder<T> Add(const std::string& name) {
    ComponentType& t = addType(name, typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t.create = [](GameObject& go) -> Component* { return addTo<T>(go); };
    return Builder<T>(*this, t);
  }

  /// Merges base fields and methods into derived types; throws naming a base that is not registered.
  void Finalize();
  const ComponentType* Find(const std::string& name) const;
  const ComponentType* Find(std::type_index type) const;
  std::vector<const ComponentType*> All() const;

  /// The process-wide registry, filled once by RegisterAll() (engine layer, then the game's layer).
  static Registry& Global();

 private:
  ComponentType& addType(const std::string& name, std::type_index type);
  template <class T>
  static Component* addTo(GameObject& go);
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string, ComponentType*> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

/// Registers the engine's own components; the app and tests call it once (idempotent). Game layers add
/// theirs with their generated velmoraRegisterLayer_* function (see RegisterGameLayer in platform/).
void RegisterEngineComponents();

}  // namespace engine

/// Opens the registration function of a class, next to it in its .cpp:
///   VELMORA_REGISTER(DragControl) { registry.Add<DragControl>("DragControl").Field("isDrag", &DragControl::isDrag); }
/// Must start a line: the build collects these lines into the layer's list. C linkage makes the
/// function the same one whichever namespace the line sits in.
#define VELMORA_REGISTER(Name) extern "C" void velmoraRegister_##Name([[maybe_unused]] ::engine::Registry& registry)

#include "engine/GameObject.h"

template <class T>
engine::Component* engine::Registry::addTo(GameObject& go) {
  return go.AddComponent<T>();
}

#include "engine/FieldCodec.h"
