// Component: behaviour attached to a GameObject, with the lifecycle hooks the frame loop calls.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Action.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class RectTransform;
class Collider2D;
struct ComponentType;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  /// The object's rectangle transform, or nullptr on a plain transform.
  RectTransform* rectTransform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }

  bool enabled() const { return enabled_; }
  /// Disabling calls OnDisable (and stops its routines); enabling calls OnEnable when the object is active.
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  /// Registered type (by template/registry name), or nullptr for an unregistered class.
  const ComponentType* componentType() const { return type_; }
  /// Registered name, or "Component" for an unregistered class.
  const std::string& typeName() const;

  // Lifecycle, in the frame order of the world (see World.h). Exceptions thrown from a hook end that
  // hook only; the world logs them with the component and object path and goes on.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  /// Physics callbacks, delivered after the physics step that found the change.
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnCollisionEnter2D(Collider2D* /*other*/) {}
  virtual void OnCollisionExit2D(Collider2D* /*other*/) {}

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Calls the registered template-callable method `method` after `delay` seconds of game time. A
  /// destroyed component's pending calls never run. Throws when the type has no such method.
  void Invoke(const std::string& method, float delay);
  /// Same, with the member given directly (see VELMORA_INVOKE); `method` names it for CancelInvoke.
  void Invoke(const std::string& method, float delay, engine::Action fn);
  void InvokeRepeating(const std::string& method, float delay, float rate, engine::Action fn);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;
  bool IsInvoking() const;

  /// Runs the routine up to its first wait, then lets the world resume it. Ignored (and logged) when
  /// the object is inactive, as a routine may not start there.
  CoroutineId StartCoroutine(Coroutine routine);
  void StopCoroutine(CoroutineId id);
  void StopAllCoroutines();

  /// Hook bits, computed per class when the component is added, so the world only calls the per-frame
  /// hooks that a class overrides.
  enum Hooks : unsigned { HookUpdate = 1, HookFixedUpdate = 2, HookLateUpdate = 4 };
  template <class T>
  static constexpr unsigned HooksOf() {
    // A hook the class does not override still names Component's own; a hook overridden as private
    // cannot be named from here, so it counts as overridden.
    unsigned h = 0;
    if constexpr (requires { &T::Update; }) {
      if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= HookUpdate;
    } else {
      h |= HookUpdate;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
      if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= HookFixedUpdate;
    } else {
      h |= HookFixedUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
      if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= HookLateUpdate;
    } else {
      h |= HookLateUpdate;
    }
    return h;
  }

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  unsigned hooks_ = 0;
  // Lifecycle bookkeeping kept by the world.
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  int updateSlot_ = -1;
};

/// Schedules a member function by its own name: VELMORA_INVOKE(controlStepCompleteAfter, 1.0f).
#define VELMORA_INVOKE(method, delay) Invoke(#method, (delay), [this] { this->method(); })
/// Cancels, or asks about, the scheduled calls of a member named the same way; the compiler checks that
/// the member exists, so a misspelt or renamed method does not cancel nothing in silence.
#define VELMORA_CANCEL_INVOKE(method) \
  (static_cast<void>(&std::remove_cvref_t<decltype(*this)>::method), CancelInvoke(#method))
#define VELMORA_IS_INVOKING(method) \
  (static_cast<void>(&std::remove_cvref_t<decltype(*this)>::method), IsInvoking(#method))

}  // namespace engine
