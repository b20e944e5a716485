// Advancing tweens and sequences: time to value, loops, callbacks, and dropping dead targets.
#include "engine/internal/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

using detail::TweenCore;
using detail::TweenProp;

namespace {

// Summed frame times drift by a few ulps (30 frames of 1/60 s are a hair over or under 0.5 s); an
// end this close counts as reached, so a 0.5 s tween ends in the 30th frame.
constexpr float kSlack = 1e-5f;

// Serials are unique over the run, not per world: a handle kept from a previous test's world can
// never name a tween of the next one.
uint64_t g_serial = 0;

// Fills v from the target's current state. The casts are unchecked: prop alone decides whether the
// target is used as a Transform or a RectTransform. The single-axis kinds put their value in v[0],
// the slot that capture and writeProp use for them.
void readProp(const TweenCore& c, float* v) {
  Object* o = c.target.get();
  // A tween without a target may still be a Custom one, which goes through its getter, so a null
  // object ends the read only when a target was set. v is then left as it was.
  if (c.hasTarget && !o) return;
  switch (c.prop) {
    case TweenProp::Position:
    case TweenProp::PositionX:
    case TweenProp::PositionY: {
      Vector3 p = static_cast<Transform*>(o)->position();
      v[0] = c.prop == TweenProp::PositionY ? p.y : p.x;
      v[1] = p.y;
      v[2] = p.z;
      break;
    }
    case TweenProp::LocalPosition:
    case TweenProp::LocalPositionX:
    case TweenProp::LocalPositionY: {
      Vector3 p = static_cast<Transform*>(o)->localPosition();
      v[0] = c.prop == TweenProp::LocalPositionY ? p.y : p.x;
      v[1] = p.y;
      v[2] = p.z;
      break;
    }
    case TweenProp::AnchoredPosition:
    case TweenProp::AnchoredPositionX:
    case TweenProp::AnchoredPositionY: {
      Vector2 p = static_cast<RectTransform*>(o)->anchoredPosition();
      v[0] = c.prop == TweenProp::AnchoredPositionY ? p.y : p.x;
      v[1] = p.y;
      break;
    }
    case TweenProp::Rotation:
    case TweenProp::LocalRotation: {
      auto* t = static_cast<Transform*>(o);
      Vector3 e = c.prop == TweenProp::Rotation ? t->eulerAngles() : t->localEulerAngles();
      v[0] = e.x;
      v[1] = e.y;
      v[2] = e.z;
      break;
    }
    case TweenProp::Scale: {
      Vector3 s = static_cast<Transform*>(o)->localScale();
      v[0] = s.x;
      v[1] = s.y;
      v[2] = s.z;
      break;
    }
    case TweenProp::Custom:
      if (c.get) c.get(v);
      break;
    default: break;
  }
}

void writeProp(TweenCore& c, const float* v) {
  Object* o = c.target.get();
  if (c.hasTarget && !o) return;
  switch (c.prop) {
    case TweenProp::Position: static_cast<Transform*>(o)->SetPosition({v[0], v[1], v[2]}); break;
    case TweenProp::PositionX:
    case TweenProp::PositionY: {
      // One axis only, so a parallel tween of the other axis (a hop's x and y) is not overwritten.
      auto* t = static_cast<Transform*>(o);
      Vector3 p = t->position();
      (c.prop == TweenProp::PositionX ? p.x : p.y) = v[0];
      t->SetPosition(p);
      break;
    }
    case TweenProp::LocalPosition: static_cast<Transform*>(o)->SetLocalPosition({v[0], v[1], v[2]}); break;
    case TweenProp::LocalPositionX:
    case TweenProp::LocalPositionY: {
      auto* t = static_cast<Transform*>(o);
      Vector3 p = t->localPosition();
      (c.prop == TweenProp::LocalPositionX ? p.x : p.y) = v[0];
      t->SetLocalPosition(p);
      break;
    }
    case TweenProp::AnchoredPosition: static_cast<RectTransform*>(o)->SetAnchoredPosition({v[0], v[1]}); break;
    case TweenProp::AnchoredPositionX:
    case TweenProp::AnchoredPositionY: {
      auto* t = static_cast<RectTransform*>(o);
      Vector2 p = t->anchoredPosition();
      (c.prop == TweenProp::AnchoredPositionX ? p.x : p.y) = v[0];
      t->SetAnchoredPosition(p);
      break;
    }
    case TweenProp::Rotation: static_cast<Transform*>(o)->SetEulerAngles({v[0], v[1], v[2]}); break;
    case TweenProp::LocalRotation: static_cast<Transform*>(o)->SetLocalEulerAngles({v[0], v[1], v[2]}); break;
    case TweenProp::Scale: static_cast<Transform*>(o)->SetLocalScale({v[0], v[1], v[2]}); break;
    case TweenProp::Custom:
      if (c.set) c.set(v);
      break;
    default: break;
  }
}

// Fixes start, end and change at the moment the tween starts rather than when it is made, so a
// step in a sequence begins from wherever the earlier steps left the value.
void capture(TweenCore& c) {
  readProp(c, c.start);
  bool angles = c.prop == TweenProp::Rotation || c.prop == TweenProp::LocalRotation;
  for (int i = 0; i < c.dims; ++i) {
    if (c.relative) {
      c.end[i] = c.start[i] + c.param[i];
      c.change[i] = c.param[i];
    } else if (angles) {
      // The shortest way round; the end is kept as asked (10°, not 370°).
      c.end[i] = c.param[i];
      // From 350° to 10° the change is +20, so halfway through a linear ease the angle written is
      // 360, and the last write is the plain 10 kept in end.
      c.change[i] = Mathf::DeltaAngle(c.start[i], c.param[i]);
    } else {
      c.end[i] = c.param[i];
      c.change[i] = c.param[i] - c.start[i];
    }
  }
}

// Writes the value at pos seconds into one loop. Both ends are copied instead of computed, so a
// tween lands on its exact end value without rounding. Testing the end first also keeps a zero
// duration away from the division.
void applyAt(TweenCore& c, float pos) {
  float v[4];
  if (pos >= c.duration) {
    std::copy(c.end, c.end + 4, v);
  } else if (pos <= 0) {
    std::copy(c.start, c.start + 4, v);
  } else {
    float e = EaseValue(c.ease, pos / c.duration);
    for (int i = 0; i < 4; ++i) v[i] = c.start[i] + c.change[i] * e;
  }
  writeProp(c, v);
}

// Where in its loops a tween stands at `p` seconds after its delay.
struct LoopPos {
  int loop;
  float local;
  bool finished;
};

// Three loops of 0.5 s at p = 1.2 give loop 2 with local 0.2, unfinished. At p = 1.5 the result is
// still loop 2, but with local 0.5 and finished set.
LoopPos loopPos(const TweenCore& c, float p) {
  int n = c.LoopCount();
  // A loop of no length cannot be divided into: a finite tween is finished at once in its last
  // loop, an endless one stays in loop 0 and never finishes.
  if (c.duration <= 0) return {n < 0 ? 0 : n - 1, c.duration, n >= 0};
  // The end is reported as the full length of the last loop, not as the start of a loop after it,
  // which would put a Restart tween back on its start value.
  if (n >= 0 && p >= c.duration * float(n) - kSlack) return {n - 1, c.duration, true};
  int loop = int(std::floor(p / c.duration));
  float local = p - float(loop) * c.duration;
  return {loop, local, false};
}

bool runsForward(const TweenCore& c, int loop) { return c.loopType == LoopType::Restart || loop % 2 == 0; }

}  // namespace

TweenManager::TweenManager(World& world) : world_(world) {}
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Current() { return World::Current().Get<TweenManager>(); }

TweenManager* TweenManager::CurrentOrNull() {
  World* w = World::CurrentOrNull();
  return w ? w->Find<TweenManager>() : nullptr;
}

// Dead and nested records stay in active_ until the next tween step compacts it, so they are
// filtered out here. A tween whose OnComplete is running is already marked complete and does not
// count.
int TweenManager::ActiveCount() const {
  int n = 0;
  for (const Core* c : active_)
    if (c->alive && !c->parent && !c->complete) ++n;
  return n;
}

// Takes a recycled slot when there is one. Step resets a record before freeing its slot, so only
// the fields that differ from the defaults are set here. Records live behind unique_ptr, so
// references to them survive the growth of slots_.
TweenCore& TweenManager::Create(bool sequence) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = uint32_t(slots_.size());
    slots_.push_back(std::make_unique<Core>());
  }
  Core& c = *slots_[slot];
  // Incremented before use, so no live tween has serial 0, which Resolve takes to mean no tween.
  c.serial = ++g_serial;
  c.slot = slot;
  c.alive = true;
  c.isSequence = sequence;
  c.ease = sequence ? Ease::Linear : Ease::OutQuad;
  // A tween made while the step runs gets no birth frame: this step does not visit it, and the
  // next one must add its full dt.
  if (world_.inFrame() && !stepping_) c.bornFrame = world_.frameCount();
  active_.push_back(&c);
  return c;
}

// The slot finds the record and the serial proves it is still the same tween. Once a slot is
// recycled its serial is 0 or a newer number, so an old handle yields nullptr.
TweenCore* TweenManager::Resolve(TweenId id) const {
  if (id.serial == 0 || id.slot >= slots_.size()) return nullptr;
  Core* c = slots_[id.slot].get();
  return c->serial == id.serial && c->alive ? c : nullptr;
}

// Only flags the record and queues it. Its contents stay until the end of the step, because
// callers further up the stack may still hold a reference to it. The alive test keeps a record
// from being queued twice, which would free its slot twice. Nested steps die with their sequence.
void TweenManager::markDead(Core& c) {
  if (!c.alive) return;
  c.alive = false;
  dead_.push_back(&c);
  for (auto& item : c.items)
    if (item.tween) markDead(*item.tween);
}

// A nested tween is left alone, since its sequence decides when it ends. Complete may already have
// marked the record dead, in which case the second call does nothing.
void TweenManager::Kill(Core& c, bool complete) {
  if (c.parent) return;
  if (complete) Complete(c);
  markDead(c);
}

// Jumps to the end with the usual callbacks, also for a tween that is paused or has not started.
// An endless tween has no end to jump to and is left running. One whose target or link is gone is
// dropped without callbacks.
void TweenManager::Complete(Core& c) {
  if (c.parent || !c.alive || c.complete) return;
  float full = c.FullDuration();
  if (full < 0) return;
  if (!guardsAlive(c)) {
    markDead(c);
    return;
  }
  if (c.busy > 0) {
    // Asked from one of its own callbacks: finish once the advance in progress has unwound.
    c.pendingComplete = true;
    return;
  }
  c.elapsed = full;
  runTo(c, full);
}

// busy is raised around the render so that a Complete call from a callback is put off instead of
// rendering the same record a second time underneath itself. The postponed request is carried out
// here, after the callbacks have returned.
void TweenManager::runTo(Core& c, float t) {
  ++c.busy;
  bool alive = render(c, t, true, c);
  --c.busy;
  if (!alive || !c.alive) return;
  if (c.pendingComplete && !c.complete) {
    c.pendingComplete = false;
    float full = c.FullDuration();
    if (full >= 0) {
      c.elapsed = full;
      runTo(c, full);
      return;
    }
  }
  if (c.complete) markDead(c);
}

// Runs a callback and reports whether the top-level tween survived it. The root is what counts,
// because a nested tween cannot be killed by itself. An exception is logged and the tween goes on
// as if the callback had returned.
bool TweenManager::fire(engine::Action& fn, Core& root) {
  if (!fn) return root.alive;
  // Moved out for the call, so a callback that replaces its own slot does not destroy itself mid-call.
  engine::Action f = std::move(fn);
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("tween callback: ") + e.what());
  }
  // Put back for the next loop or frame, unless the callback stored a new one in its own slot.
  // This relies on a moved-from Action testing as empty.
  if (!fn) fn = std::move(f);
  return root.alive;
}

bool TweenManager::render(Core& c, float t, bool events, Core& root) {
  return c.isSequence ? renderSequence(c, t, events, root) : renderTweener(c, t, events, root);
}

// t includes the tween's own delay. With events false the value and the loop counters are brought
// to t without any callback, which is how a sequence replays its steps when running backwards.
bool TweenManager::renderTweener(Core& c, float t, bool events, Core& root) {
  c.lastTime = t;
  if (t < c.delay) {
    if (c.started) applyAt(c, 0);  // rewound back into the delay
    return true;
  }
  // The start value is read before OnStart runs, so a callback that moves the target does not
  // change where the tween starts from.
  if (!c.started) {
    c.started = true;
    capture(c);
    if (events && !fire(c.onStart, root)) return false;
  }
  LoopPos lp = loopPos(c, t - c.delay);
  // A backward loop mirrors the time: local 0.2 in a loop of 0.5 shows the value at 0.3.
  applyAt(c, runsForward(c, lp.loop) ? lp.local : c.duration - lp.local);
  // At the end lp.loop is still the index of the last loop, so the number of loops done comes from
  // LoopCount instead.
  int done = lp.finished ? c.LoopCount() : lp.loop;
  if (!events) {
    c.stepsDone = done;
    c.complete = lp.finished;
    return true;
  }
  if (!fire(c.onUpdate, root)) return false;
  // A long frame can pass several loops, and OnStepComplete then runs once for each of them.
  while (c.stepsDone < done) {
    ++c.stepsDone;
    if (!fire(c.onStepComplete, root)) return false;
  }
  if (lp.finished && !c.complete) {
    c.complete = true;
    if (!fire(c.onComplete, root)) return false;
  }
  return true;
}

// Plays the timeline up to t. Passes that were crossed since the last render are finished one
// after another, so item callbacks in them are not skipped. With a length of 1 and Restart, going
// from 0.9 to 2.3 ends the first pass, plays the second in full, then plays the third up to 0.3.
bool TweenManager::renderSequence(Core& s, float t, bool events, Core& root) {
  if (t < s.lastTime - kSlack) rewind(s);  // only a parent running backwards asks for an earlier time
  s.lastTime = t;
  if (t < s.delay) return true;
  if (!s.started) {
    s.started = true;
    if (events && !fire(s.onStart, root)) return false;
  }
  float d = s.duration;
  LoopPos lp = loopPos(s, t - s.delay);
  while (s.seqLoop < lp.loop) {
    // Finish the pass in progress, then turn round (Yoyo) or start over (Restart).
    bool fwd = runsForward(s, s.seqLoop);
    if (fwd) {
      if (!forwardPass(s, d, events, root)) return false;
    } else {
      // A backward pass ends at the start of the timeline, so finishing one only takes a rewind.
      rewindItems(s);
      s.seqPos = 0;
    }
    ++s.stepsDone;
    if (events && !fire(s.onStepComplete, root)) return false;
    ++s.seqLoop;
    if (s.loopType == LoopType::Restart) {
      // Besides restoring values, this clears the fired and complete flags, without which the
      // items would be skipped in the next loop.
      rewindItems(s);
      s.seqPos = 0;
    }
  }
  if (runsForward(s, lp.loop)) {
    if (!forwardPass(s, lp.local, events, root)) return false;
  } else {
    // Running back: replay silently from the start to the earlier position; callbacks stay armed
    // for the next forward pass.
    rewindItems(s);
    if (!forwardPass(s, d - lp.local, false, root)) return false;
  }
  if (lp.finished && !s.complete) {
    s.complete = true;
    if (events) {
      // The catch-up loop above stops before the last pass, because loopPos reports the end as
      // loop n - 1. The last loop's OnStepComplete is therefore run here.
      if (s.stepsDone < s.LoopCount()) {
        s.stepsDone = s.LoopCount();
        if (!fire(s.onStepComplete, root)) return false;
      }
      if (!fire(s.onComplete, root)) return false;
    }
  }
  return true;
}

// Brings the items to pos, which must not lie before their present state: the caller rewinds
// first, since finished steps are skipped here.
bool TweenManager::forwardPass(Core& s, float pos, bool events, Core& root) {
  // The sequence's ease bends the whole timeline. The clamp keeps an ease that overshoots from
  // asking for a position outside it.
  if (s.duration > 0 && s.ease != Ease::Linear) pos = s.duration * Mathf::Clamp01(EaseValue(s.ease, pos / s.duration));
  s.seqPos = pos;
  // Items in time order: a later step on the same value starts from where the earlier one ended.
  for (size_t i = 0; i < s.items.size(); ++i) {
    detail::SequenceItem& item = s.items[i];
    if (!item.tween) {
      if (events && !item.fired && pos >= item.at - kSlack) {
        item.fired = true;
        if (!fire(item.callback, root)) return false;
      }
      continue;
    }
    Core& child = *item.tween;
    float local = pos - item.at;
    // A finished step is not rendered again, as it would overwrite a later step that moves the
    // same value.
    if (local < -kSlack || child.complete) continue;
    // The child has a parent, so an endless one counts as a single loop and this is not the -1 for
    // endless. For a step at 0.5 lasting 0.3, position 1.0 gives local 0.5, clamped to 0.3, so a
    // frame that jumps past a step still finishes it.
    float full = child.FullDuration();
    if (!render(child, std::clamp(local, 0.0f, full), events, root)) return false;
  }
  return true;
}

// started stays set, so the next pass replays from the start value captured the first time and
// does not run OnStart again. Resetting lastTime keeps renderSequence from taking the next early
// time for a step backwards.
void TweenManager::rewind(Core& c) {
  if (c.isSequence) {
    rewindItems(c);
    c.seqLoop = 0;
    c.seqPos = 0;
  } else if (c.started) {
    applyAt(c, 0);
  }
  c.complete = false;
  c.stepsDone = 0;
  c.lastTime = 0;
}

void TweenManager::rewindItems(Core& s) {
  // Last to first, so the value several steps share ends at the first step's start.
  for (size_t i = s.items.size(); i-- > 0;) {
    detail::SequenceItem& item = s.items[i];
    item.fired = false;
    // A step that has not started has no captured start value, so writing it back would put zeros
    // on the target.
    if (item.tween && item.tween->started) rewind(*item.tween);
  }
}

// One lost target or link in a nested step is enough to end the whole sequence. hasTarget and
// hasLink tell a reference that was never set, which is fine, from one whose object is gone.
bool TweenManager::guardsAlive(const Core& c) const {
  // A target marked for destruction counts as gone: its last frame must not run its callbacks.
  auto gone = [](const Ref<Object>& r) {
    const Object* o = r.get();
    return !o || o->IsDestroyPending();
  };
  if (c.hasTarget && gone(c.target)) return false;
  if (c.hasLink && gone(c.link)) return false;
  for (const auto& item : c.items)
    if (item.tween && !guardsAlive(*item.tween)) return false;
  return true;
}

bool TweenManager::targets(const Core& c, Object* target) const {
  if (c.hasTarget) {
    Object* o = c.target.get();
    if (o && o == target) return true;
    // A tween on a component also matches that component's GameObject, so asking by GameObject
    // finds the tweens of its Transform. The link is not looked at.
    if (auto* comp = dynamic_cast<Component*>(o); comp && static_cast<Object*>(comp->gameObject()) == target)
      return true;
  }
  for (const auto& item : c.items)
    if (item.tween && targets(*item.tween, target)) return true;
  return false;
}

// Advances the top-level tweens; nested ones are rendered by their sequence. The list is walked by
// index because a callback may create tweens and make active_ reallocate.
void TweenManager::Step(FrameStage stage, float dt) {
  if (stage != FrameStage::Tweens) return;
  stepping_ = true;
  size_t n = active_.size();  // tweens made by callbacks below wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Core& c = *active_[i];
    if (!c.alive || c.parent || c.paused || c.complete) continue;
    if (!guardsAlive(c)) {
      markDead(c);
      continue;
    }
    // The frame's time was already on the clock when a tween was made earlier in this frame.
    if (c.bornFrame != world_.frameCount()) c.elapsed += dt;
    c.bornFrame = -1;
    float full = c.FullDuration();
    // Time past the end is cut to the exact full length, so the last render lands on the end and
    // not beyond it.
    float t = full >= 0 && c.elapsed >= full - kSlack ? full : float(c.elapsed);
    runTo(c, t);
  }
  stepping_ = false;
  // Dropping a nested record here does not free it: slots_ owns it and its sequence still points
  // to it. Dead ones must leave the list before their slots are reused, or a record would stand in
  // it twice.
  active_.erase(std::remove_if(active_.begin(), active_.end(), [](Core* c) { return !c->alive || c->parent; }),
                active_.end());
  // Recycling waits until here, when none of this step's renders is still using a record. The slot
  // is read first because the reset clears it, and the serial with it, which cuts off old handles.
  for (Core* c : dead_) {
    uint32_t slot = c->slot;
    *c = Core{};
    free_.push_back(slot);
  }
  dead_.clear();
}

// A nested sequence is closed because its parent took its length into account when it was added; a
// later step would make that length stale. A dead record or a plain tween is refused without a
// log.
bool TweenManager::CanBuild(const Core& seq, const char* what) const {
  if (!seq.alive || !seq.isSequence) return false;
  if (seq.started || seq.parent) {
    Debug::LogError(std::string("tween: Sequence.") + what +
                    " refused: a sequence takes steps only before it starts and before it is nested");
    return false;
  }
  return true;
}

bool TweenManager::AddToSequence(Core& seq, Core& child, float at) {
  if (!CanBuild(seq, "Append/Insert/Join")) return false;
  const char* why = nullptr;
  if (&child == &seq) why = "a sequence cannot hold itself";
  else if (child.parent) why = "the tween is already in a sequence";
  else if (child.started) why = "the tween has already started";
  if (why) {
    Debug::LogError(std::string("tween: Sequence step refused: ") + why);
    return false;
  }
  // Set before FullDuration is asked below: with a parent an endless child counts as one loop,
  // without one it would report -1. It also takes the child out of the top-level walk in Step.
  child.parent = &seq;
  at = std::max(at, 0.0f);
  // upper_bound inserts after items with an equal time: with items at 0, 0.5 and 0.5, a new one at
  // 0.5 goes last. Equal times thus keep the order they were added in.
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                              [](float a, const detail::SequenceItem& it) { return a < it.at; });
  detail::SequenceItem item;
  item.at = at;
  item.tween = &child;
  seq.items.insert(pos, std::move(item));
  seq.duration = std::max(seq.duration, at + child.FullDuration());
  seq.lastAddedAt = at;
  // The new step may move a target the sequence did not touch before, so the search for competing
  // motions is repeated. A replaceable sequence can be killed by this, and the result is still
  // true.
  if (seq.hasLink) ReplaceMotions(seq);
  return true;
}

// Unlike AddToSequence this makes no state check, so CanBuild must have agreed first: an insertion
// during a pass would move the items being walked. lastAddedAt is left unchanged.
void TweenManager::AddCallback(Core& seq, float at, engine::Action fn) {
  at = std::max(at, 0.0f);
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                              [](float a, const detail::SequenceItem& it) { return a < it.at; });
  detail::SequenceItem item;
  item.at = at;
  item.callback = std::move(fn);
  seq.items.insert(pos, std::move(item));
  seq.duration = std::max(seq.duration, at);
}

// A sequence with a single matching step is killed whole and counts as one.
int TweenManager::KillTarget(Object* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  // The count is taken once, so tweens started by completion callbacks are spared, and a callback
  // that starts a new tween each time cannot keep the loop going.
  for (size_t i = 0, n = active_.size(); i < n; ++i) {
    Core& c = *active_[i];
    if (!c.alive || c.parent || !targets(c, target)) continue;
    Kill(c, complete);
    ++killed;
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  for (size_t i = 0, n = active_.size(); i < n; ++i) {
    Core& c = *active_[i];
    if (!c.alive || c.parent) continue;
    Kill(c, complete);
    ++killed;
  }
  return killed;
}

// A paused tween counts as well.
bool TweenManager::IsTweening(Object* target) const {
  if (!target) return false;
  for (const Core* c : active_)
    if (c->alive && !c->parent && !c->complete && targets(*c, target)) return true;
  return false;
}

namespace {

// What a tween does to its target, for motions that replace each other.
enum class MotionChannel : uint8_t { None, Move, Turn, Size };

// All position kinds share one channel, so a motion along x also competes with one along y. Custom
// tweens have no channel and take no part in replacement.
MotionChannel channelOf(detail::TweenProp p) {
  using detail::TweenProp;
  switch (p) {
    case TweenProp::Position:
    case TweenProp::PositionX:
    case TweenProp::PositionY:
    case TweenProp::LocalPosition:
    case TweenProp::LocalPositionX:
    case TweenProp::LocalPositionY:
    case TweenProp::AnchoredPosition:
    case TweenProp::AnchoredPositionX:
    case TweenProp::AnchoredPositionY: return MotionChannel::Move;
    case TweenProp::Rotation:
    case TweenProp::LocalRotation: return MotionChannel::Turn;
    case TweenProp::Scale: return MotionChannel::Size;
    case TweenProp::None:
    case TweenProp::Custom: break;
  }
  return MotionChannel::None;
}

using MotionKey = std::pair<const Object*, MotionChannel>;

// Appends without clearing out, and gathers the keys of a sequence's steps at every depth. A
// target that no longer exists gives no key.
void motionKeys(const detail::TweenCore& c, std::vector<MotionKey>& out) {
  if (c.hasTarget) {
    const MotionChannel ch = channelOf(c.prop);
    if (ch != MotionChannel::None && c.target.get()) out.emplace_back(c.target.get(), ch);
  }
  for (const auto& item : c.items)
    if (item.tween) motionKeys(*item.tween, out);
}

// A link to a GameObject does not qualify, nor does one whose component is gone, because the cast
// of a null pointer is null.
bool linkedToComponent(const detail::TweenCore& c) {
  return c.hasLink && dynamic_cast<const Component*>(c.link.get()) != nullptr;
}

}  // namespace

// When two motions overlap, a replaceable c yields to one that is not replaceable, otherwise c
// kills the replaceable ones. Two motions that are both not replaceable run side by side. The
// yielding check comes first, so a c that gives way has killed nothing.
void TweenManager::ReplaceMotions(Core& c) {
  if (c.parent || !c.alive || !linkedToComponent(c)) return;
  std::vector<MotionKey> mine;
  motionKeys(c, mine);
  if (mine.empty()) return;
  std::vector<MotionKey> theirs;
  auto overlaps = [&](Core& d) {
    if (&d == &c || !d.alive || d.parent || d.complete || !linkedToComponent(d)) return false;
    theirs.clear();
    motionKeys(d, theirs);
    return std::any_of(theirs.begin(), theirs.end(),
                       [&](const MotionKey& k) { return std::find(mine.begin(), mine.end(), k) != mine.end(); });
  };
  if (c.replaceable) {
    // A glide back asked for while a success or the bought answer moves the piece (level 24's hair
    // let go during the answer's pull, level 11's way home after the turn upright) would run beside
    // that motion and win: it gives way at once instead.
    for (size_t i = 0, n = active_.size(); i < n; ++i) {
      Core& d = *active_[i];
      if (!d.replaceable && overlaps(d)) {
        Kill(c, false);
        return;
      }
    }
  }
  for (size_t i = 0, n = active_.size(); i < n; ++i) {
    Core& d = *active_[i];
    if (d.replaceable && overlaps(d)) Kill(d, false);
  }
}

// Compares target with the tweened object itself, so a GameObject does not match a tween of its
// Transform here. Turning and scaling do not count, and a paused motion does.
bool TweenManager::InMotion(Object* target) const {
  if (!target) return false;
  std::vector<MotionKey> keys;
  for (const Core* c : active_) {
    if (!c->alive || c->parent || c->complete || !linkedToComponent(*c)) continue;
    keys.clear();
    motionKeys(*c, keys);
    for (const MotionKey& k : keys)
      if (k.first == target && k.second == MotionChannel::Move) return true;
  }
  return false;
}

}  // namespace engine
