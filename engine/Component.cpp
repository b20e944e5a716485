// Component: the world-facing conveniences (scheduled calls, routines, lookups) of a behaviour.
#include "engine/Component.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

// Passes a behaviour's calls on to its GameObject and, through that, to the World. The transform,
// name and tag are read from the object, while delayed calls and routines are kept by the world
// under this component as their owner. gameObject_ starts null and is used here without a test, so
// none of these forwarding methods can be called from a constructor.
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
RectTransform* Component::rectTransform() const { return gameObject_->rectTransform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }

// The world hears only of real changes, and the flag is written first, so that it reads the new
// value when told.
void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  gameObject_->world()->componentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

const std::string& Component::typeName() const {
  // Static because a reference is returned: the string has to outlive the call.
  static const std::string unnamed = "Component";
  return type_ ? type_->name : unnamed;
}

void Component::Invoke(const std::string& method, float delay) {
  const ComponentType* t = type_;
  // With no type the iterator is only a placeholder; the test of t below comes first, so it is
  // never compared.
  auto it = t ? t->methods.find(method) : decltype(t->methods.end()){};
  if (!t || it == t->methods.end())
    throw std::runtime_error("Invoke: " + typeName() + " on " + transform()->Path() + " has no method \"" + method +
                             "\"");
  auto fn = it->second;
  gameObject_->world()->schedule(this, method, delay, 0, [this, fn] { fn(*this); });
}

void Component::Invoke(const std::string& method, float delay, engine::Action fn) {
  gameObject_->world()->schedule(this, method, delay, 0, std::move(fn));
}

void Component::InvokeRepeating(const std::string& method, float delay, float rate, engine::Action fn) {
  // A rate of zero or less passes 0, the same period a plain Invoke passes.
  gameObject_->world()->schedule(this, method, delay, rate > 0 ? rate : 0, std::move(fn));
}

// A null name stands for every method of this component; the overload below passes one name to
// match.
void Component::CancelInvoke() { gameObject_->world()->cancelScheduled(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { gameObject_->world()->cancelScheduled(this, &method); }
bool Component::IsInvoking(const std::string& method) const { return gameObject_->world()->isScheduled(this, &method); }
bool Component::IsInvoking() const { return gameObject_->world()->isScheduled(this, nullptr); }

CoroutineId Component::StartCoroutine(Coroutine routine) {
  return gameObject_->world()->startRoutine(this, std::move(routine));
}
void Component::StopCoroutine(CoroutineId id) { gameObject_->world()->stopRoutine(this, id); }
void Component::StopAllCoroutines() { gameObject_->world()->stopRoutines(this); }

}  // namespace engine
