// Pointer event dispatch: raycasts over the canvases, the hover chain, press, drag, release and click.
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/RectTransformUtility.h"
#include "engine/TapGuard.h"
#include "engine/Transform.h"

namespace engine {

// Presses on the same object closer together than this count as a double tap.
static constexpr double kMultiClickSeconds = 0.3;

void ExecuteEvents::report(Component* c, const std::exception& e) { World::ReportHookError(c, "pointer event", e); }

EventSystem::EventSystem(World& world) : world_(world) {}
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
  World* w = World::CurrentOrNull();
  return w ? &w->Get<EventSystem>() : nullptr;
}

// Walks the graphics in draw order and reverses the hits at the end, so the topmost one comes
// first.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
  std::vector<RaycastResult> hits;
  int depth = 0;
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
    canvas->UpdateLayout();
    Camera* cam = canvas->camera();
    for (Graphic* g : canvas->GraphicsInDrawOrder()) {
      // Counted for every graphic, hit or not, and across canvases, so depth is the place in the
      // whole draw order. If the second of three graphics takes no raycasts, hits on the others
      // have depths 2 and 0.
      int d = depth++;
      if (!g->raycastTarget || !cam || !g->Raycast(screen, cam)) continue;
      RaycastResult r;
      r.gameObject = g->gameObject();
      r.graphic = g;
      r.canvas = g->canvas();
      r.camera = cam;
      r.screenPosition = screen;
      RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), screen, cam, &r.worldPosition);
      r.depth = d;
      hits.push_back(r);
    }
  }
  std::reverse(hits.begin(), hits.end());
  return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  EventSystem* es = current();
  const PointerEventData* p = es ? es->pointer(pointerId) : nullptr;
  return p && p->pointerEnter;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // The entry of a lifted touch stays in the map with its click history but is reported as absent.
  return it == pointers_.end() || !it->second->present ? nullptr : &it->second->data;
}

void EventSystem::OnObjectDestroyed(GameObject*) {
  // Every reference here is a Ref<>: a destroyed object reads as empty and drops out of the chains
  // at the next event of its pointer.
}

EventSystem::PointerState& EventSystem::state(int pointerId, PointerSource source) {
  // Each state is held by pointer, so a PointerState& stays good when another pointer is added to
  // the map.
  auto& slot = pointers_[pointerId];
  if (!slot) {
    slot = std::make_unique<PointerState>();
    slot->data.pointerId = pointerId;
    slot->source = source;
  }
  return *slot;
}

// Handles this frame's input first, then casts again for present pointers without an event, so
// that hover follows objects moving under them. Those get hover changes only, no press or drag.
void EventSystem::Step(FrameStage stage, float) {
  if (stage != FrameStage::Pointer) return;
  for (auto& [id, p] : pointers_) p->touchedThisFrame = false;
  std::vector<PointerInput> events = Input::framePointerEvents();
  for (const PointerInput& in : events) process(in);
  // Pointers that did not move still see the scene change under them.
  std::vector<int> still;
  for (auto& [id, p] : pointers_)
    if (!p->touchedThisFrame && p->present) still.push_back(id);
  // Works from collected ids and looks each one up again, so no iterator into pointers_ is held
  // while hover handlers run.
  for (int id : still) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) continue;
    PointerState& p = *it->second;
    p.data.delta = {};
    raycastInto(p, p.data.position);
    updateHover(p, p.data.pointerCurrentRaycast.gameObject.get());
  }
}

void EventSystem::process(const PointerInput& in) {
  auto found = pointers_.find(in.pointerId);
  // Read before `present` is set below. A new pointer or a returning touch has no earlier position
  // to measure from, so its delta is zero.
  bool known = found != pointers_.end() && found->second->present;
  PointerState& p = state(in.pointerId, in.source);
  p.source = in.source;
  p.present = true;
  p.touchedThisFrame = true;
  PointerEventData& d = p.data;
  d.used = false;
  d.delta = known ? in.position - d.position : Vector2();
  d.position = in.position;
  raycastInto(p, in.position);
  GameObject* hit = d.pointerCurrentRaycast.gameObject.get();

  switch (in.kind) {
    case PointerInput::Kind::Down:
      updateHover(p, hit);
      // A second Down during a press is ignored, so one press is matched by one release.
      if (!p.pressed) press(p);
      return;
    case PointerInput::Kind::Move:
      updateHover(p, hit);
      if (p.pressed) drag(p);
      return;
    case PointerInput::Kind::Up:
    case PointerInput::Kind::Cancel: {
      // The last stretch before the finger lifted moves the drag too, so a dragged picture ends
      // where it was let go.
      if (p.pressed && d.IsPointerMoving()) {
        updateHover(p, hit);
        drag(p);
      }
      // A cancel still sends pointer-up and end-drag, but no click or drop.
      if (p.pressed) release(p, in.kind == PointerInput::Kind::Cancel);
      // A lifted finger is nowhere, so its whole hover chain is exited; other sources go on
      // hovering where they are.
      if (p.source == PointerSource::Touch) {
        updateHover(p, nullptr);
        p.present = false;
      } else {
        updateHover(p, hit);
      }
      return;
    }
  }
}

void EventSystem::raycastInto(PointerState& p, Vector2 position) {
  auto hits = RaycastAll(position);
  p.data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  // With no hit the last camera is kept, which press falls back on.
  if (!hits.empty() && hits.front().camera) p.data.enterEventCamera = hits.front().camera;
}

// The nearest object that is an ancestor of both, or one of the two itself; nullptr when either is
// null or they share no root.
static GameObject* commonRoot(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = x->parent())
    for (GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

// Sends exits and enters only for the part of the hierarchy that changed. Going from Panel/A to
// Panel/B exits A and enters B, while Panel, their common root, hears nothing. When the old object
// is gone there is no parent chain to climb, so the exits go by the recorded `hovered` list.
void EventSystem::updateHover(PointerState& p, GameObject* newEnter) {
  PointerEventData& d = p.data;
  auto exit = [&](GameObject* go) {
    ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  };
  GameObject* oldEnter = d.pointerEnter.get();
  if (!newEnter || !oldEnter) {
    // Nothing to walk from (pointer left everything, or the old object is gone): exit the whole chain.
    std::vector<Ref<GameObject>> chain = std::move(d.hovered);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before new
    // entries are added.
    d.hovered.clear();
    for (auto& ref : chain)
      if (GameObject* go = ref.get()) exit(go);
    if (!newEnter) {
      d.pointerEnter.reset();
      return;
    }
  }
  if (oldEnter == newEnter) return;
  GameObject* common = commonRoot(oldEnter, newEnter);
  if (oldEnter) {
    for (GameObject* g = oldEnter; g && g != common; g = g->parent()) {
      exit(g);
      // Entries whose object has been destroyed are dropped along with the one just left.
      std::erase_if(d.hovered, [&](const Ref<GameObject>& r) { return r.get() == g || !r; });
    }
  }
  // Set before the enter handlers run, so they see the new object in the event data.
  d.pointerEnter.reset(newEnter);
  // Collected first: an enter handler may reparent or destroy objects of the chain.
  std::vector<Ref<GameObject>> chain;
  for (GameObject* g = newEnter; g && g != common; g = g->parent()) chain.emplace_back(g);
  for (auto& ref : chain) {
    GameObject* go = ref.get();
    if (!go) continue;
    ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    d.hovered.push_back(ref);
  }
}

// Fixes the targets of the whole gesture: who gets pointer-up, who may be clicked and who is
// dragged are all chosen here from the object under the pointer.
void EventSystem::press(PointerState& p) {
  PointerEventData& d = p.data;
  GameObject* hit = d.pointerCurrentRaycast.gameObject.get();
  p.pressed = true;
  d.eligibleForClick = true;
  d.delta = {};
  d.dragging = false;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  d.pressEventCamera = d.pointerCurrentRaycast.camera ? d.pointerCurrentRaycast.camera : d.enterEventCamera;
  double now = world_.time();
  p.pressedAt = now;
  // A refused press still counts as held, so later Downs are ignored until the release, but with
  // every target cleared it can neither click nor drag.
  if (TapGuard::Refuses(hit, now)) {
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    p.clickTarget.reset();
    d.pointerDrag.reset();
    return;
  }

  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  // An object that handles clicks but not pointer-down still counts as the pressed one.
  if (!pressed) pressed = clickHandler;
  // The gap is measured from the previous press, as clickTime is renewed each time. Presses on one
  // object at 1.0, 1.2 and 1.6 s give counts of 1, 2 and 1.
  if (pressed && p.lastPress.get() == pressed && now - d.clickTime < kMultiClickSeconds) ++d.clickCount;
  else d.clickCount = 1;
  d.clickTime = now;
  p.lastPress.reset(pressed);
  d.pointerPress.reset(pressed);
  d.rawPointerPress.reset(hit);
  p.clickTarget.reset(clickHandler);
  d.pointerDrag.reset(ExecuteEvents::GetEventHandler<IDragHandler>(hit));
}

void EventSystem::drag(PointerState& p) {
  PointerEventData& d = p.data;
  if (!d.IsPointerMoving() || !d.pointerDrag) return;
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    // Compares squares, measured from the press position rather than the last event. With a
    // threshold of 10, a move of (6, 8) gives 100 against 100 and starts the drag.
    if (moved.x * moved.x + moved.y * moved.y < pixelDragThreshold * pixelDragThreshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    d.dragging = true;
    // Once a drag has begun, letting go no longer clicks, even over the same object.
    d.eligibleForClick = false;
  }
  // When the drag belongs to another object, such as a list around a pressed button, the pressed
  // one gets its pointer-up now. Clearing it keeps release from sending a second.
  if (d.pointerPress.get() != d.pointerDrag.get()) {
    if (GameObject* pressed = d.pointerPress.get())
      ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.pointerPress.reset();
    d.rawPointerPress.reset();
  }
  // Read again, since the handlers called above may have destroyed the target.
  if (GameObject* target = d.pointerDrag.get())
    ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(d); });
}

// The order is pointer-up, click, drop, end-drag; handlers of the later steps can count on the
// earlier ones having run.
void EventSystem::release(PointerState& p, bool canceled) {
  PointerEventData& d = p.data;
  GameObject* hit = d.pointerCurrentRaycast.gameObject.get();
  if (GameObject* pressed = d.pointerPress.get())
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // Looked up afresh under the pointer: a click needs the release to land on the same click
  // handler as the press.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  GameObject* clickTarget = p.clickTarget.get();
  // The panel may have closed and opened again under a held finger.
  if (!canceled && d.eligibleForClick && clickTarget && clickHandler == clickTarget &&
      !TapGuard::Refuses(clickTarget, p.pressedAt))
    ExecuteEvents::Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  // The drop goes to whatever lies under the pointer, not to the dragged object.
  if (!canceled && d.dragging && d.pointerDrag)
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(d); });
  d.eligibleForClick = false;
  d.pointerPress.reset();
  d.rawPointerPress.reset();
  p.clickTarget.reset();
  p.pressed = false;
  // `dragging` and `pointerDrag` are cleared only after this call, so OnEndDrag still finds them
  // set, while the press fields are already empty.
  if (d.dragging)
    if (GameObject* target = d.pointerDrag.get())
      ExecuteEvents::Execute<IEndDragHandler>(target, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  d.dragging = false;
  d.pointerDrag.reset();
}

}  // namespace engine
