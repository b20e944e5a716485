// The component registry: names, factories, scene-settable fields and template-callable methods.
#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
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

/// A scene-settable field, type-erased over the component. Plain function pointers, not std::function:
/// the game registers some 350 fields, and a std::function per lambda was a class with a vtable and a
/// long type name for each (component, field type), 0.2 MB of the page's module. A member field's read
/// and write exist once per field type and find the member through `locate`, made per (component, field
/// type) from the member pointer kept in `member`.
struct FieldInfo {
  using ReadFn = void (*)(const FieldInfo&, Component&, const Value&, LoadContext&);
  using WriteFn = Value (*)(const FieldInfo&, const Component&, SaveContext&);
  using LocateFn = const void* (*)(const FieldInfo&, const Component&);

  std::string name;
  ReadFn reader = nullptr;
  WriteFn writer = nullptr;
  /// Member fields only (none for accessor fields).
  LocateFn locate = nullptr;
  /// The member pointer's bytes (`F T::*`, known to `locate`).
  alignas(void*) unsigned char member[2 * sizeof(void*)] = {};
  /// An accessor field's getter and setter (Registry::Builder::Property).
  std::shared_ptr<const void> accessors;

  /// Reads the template value `v` into the field of `c`; throws through ctx.fail.
  void read(Component& c, const Value& v, LoadContext& ctx) const { reader(*this, c, v, ctx); }
  Value write(const Component& c, SaveContext& ctx) const { return writer(*this, c, ctx); }
  /// Where a member field lives in `c` (nullptr for accessor fields): names the field behind an
  /// EmptyReference.
  const void* address(const Component& c) const { return locate ? locate(*this, c) : nullptr; }
};

/// A template-callable method (`void T::method()`), kept as its member pointer's bytes.
struct MethodInfo {
  void (*call)(const MethodInfo&, Component&) = nullptr;
  alignas(void*) unsigned char member[2 * sizeof(void*)] = {};
  void operator()(Component& c) const { call(*this, c); }
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  /// nullptr for abstract types (they can be named only through derived registrations).
  Component* (*create)(GameObject&) = nullptr;
  std::vector<FieldInfo> fields;  // own and inherited, in registration order
  std::unordered_map<std::string, MethodInfo> methods;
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
    Builder& Field(std::string_view name, F T::*member) {
      static_assert(sizeof member <= sizeof FieldInfo::member);
      FieldInfo& f = addField(type_, name, &ReadMember<F>, &WriteMember<F>);
      f.locate = &Locate<F>;
      std::memcpy(f.member, &member, sizeof member);
      return *this;
    }
    /// A field read and written through accessors (for values kept elsewhere, e.g. a transform's).
    template <class F>
    Builder& Property(std::string_view name, std::function<F(const T&)> get, std::function<void(T&, F)> set) {
      FieldInfo& f = addField(type_, name, &ReadProperty<F>, &WriteProperty<F>);
      f.accessors = std::make_shared<const Accessors<F>>(Accessors<F>{std::move(get), std::move(set)});
      return *this;
    }
    /// A method that button click lists and Invoke can call by name.
    Builder& Method(std::string_view name, void (T::*method)()) {
      static_assert(sizeof method <= sizeof MethodInfo::member);
      std::memcpy(addMethod(type_, name, &Call).member, &method, sizeof method);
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
    template <class F>
    struct Accessors {
      std::function<F(const T&)> get;
      std::function<void(T&, F)> set;
    };
    template <class F>
    static const void* Locate(const FieldInfo& f, const Component& c) {
      F T::*member;
      std::memcpy(&member, f.member, sizeof member);
      return &(static_cast<const T&>(c).*member);
    }
    template <class F>
    static void ReadProperty(const FieldInfo& f, Component& c, const Value& v, LoadContext& ctx) {
      F tmp{};
      FieldCodec<F>::Read(v, tmp, ctx);
      static_cast<const Accessors<F>*>(f.accessors.get())->set(static_cast<T&>(c), std::move(tmp));
    }
    template <class F>
    static Value WriteProperty(const FieldInfo& f, const Component& c, SaveContext& ctx) {
      return FieldCodec<F>::Write(static_cast<const Accessors<F>*>(f.accessors.get())->get(static_cast<const T&>(c)),
                                  ctx);
    }
    static void Call(const MethodInfo& m, Component& c) {
      void (T::*method)();
      std::memcpy(&method, m.member, sizeof method);
      (static_cast<T&>(c).*method)();
    }

    Registry& registry_;
    ComponentType& type_;
  };

  /// Registers T under `name`; abstract classes get no factory. Registering a name twice is an error.
  template <class T>
  Builder<T> Add(std::string_view name) {
    ComponentType& t = addType(name, typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) t.create = &addTo<T>;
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
  // Out of line, so that each of the hundreds of registration lines is only a few calls.
  ComponentType& addType(std::string_view name, std::type_index type);
  static FieldInfo& addField(ComponentType& t, std::string_view name, FieldInfo::ReadFn read, FieldInfo::WriteFn write);
  static MethodInfo& addMethod(ComponentType& t, std::string_view name, void (*call)(const MethodInfo&, Component&));
  template <class T>
  static Component* addTo(GameObject& go);
  // Once per field type, not per component: the component's own part is only its `locate`. The
  // component is not const while it is read into (the loader made it), so the cast is sound.
  template <class F>
  static void ReadMember(const FieldInfo& f, Component& c, const Value& v, LoadContext& ctx) {
    FieldCodec<F>::Read(v, *static_cast<F*>(const_cast<void*>(f.locate(f, c))), ctx);
  }
  template <class F>
  static Value WriteMember(const FieldInfo& f, const Component& c, SaveContext& ctx) {
    return FieldCodec<F>::Write(*static_cast<const F*>(f.locate(f, c)), ctx);
  }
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
