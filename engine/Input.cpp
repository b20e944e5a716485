// Input state: raw backend events queued, then turned into this frame's keys, mouse and touches.
#include "engine/Input.h"

#include <algorithm>
#include <stdexcept>

#include "engine/EventSystem.h"

namespace engine {

// Carries input from the backends to game code in two halves. The Feed calls only append Raw
// records to the current world's InputService; its next Step in the input stage clears the
// one-frame flags, applies the records in order and rebuilds the touch list. The static queries
// read that state, so a fed change stays invisible to them until then. They look the service up
// without creating it; with none, keys read as up and the touch count as 0.
static InputService* service() {
  World* w = World::CurrentOrNull();
  return w ? w->Find<InputService>() : nullptr;
}

// Uses Current and Get where the queries use CurrentOrNull and Find, so feeding needs a current
// world while querying does not.
static void feed(const InputService::Raw& raw) {
  World& w = World::Current();
  w.Get<InputService>().Queue(raw);
  // Whoever feeds pointers expects them dispatched.
  w.Get<EventSystem>();
}

// Guards the key arrays: None (0) and Count are both refused, so an accepted key is a valid index
// and apply can use it unchecked.
static bool keyIndexOk(KeyCode k) { return int(k) > 0 && int(k) < int(KeyCode::Count); }

bool Input::GetKey(KeyCode k) {
  auto* s = service();
  return s && keyIndexOk(k) && s->key[int(k)];
}
bool Input::GetKeyDown(KeyCode k) {
  auto* s = service();
  return s && keyIndexOk(k) && s->keyDown[int(k)];
}
bool Input::GetKeyUp(KeyCode k) {
  auto* s = service();
  return s && keyIndexOk(k) && s->keyUp[int(k)];
}
bool Input::anyKey() {
  auto* s = service();
  if (!s) return false;
  return std::any_of(std::begin(s->key), std::end(s->key), [](bool b) { return b; }) ||
         std::any_of(std::begin(s->mouse), std::end(s->mouse), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  auto* s = service();
  if (!s) return false;
  return std::any_of(std::begin(s->keyDown), std::end(s->keyDown), [](bool b) { return b; }) ||
         std::any_of(std::begin(s->mouseDown), std::end(s->mouseDown), [](bool b) { return b; });
}

bool Input::GetMouseButton(int b) {
  auto* s = service();
  return s && b >= 0 && b < 3 && s->mouse[b];
}
bool Input::GetMouseButtonDown(int b) {
  auto* s = service();
  return s && b >= 0 && b < 3 && s->mouseDown[b];
}
bool Input::GetMouseButtonUp(int b) {
  auto* s = service();
  return s && b >= 0 && b < 3 && s->mouseUp[b];
}
Vector3 Input::mousePosition() {
  auto* s = service();
  return s ? Vector3(s->mousePos.x, s->mousePos.y, 0) : Vector3();
}
Vector2 Input::mouseScrollDelta() {
  auto* s = service();
  return s ? s->scroll : Vector2();
}

int Input::touchCount() {
  auto* s = service();
  return s ? int(s->touchList.size()) : 0;
}
Touch Input::GetTouch(int index) {
  auto* s = service();
  if (!s || index < 0 || index >= int(s->touchList.size()))
    throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + "): there are " +
                            std::to_string(touchCount()) + " touches");
  return s->touchList[size_t(index)];
}
std::vector<Touch> Input::touches() {
  auto* s = service();
  return s ? s->touchList : std::vector<Touch>{};
}
bool Input::multiTouchEnabled() {
  auto* s = service();
  return s ? s->multiTouch : true;
}
void Input::SetMultiTouchEnabled(bool on) { World::Current().Get<InputService>().multiTouch = on; }

// Opposite keys cancel out, and the clamp keeps RightArrow and D held together at 1 instead of 2.
// The name is tested even when there is no service, so an unknown axis throws in a world without
// input too.
float Input::GetAxis(const std::string& axis) {
  auto* s = service();
  auto key = [&](KeyCode k) { return s && s->key[int(k)] ? 1.0f : 0.0f; };
  if (axis == "Mouse X") return s ? s->mouseDelta.x * 0.1f : 0;
  if (axis == "Mouse Y") return s ? s->mouseDelta.y * 0.1f : 0;
  if (axis == "Mouse ScrollWheel") return s ? s->scroll.y * 0.1f : 0;
  if (axis == "Horizontal")
    return std::clamp(key(KeyCode::RightArrow) + key(KeyCode::D) - key(KeyCode::LeftArrow) - key(KeyCode::A), -1.0f,
                      1.0f);
  if (axis == "Vertical")
    return std::clamp(key(KeyCode::UpArrow) + key(KeyCode::W) - key(KeyCode::DownArrow) - key(KeyCode::S), -1.0f, 1.0f);
  throw std::invalid_argument("Input::GetAxis: no axis named \"" + axis + "\"");
}

void Input::FeedPointerDown(int64_t rawId, Vector2 p) {
  feed({InputService::Raw::Kind::PointerDown, rawId, 0, true, p});
}
void Input::FeedPointerMove(int64_t rawId, Vector2 p) {
  feed({InputService::Raw::Kind::PointerMove, rawId, 0, false, p});
}
void Input::FeedPointerUp(int64_t rawId, Vector2 p) { feed({InputService::Raw::Kind::PointerUp, rawId, 0, false, p}); }
void Input::FeedPointerCancel(int64_t rawId, Vector2 p) {
  feed({InputService::Raw::Kind::PointerCancel, rawId, 0, false, p});
}
void Input::FeedMouseButton(int button, bool down, Vector2 p) {
  // apply indexes the three-button arrays without a check of its own, so other buttons must be
  // dropped here.
  if (button < 0 || button > 2) return;
  feed({InputService::Raw::Kind::MouseButton, 0, button, down, p});
}
void Input::FeedMouseMove(Vector2 p) { feed({InputService::Raw::Kind::MouseMove, 0, 0, false, p}); }
void Input::FeedScroll(Vector2 d) { feed({InputService::Raw::Kind::Scroll, 0, 0, false, d}); }
void Input::FeedKey(KeyCode k, bool down) {
  if (!keyIndexOk(k)) return;
  InputService::Raw r{InputService::Raw::Kind::Key, 0, 0, down, {}};
  r.key = k;
  feed(r);
}

const std::vector<PointerInput>& Input::framePointerEvents() {
  // Static, so the returned reference stays valid when there is no service to own a list.
  static const std::vector<PointerInput> none;
  auto* s = service();
  return s ? s->pointerEvents : none;
}

InputService::InputService(World&) {}

InputService::Finger* InputService::finger(int64_t rawId) {
  // Ended fingers are skipped because they can linger for another frame; a new down with the same
  // rawId then starts a fresh finger instead of reviving the old one.
  for (auto& f : fingers_)
    if (f.rawId == rawId && !f.ended) return &f;
  return nullptr;
}

// Tries ids upward from 0: with 0 and 2 taken it returns 1. Fingers that have ended but are still
// in the list keep their id reserved, so two entries in one touch list can't share it.
int InputService::freeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.fingerId == id; });
    if (!used) return id;
  }
}

void InputService::Step(FrameStage stage, float dt) {
  if (stage != FrameStage::Input) return;
  // Only the edge flags are reset; key and mouse hold the level state and carry over until a
  // release arrives.
  std::fill(std::begin(keyDown), std::end(keyDown), false);
  std::fill(std::begin(keyUp), std::end(keyUp), false);
  std::fill(std::begin(mouseDown), std::end(mouseDown), false);
  std::fill(std::begin(mouseUp), std::end(mouseUp), false);
  scroll = {};
  pointerEvents.clear();
  // Drops the fingers whose end was shown by the previous Step. This has to come before the queue
  // is applied, so their ids are free for fingers going down now.
  std::erase_if(fingers_, [](const Finger& f) { return f.endShown; });
  for (auto& f : fingers_) {
    f.began = false;
    f.moved = false;
    // Taken before the new records move the finger, so deltaPosition covers the whole frame
    // however many moves were queued.
    f.lastFramePosition = f.position;
  }
  Vector2 previousMouse = mousePos;

  std::vector<Raw> queued;
  // Leaves queue_ empty for the next frame while this batch is applied.
  queued.swap(queue_);
  for (const Raw& r : queued) apply(r);

  mouseDelta = mousePos - previousMouse;
  touchList.clear();
  for (auto& f : fingers_) {
    // A finger left out by single-touch mode never enters touchList. Once it has ended it is
    // marked as shown anyway, or it would stay in fingers_ and hold its id for good.
    if (!f.reported) {
      if (f.ended) f.endShown = true;
      continue;
    }
    Touch t;
    t.fingerId = f.fingerId;
    t.position = f.position;
    t.rawPosition = f.downPosition;
    // A new finger has no earlier frame to compare with. If it goes down at (10, 10) and moves to
    // (14, 10) within one frame, it shows Began at (14, 10) with rawPosition (10, 10) and a zero
    // delta.
    t.deltaPosition = f.began ? Vector2() : f.position - f.lastFramePosition;
    t.deltaTime = dt;
    // A finger that went down and up within one frame shows Began now and Ended next frame, so code
    // that polls phases sees the whole tap.
    if (f.began) {
      t.phase = TouchPhase::Began;
    } else if (f.ended) {
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      f.endShown = true;
    } else {
      t.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    touchList.push_back(t);
  }
}

void InputService::apply(const Raw& r) {
  auto push = [&](PointerInput::Kind k, int id, Vector2 p, PointerSource src) {
    pointerEvents.push_back(PointerInput{k, id, p, src});
  };
  switch (r.kind) {
    case Raw::Kind::PointerDown: {
      // A repeated down for a finger still held counts as a move, which keeps at most one live
      // finger per rawId.
      if (finger(r.id)) {
        apply(Raw{Raw::Kind::PointerMove, r.id, 0, false, r.position});
        return;
      }
      // Computed before the new finger joins the list, so it can't count itself. Left-out and
      // ended fingers don't block a new one.
      bool othersDown =
          std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.reported && !f.ended; });
      Finger f;
      f.rawId = r.id;
      f.fingerId = freeFingerId();
      f.position = f.lastFramePosition = f.downPosition = r.position;
      f.began = true;
      // Decided once, at the down. Switching multi-touch on later, or lifting the first finger,
      // does not bring a left-out finger back; it has to lift and go down again.
      f.reported = multiTouch || !othersDown;
      fingers_.push_back(f);
      if (!f.reported) return;
      push(PointerInput::Kind::Down, f.fingerId, r.position, PointerSource::Touch);
      // The mouse follows one finger at a time. When that finger lifts, others still held do not
      // inherit the role; the next new finger takes it.
      if (!mouseFinger_) {
        mouseFinger_ = true;
        mouseFingerRaw_ = r.id;
        mousePos = r.position;
        // No second press edge when button 0 is already held by the real mouse.
        if (!mouse[0]) mouseDown[0] = true;
        mouse[0] = true;
      }
      return;
    }
    case Raw::Kind::PointerMove: {
      Finger* f = finger(r.id);
      if (!f) return;
      // Set on a real change of position only, so a move record to the same spot leaves the finger
      // Stationary.
      if (!(f->position == r.position)) f->moved = true;
      f->position = r.position;
      if (!f->reported) return;
      push(PointerInput::Kind::Move, f->fingerId, r.position, PointerSource::Touch);
      if (mouseFinger_ && mouseFingerRaw_ == r.id) mousePos = r.position;
      return;
    }
    case Raw::Kind::PointerUp:
    case Raw::Kind::PointerCancel: {
      Finger* f = finger(r.id);
      if (!f) return;
      bool cancel = r.kind == Raw::Kind::PointerCancel;
      if (!(f->position == r.position)) f->moved = true;
      f->position = r.position;
      // The finger stays in the list after its end, so that Step can still report the Ended or
      // Canceled phase.
      f->ended = true;
      f->canceled = cancel;
      if (!f->reported) return;
      push(cancel ? PointerInput::Kind::Cancel : PointerInput::Kind::Up, f->fingerId, r.position, PointerSource::Touch);
      if (mouseFinger_ && mouseFingerRaw_ == r.id) {
        mouseFinger_ = false;
        mousePos = r.position;
        if (mouse[0]) mouseUp[0] = true;
        mouse[0] = false;
      }
      return;
    }
    case Raw::Kind::MouseButton: {
      int b = r.button;
      mousePos = r.position;
      // Only a change of state raises a flag, so a repeated down is ignored. A press and release
      // in one batch leave mouseDown and mouseUp both true and mouse false.
      if (r.down && !mouse[b]) {
        mouse[b] = true;
        mouseDown[b] = true;
        if (b == 0) push(PointerInput::Kind::Down, 0, r.position, PointerSource::Mouse);
      } else if (!r.down && mouse[b]) {
        mouse[b] = false;
        mouseUp[b] = true;
        if (b == 0) push(PointerInput::Kind::Up, 0, r.position, PointerSource::Mouse);
      }
      return;
    }
    case Raw::Kind::MouseMove:
      mousePos = r.position;
      push(PointerInput::Kind::Move, 0, r.position, PointerSource::Mouse);
      return;
    // For a scroll record, position carries the wheel delta; several in one frame add up.
    case Raw::Kind::Scroll: scroll += r.position; return;
    case Raw::Kind::Key: {
      int k = int(r.key);
      // Auto-repeated downs of a held key stop here, so keyDown marks the first press only.
      if (r.down && !key[k]) {
        key[k] = true;
        keyDown[k] = true;
      } else if (!r.down && key[k]) {
        key[k] = false;
        keyUp[k] = true;
      }
      return;
    }
  }
}

}  // namespace engine
