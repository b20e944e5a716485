// Convenience operations on scene objects, components and texts.
#pragma once
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace Velmora {

/// The object or component named first is the one operated on. Child lookups by index throw
/// std::out_of_range naming the object when the index is not a valid child index (a caller error);
/// a child destroyed this frame counts as gone.
class Extentions {
 public:
  /// The T component of the object, added if missing; with `set_enable`, enabled as well.
  template <class T>
  static T* GetOrAddComponent(engine::GameObject* child, bool set_enable = false) {
    T* c = child->GetComponent<T>();
    if (!c) c = child->AddComponent<T>();
    if constexpr (!std::is_base_of_v<engine::Transform, T>) {
      if (set_enable) c->SetEnabled(true);
    }
    return c;
  }
  template <class T>
  static T* GetOrAddComponent(engine::Component* child, bool set_enable = false) {
    return GetOrAddComponent<T>(child->gameObject(), set_enable);
  }

  /// The T component of tf's direct child named `name`, or nullptr.
  template <class T>
  static T* Find(engine::Transform* tf, const std::string& name) {
    engine::GameObject* go = FindGameObject(tf, name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  static engine::Image* FindImage(engine::Transform* tf, const std::string& name);
  /// tf's direct child named `name`, or nullptr.
  static engine::GameObject* FindGameObject(engine::Transform* tf, const std::string& name);

  static engine::Image* GetImage(engine::GameObject* go, int index);
  static engine::Image* GetImage(engine::Image* img, int index);
  static engine::Button* GetButton(engine::GameObject* go, int index);
  static engine::Text* GetText(engine::GameObject* go, int index);
  static engine::Text* GetText(engine::Button* btn, int index);
  /// The child at `index`, or nullptr when there is none (any index) or it is gone.
  static engine::GameObject* GetGameObject(engine::GameObject* go, int index);

  static engine::Collider2D* GetCollider2D(engine::GameObject* go);
  static void SetCollider2DEnable(engine::GameObject* go, bool isValue);
  /// Adds a box collider; only with `set_enable` is it enabled and sized (width × height, local units).
  static engine::BoxCollider2D* AddCollider2D(engine::GameObject* go, bool set_enable, float width, float height);

  static void SetActive(engine::Image* img, bool isValue);
  static void SetActioe(engine::Transform* tf, bool isValue);

  /// `s` as a decimal int32 (blanks and a sign allowed), else `defaultResult`.
  static int32_t TryParseInt(const std::string& s, int32_t defaultResult);

  /// Fisher–Yates from the back with a generator seeded from the engine's clock (reproducible in
  /// headless runs).
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    std::mt19937 random(uint32_t(engine::Clock::Now().time_since_epoch().count()));
    size_t n = list.size();
    while (n > 1) {
      size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(random);
      --n;
      using std::swap;
      swap(list[k], list[n]);
    }
  }

 private:
  /// The child at a valid index (else std::out_of_range naming `what`), or nullptr when it is gone.
  static engine::GameObject* childAt(engine::GameObject* go, int index, const char* what);
};

}  // namespace Velmora
