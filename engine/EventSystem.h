// Pointer event dispatch: hit-tests UI graphics and sends enter/exit, down/up, click and drag events.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "engine/World.h"

namespace engine {

/// Stepped in FrameStage::Pointer. For each pointer change of the frame (Input::framePointerEvents,
/// in order) it hit-tests the raycast-target graphics of every canvas, topmost first, and:
/// - hover: objects no longer under the pointer get exit from the deepest up to (not including) the
///   common ancestor with the new hit; the new ones get enter from the hit object up to that ancestor.
///   Every object of the chain with a handler gets its own event. A finger hovers only while down (it
///   enters on press and exits everything on release); the mouse hovers whenever it moves. Pointers
///   that did not move are re-tested once a frame, so a picture that moves away under a still finger
///   gets its exit.
/// - down: sent to the nearest object, from the hit up through its parents, with a down handler; the
///   click target (nearest click handler) and the drag target (nearest drag handler) are found the
///   same way. Up goes to the object that got the down.
/// - drag: once the pointer is `pixelDragThreshold` pixels or more from the press position, the drag
///   target gets begin drag, then drag on every move, end drag on release. If the down went to another
///   object, that object gets its up when the drag begins.
/// - click: on release, only when no drag began and the nearest click handler under the pointer is the
///   one found at the press.
/// - guard: a press on an object under a TapGuard that opened too recently reaches nothing.
/// All handling components of the receiving object get the event, in component order. Destroyed or
/// deactivated objects drop out of the chains.
class EventSystem : public WorldService {
 public:
  explicit EventSystem(World& world);
  ~EventSystem() override;
  void Step(FrameStage stage, float dt) override;
  void OnObjectDestroyed(GameObject* go) override;

  /// The current world's event system (created on first use); nullptr without a world.
  static EventSystem* current();

  /// Every raycast-target graphic under the screen point, topmost first.
  static std::vector<RaycastResult> RaycastAll(Vector2 screen);
  /// True while the pointer (0: mouse or first finger) is over a raycast-target graphic.
  static bool IsPointerOverGameObject(int pointerId = 0);

  /// Pixels the pointer must move from the press position before a drag begins.
  float pixelDragThreshold = 10.0f;
  /// The record of a pointer that is known now (a finger that is down, or a mouse that has moved);
  /// nullptr otherwise.
  const PointerEventData* pointer(int pointerId) const;

 private:
  struct PointerState {
    PointerEventData data;
    PointerSource source = PointerSource::Touch;
    bool pressed = false;
    Ref<GameObject> clickTarget;
    Ref<GameObject> lastPress;
    // Game time of the press in progress (a panel's TapGuard compares it with its opening).
    double pressedAt = 0;
    bool touchedThisFrame = false;
    // A lifted finger's record stays (for the double-tap count) but is no longer a pointer.
    bool present = true;
  };
  PointerState& state(int pointerId, PointerSource source);
  void process(const PointerInput& in);
  void raycastInto(PointerState& p, Vector2 position);
  void updateHover(PointerState& p, GameObject* newEnter);
  void press(PointerState& p);
  void drag(PointerState& p);
  void release(PointerState& p, bool canceled);
  World& world_;
  std::map<int, std::unique_ptr<PointerState>> pointers_;
};

/// Handler lookup and delivery, the same rules the event system uses (public for components that pass
/// events on, e.g. a scroll view handing a drag to its parent).
class ExecuteEvents {
 public:
  /// Calls `fn` on each enabled component of an active `go` that implements H (component order).
  /// Returns true when at least one got it. Exceptions from a handler are logged with its object path.
  template <class H, class F>
  static bool Execute(GameObject* go, F&& fn);
  /// The nearest object from `go` up through its parents with an enabled H component, or nullptr.
  template <class H>
  static GameObject* GetEventHandler(GameObject* go);
  /// Execute on GetEventHandler<H>(go); returns the object that got it.
  template <class H, class F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
  }
  template <class H>
  static bool CanHandle(GameObject* go);

 private:
  static void report(Component* c, const std::exception& e);
};

template <class H>
bool ExecuteEvents::CanHandle(GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  for (auto& c : go->components())
    if (c->enabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
  for (GameObject* g = go; g; g = g->parent())
    if (CanHandle<H>(g)) return g;
  return nullptr;
}

template <class H, class F>
bool ExecuteEvents::Execute(GameObject* go, F&& fn) {
  if (!go) return false;
  // Collected first: a handler may add or remove components of this object.
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components())
    if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  bool any = false;
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    any = true;
    try {
      fn(*dynamic_cast<H*>(c));
    } catch (const std::exception& e) {
      report(c, e);
    }
  }
  return any;
}

}  // namespace engine
