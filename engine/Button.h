// Button: calls its click listeners when tapped while interactable.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/PointerEvents.h"
#include "engine/Registry.h"

namespace engine {

/// One click-list entry from a template: {"target": "../Clue", "component": "ImgShow", "method":
/// "RunAnimation"} calls the registered method of that component (or of one derived from it) on the
/// target object.
struct PersistentCall {
  Ref<GameObject> target;
  std::string component;
  std::string method;
};

/// A Button's click event: template-set calls first (in list order), then code listeners (in adding
/// order). A listener may add or remove listeners; changes apply from the next click.
class ButtonClickedEvent {
 public:
  void AddListener(engine::Action fn) { listeners_.push_back(std::move(fn)); }
  /// Removes code listeners only; the template's calls stay (as a scene's wiring does).
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return int(listeners_.size()); }
  /// Runs every call; a call whose target is gone or lacks the component is skipped with a log line.
  void Invoke();

  std::vector<PersistentCall> persistentCalls;

 private:
  std::vector<engine::Action> listeners_;
};

/// Template: { "type": "Button", "interactable": true, "onClick": [ {target, component, method} ] }.
/// Needs a raycast-target graphic on its object or below it to be tapped. No visual transition.
class Button : public Component, public IPointerClickHandler {
 public:
  bool interactable = true;
  ButtonClickedEvent onClick;

  /// Left button or finger only; nothing while not interactable.
  void OnPointerClick(PointerEventData& eventData) override;
  bool IsInteractable() const { return interactable; }
};

template <>
struct FieldCodec<PersistentCall> {
  /// Checks the component type and method against the registry while reading, so a misspelt click
  /// entry is a template error naming the key.
  static void Read(const Value& v, PersistentCall& out, LoadContext& ctx);
  static Value Write(const PersistentCall& c, SaveContext& ctx);
};
template <>
struct FieldCodec<ButtonClickedEvent> {
  static void Read(const Value& v, ButtonClickedEvent& out, LoadContext& ctx) {
    FieldCodec<std::vector<PersistentCall>>::Read(v, out.persistentCalls, ctx);
  }
  static Value Write(const ButtonClickedEvent& e, SaveContext& ctx) {
    return FieldCodec<std::vector<PersistentCall>>::Write(e.persistentCalls, ctx);
  }
};

}  // namespace engine
