// Button: click listeners, and template click lists resolved through the component registry.
#include "engine/Button.h"

#include "engine/Application.h"
#include "engine/World.h"
#include "engine/Transform.h"

namespace engine {

// The component a click entry names: one registered under that name, else one whose registered
// type carries the method (an entry that names an abstract base such as a level-script base class
// reaches the derived component, which inherited the base's methods).
static Component* findCallee(GameObject* go, const PersistentCall& call) {
  // The whole object is searched for the exact type name first, so that match wins over an earlier
  // component that merely has a method of the same name.
  for (auto& c : go->components())
    if (const ComponentType* t = c->componentType(); t && t->name == call.component && t->methods.count(call.method))
      return c.get();
  // The second search needs a registered name whose own type has the method, so a mistyped
  // component name does not land on an unrelated one. It then takes the first component with that
  // method, in component order.
  const ComponentType* named = Registry::Global().Find(call.component);
  if (!named || !named->methods.count(call.method)) return nullptr;
  for (auto& c : go->components())
    if (const ComponentType* t = c->componentType(); t && t->methods.count(call.method)) return c.get();
  return nullptr;
}

// Template calls run before the listeners added from code. A missing target or method is logged
// and skipped, and a std::exception from a call is reported, so the remaining calls still run.
void ButtonClickedEvent::Invoke() {
  // Iterates over a copy because a called method may change persistentCalls, which could
  // invalidate the loop.
  std::vector<PersistentCall> calls = persistentCalls;
  for (auto& call : calls) {
    GameObject* go = call.target.get();
    if (!go) {
      Debug::LogWarning("Button click: the target of " + call.component + "." + call.method + " is gone");
      continue;
    }
    Component* c = findCallee(go, call);
    if (!c) {
      Debug::LogWarning("Button click: " + go->transform()->Path() + " has no " + call.component + " with method " +
                        call.method);
      continue;
    }
    try {
      // The lookup cannot miss, since findCallee returns only components whose type has this
      // method.
      c->componentType()->methods.at(call.method)(*c);
    } catch (const std::exception& e) {
      World::ReportHookError(c, ("click " + call.method).c_str(), e);
    }
  }
  // Copied after the template calls: a listener that one of them adds runs in this same click,
  // while one added by a listener waits for the next.
  auto listeners = listeners_;
  for (auto& fn : listeners) fn();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void FieldCodec<PersistentCall>::Read(const Value& v, PersistentCall& out, LoadContext& ctx) {
  if (!v.isObject()) ctx.fail(std::string("expected {\"target\", \"component\", \"method\"}, got ") + v.typeName());
  // The key is extended for each entry so that errors name the exact place, as in
  // "onClick.target", and put back afterwards for the caller.
  std::string base = ctx.key;
  const Value* target = nullptr;
  for (auto& [k, value] : v.asObject()) {
    ctx.key = base + "." + k;
    if (k == "target") {
      // Only remembered here, because keys may come in any order; the reference is read once the
      // component and method have been checked.
      target = &value;
    } else if (k == "component") {
      FieldCodec<std::string>::Read(value, out.component, ctx);
    } else if (k == "method") {
      FieldCodec<std::string>::Read(value, out.method, ctx);
    } else {
      ctx.fail("unknown key (expected target, component, method)");
    }
  }
  ctx.key = base;
  if (!target) ctx.fail("click entry has no \"target\"");
  if (out.component.empty()) ctx.fail("click entry has no \"component\"");
  if (out.method.empty()) ctx.fail("click entry has no \"method\"");
  // Checking the names while loading makes a typo fail with the template instead of at the first
  // click. This relies on ctx.fail not returning, as type is used right after its null check.
  const ComponentType* type = Registry::Global().Find(out.component);
  if (!type) ctx.fail("unknown component type \"" + out.component + "\" in click entry");
  if (!type->methods.count(out.method))
    ctx.fail(out.component + " has no template-callable method \"" + out.method + "\"");
  ctx.key = base + ".target";
  FieldCodec<Ref<GameObject>>::Read(*target, out.target, ctx);
  ctx.key = base;
}

// Writes the same three keys that Read requires.
Value FieldCodec<PersistentCall>::Write(const PersistentCall& c, SaveContext& ctx) {
  Value o = Value::MakeObject();
  o.set("target", FieldCodec<Ref<GameObject>>::Write(c.target, ctx));
  o.set("component", Value(c.component));
  o.set("method", Value(c.method));
  return o;
}

VELMORA_REGISTER(Button) {
  registry.Add<Button>("Button").Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
}

}  // namespace engine
