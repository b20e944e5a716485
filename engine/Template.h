// Templates: JSON trees of objects and components, instantiated into the world.
#pragma once
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/Value.h"

namespace engine {

class GameObject;
class Transform;
class Component;

/// A parsed template. Format: { "name", "tag", "active", "layer", "rect": {pos, size, anchorMin,
/// anchorMax, pivot}, "position", "rotation", "scale", "components": [{ "type": ..., fields }],
/// "children": [...] }. Parsing checks JSON only; components and fields are checked on instantiation.
class Template : public Resource {
 public:
  static std::span<const char* const> extensions() {
    static constexpr const char* e[] = {".json"};
    return e;
  }
  /// Throws JsonError/TemplateError naming the file.
  static std::shared_ptr<Template> LoadFile(const std::string& fullPath);
  static std::shared_ptr<Template> FromText(const std::string& text, const std::string& source);
  static std::shared_ptr<Template> FromValue(Value root, const std::string& source);
  const Value& root() const { return root_; }
  /// File or resource path, for error messages.
  const std::string& source() const { return source_; }

 private:
  Value root_;
  std::string source_;
};

/// Builds the template's objects under `parent` (or as a root of the active scene), fills every field,
/// resolves references inside the copy, then runs Awake/OnEnable in depth-first order. An unknown
/// component type or field, a bad value or an unresolvable reference throws TemplateError naming the
/// file, the object path and the key, and leaves nothing behind in the scene.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Template>& t, Transform* parent = nullptr);
/// Deep copy of a live object: registered fields are copied, references into the original's subtree
/// point into the copy, references outside it stay as they are.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
/// Same, returning the copy's component at the original's place.
template <class T>
T* Instantiate(T* original, Transform* parent = nullptr);

/// Writes a live object as a template tree (references as paths relative to it).
Value Serialize(GameObject* go);

}  // namespace engine

#include "engine/GameObject.h"

template <class T>
T* engine::Instantiate(T* original, Transform* parent) {
  GameObject* src = original->gameObject();
  size_t index = 0;
  while (index < src->components().size() && src->components()[index].get() != original) ++index;
  GameObject* copy = Instantiate(src, parent);
  return copy ? dynamic_cast<T*>(copy->components()[index].get()) : nullptr;
}
