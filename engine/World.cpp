// The world's frame loop and bookkeeping: lifecycle order, scheduled calls, routines, destruction.
#include "engine/World.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <thread>

#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"

namespace engine {

namespace {
// World::World and World::~World use this together with previous_ as a stack: a nested world takes
// over, and its end puts the outer one back.
World* g_current = nullptr;
}  // namespace

// Records in the promise when the routine may go on, then suspends it, so control returns to
// resumeRoutine. The wake time counts from the frame's start time: a wait of 0.5 s begun in a
// frame at time 2.0 gives wakeAt 2.5, which runRoutines compares with the clock.
coro::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::Seconds;
  wakeAt = World::Current().time() + w.seconds;
  return {};
}

World::World() : previous_(g_current) {
  g_current = this;
  // Only the outermost world binds the thread; a nested one leaves the existing binding alone.
  if (!previous_) MainThread::BindToCurrentThread();
}

World::~World() {
  // Objects go first (their OnDestroy may still use services), then services in reverse order.
  while (!sceneRoots_.empty()) destroyNow(sceneRoots_.back().get());
  while (!survivingRoots_.empty()) destroyNow(survivingRoots_.back().get());
  // Coroutine::release gave these handles to the world, so no other owner frees the frames that
  // are left.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
  services_.clear();
  g_current = previous_;
}

World& World::Current() {
  if (!g_current) throw std::logic_error("no engine::World exists");
  return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

namespace {

// The registered field of a live component that is the Ref at `ref`: "DragControl on /Game/Piece:
// field "newParent"", or empty when no component holds it (a local Ref).
std::string fieldHolding(const GameObject& go, const void* ref) {
  // Searches depth first and compares addresses, not values, so it finds the exact Ref that was
  // read even when several fields are empty. Components without a registered type have no field
  // list to search and are skipped.
  for (const auto& comp : go.components()) {
    if (!comp || !comp->componentType()) continue;
    for (const FieldInfo& f : comp->componentType()->fields)
      if (f.address(*comp) == ref)
        return comp->typeName() + " on " + go.transform()->Path() + ": field \"" + f.name + "\"";
  }
  for (const auto& child : go.children())
    if (std::string found = fieldHolding(*child, ref); !found.empty()) return found;
  return {};
}

}  // namespace

// Builds the log line from the component, the hook and the message. For an EmptyReference it looks
// through the live objects for the field at the reference's address and names that field; if none
// matches, the exception's own text stays.
void World::ReportHookError(Component* c, const char* hook, const std::exception& e) {
  std::string where = c && c->gameObject() ? c->typeName() + " on " + c->transform()->Path() : "?";
  std::string what = e.what();
  if (const auto* empty = dynamic_cast<const EmptyReference*>(&e)) {
    // The reference may belong to another component than the hook's (a message handler it broadcast to).
    std::string field;
    if (World* w = CurrentOrNull())
      for (GameObject* root : w->roots())
        if (field.empty()) field = fieldHolding(*root, empty->ref());
    what = field.empty() ? what : field + " is empty (not set in the scene, or its object was destroyed)";
  }
  Debug::LogError(where + ": " + hook + ": " + what);
}

// Catches here, around a single hook, so that a component that throws does not keep the other
// components or the rest of the frame from running.
void World::callHook(Component* c, const char* name, void (Component::*hook)()) {
  try {
    (c->*hook)();
  } catch (const std::exception& e) {
    ReportHookError(c, name, e);
  }
}

// ---- frame loop -------------------------------------------------------------------------------

void World::Frame(float dt) {
  inFrame_ = true;
  ++frameCount_;
  deltaTime_ = dt;
  time_ += dt;
  // A virtual clock does not move by itself, so it gets the same dt as time_ to keep the two in
  // step.
  if (Clock::isVirtual()) Clock::Advance(dt);

  MainThread::Drain();
  if (backend_) backend_->PollEvents(*this);
  // Comes after the first poll and before runStarts, so components already enabled hear about
  // focus before their Start.
  if (frameCount_ == 1) NotifyFocus(true);
  stepServices(FrameStage::Input, dt);
  stepServices(FrameStage::Pointer, dt);
  // Catches up in whole fixed steps and carries the remainder over. With dt 0.05 the first frame
  // takes two steps (0.02, 0.04) and the second takes three (0.06, 0.08, 0.10). A dt shorter than
  // a step can give a frame with none. The slack keeps rounding from delaying a step that is due.
  while (fixedTime_ + fixedDeltaTime <= time_ + kTimeSlack) {
    fixedTime_ += fixedDeltaTime;
    runUpdates(Component::HookFixedUpdate);
    stepServices(FrameStage::Physics, fixedDeltaTime);
  }
  runStarts();
  runUpdates(Component::HookUpdate);
  runScheduled();
  runRoutines();
  stepServices(FrameStage::Tweens, dt);
  runUpdates(Component::HookLateUpdate);
  runDestroys();
  if (pendingScene_) {
    // Moving the pointer out leaves pendingScene_ empty before the load begins. As inFrame_ is
    // still true, a LoadScene called while the new scene wakes is stored for the end of the next
    // frame.
    auto scene = std::move(pendingScene_);
    loadSceneNow(*scene, pendingSceneName_);
    // Carries out the Destroy calls made during the load, so those objects are gone before Render.
    runDestroys();
  }
  // Slots may move only here, after the last runUpdates of the frame, because that loop walks
  // updates_ by index.
  compactUpdates();
  // Cleared before the Render stage, so a LoadScene made from there on switches at once.
  inFrame_ = false;
  stepServices(FrameStage::Render, dt);
  if (backend_) backend_->Render(*this);
}

void World::Advance(float seconds, float frameDt) {
  // The slack is taken off the end so that rounding does not add a frame: 0.2 s at 1/60 s runs 12
  // frames, not 13. A quit request ends the loop early.
  double end = time_ + seconds - kTimeSlack;
  while (time_ < end && !Application::isQuitting()) Frame(frameDt);
}

void World::Frames(int n, float frameDt) {
  for (int i = 0; i < n; ++i) Frame(frameDt);
}

void World::stepServices(FrameStage stage, float dt) {
  // Goes by index and reads the size each time, since a Step may create another service through
  // Get and grow the vector. The new service then also gets this stage.
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->Step(stage, dt);
}

void World::runStarts() {
  // Components enabled by a Start run their own Start in this same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].get();
    // A component that was switched off and on before its Start is queued twice; started_ makes
    // the second entry a no-op. One that is disabled now is skipped, and componentEnabledChanged
    // queues it again when it is next enabled.
    if (!c || c->started_ || !c->enableCalled_ || c->IsDestroyPending()) continue;
    // Set before the call, so a Start that throws is not tried again.
    c->started_ = true;
    callHook(c, "Start", &Component::Start);
  }
  pendingStarts_.clear();
}

void World::runUpdates(unsigned hook) {
  auto fn = hook == Component::HookUpdate        ? &Component::Update
            : hook == Component::HookFixedUpdate ? &Component::FixedUpdate
                                                 : &Component::LateUpdate;
  const char* name = hook == Component::HookUpdate        ? "Update"
                     : hook == Component::HookFixedUpdate ? "FixedUpdate"
                                                          : "LateUpdate";
  // The count is fixed at the beginning, so components enabled during the pass wait for the next
  // one, while indexing stays valid if updates_ grows. Components disabled meanwhile have left a
  // null in their slot. Those without a Start yet are passed over, which matters for FixedUpdate,
  // as it runs before runStarts.
  for (size_t i = 0, n = updates_.size(); i < n; ++i) {
    Component* c = updates_[i];
    if (c && c->started_ && (c->hooks_ & hook)) callHook(c, name, fn);
  }
}

// Closes the gaps left by disableNow, keeps the order and rewrites each moved component's
// updateSlot_. For example, [A, null, C] becomes [A, C], and C's slot changes from 2 to 1. If the
// slot were not rewritten, a later disableNow would clear the wrong entry.
void World::compactUpdates() {
  if (!updatesDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < updates_.size(); ++r) {
    if (!updates_[r]) continue;
    updates_[r]->updateSlot_ = int(w);
    updates_[w++] = updates_[r];
  }
  updates_.resize(w);
  updatesDirty_ = false;
}

// ---- lifecycle --------------------------------------------------------------------------------

GameObject* World::createObject(const std::string& name, Transform* parent, bool rect) {
  // The tree holds the only owning pointer, either in the parent's children_ or in sceneRoots_;
  // the caller gets a plain pointer. No hook runs here.
  std::unique_ptr<GameObject> go(new GameObject(this, name, rect));
  GameObject* raw = go.get();
  if (parent) {
    raw->parent_ = parent->gameObject();
    parent->gameObject()->children_.push_back(std::move(go));
  } else {
    sceneRoots_.push_back(std::move(go));
  }
  return raw;
}

void World::componentAdded(Component* c) {
  GameObject* go = c->gameObject();
  // On an inactive or still constructing object the component stays asleep, and activateTree gives
  // it its Awake later.
  if (go->constructing_ || !go->activeInHierarchy()) return;
  c->awoken_ = true;
  callHook(c, "Awake", &Component::Awake);
  componentEnabledChanged(c);
}

// Brings the component in line with its enabled flag, its Awake and its object's active state. It
// can be called repeatedly: enableCalled_ remembers which side was last reported, so OnEnable and
// OnDisable alternate.
void World::componentEnabledChanged(Component* c) {
  GameObject* go = c->gameObject();
  if (go->constructing_ || c->IsDestroyPending()) return;
  bool shouldRun = c->enabled_ && c->awoken_ && go->activeInHierarchy();
  if (shouldRun && !c->enableCalled_) {
    // Set before OnEnable runs, so that an OnEnable which disables its own component gets through
    // disableNow's check and is matched by an OnDisable.
    c->enableCalled_ = true;
    if (c->hooks_ && c->updateSlot_ < 0) {
      c->updateSlot_ = int(updates_.size());
      // The list holds raw pointers, so a component must leave through disableNow before it is
      // freed.
      updates_.push_back(c);
    }
    if (!c->started_) pendingStarts_.emplace_back(c);
    callHook(c, "OnEnable", &Component::OnEnable);
  } else if (!shouldRun) {
    disableNow(c);
  }
}

void World::disableNow(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  if (c->updateSlot_ >= 0) {
    // Leaves a null instead of erasing, because this may happen inside runUpdates, where erasing
    // would shift the entries still to be visited. compactUpdates removes the gap later.
    updates_[c->updateSlot_] = nullptr;
    c->updateSlot_ = -1;
    updatesDirty_ = true;
  }
  callHook(c, "OnDisable", &Component::OnDisable);
}

void World::activateTree(GameObject* go) {
  if (!go->activeInHierarchy() || go->constructing_) return;
  // Index loops: an Awake may add components or children, which then wake through their own path.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    // Awake runs once in a component's life, even for one that is disabled. Reactivating the
    // object goes straight to componentEnabledChanged.
    if (!c->awoken_) {
      c->awoken_ = true;
      callHook(c, "Awake", &Component::Awake);
    }
    if (!go->activeInHierarchy()) return;  // an Awake deactivated its own object
    componentEnabledChanged(c);
  }
  for (size_t i = 0; i < go->children_.size(); ++i) activateTree(go->children_[i].get());
}

void World::deactivateTree(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    // Routines end with deactivation and do not resume when the object comes back. Scheduled calls
    // are not cancelled here, and runScheduled checks only for destruction, so they still fire on
    // an inactive object.
    stopRoutines(c);
    disableNow(c);
  }
  // Children that are themselves switched off were already inactive, so their subtrees need no
  // second pass.
  for (size_t i = 0; i < go->children_.size(); ++i)
    if (go->children_[i]->activeSelf_) deactivateTree(go->children_[i].get());
}

std::vector<std::unique_ptr<GameObject>>& World::rootList(GameObject* go) {
  // survive_ must agree with the list that holds the root; otherwise setParent and destroyNow
  // would search the wrong one and not find it.
  return go->survive_ ? survivingRoots_ : sceneRoots_;
}

void World::setParent(GameObject* child, GameObject* parent) {
  if (child->parent_ == parent) return;
  // Starts at the new parent itself, so putting an object under itself is refused too. A cycle
  // would make every walk up the parents endless and detach the subtree from the roots.
  for (GameObject* g = parent; g; g = g->parent_)
    if (g == child)
      throw std::invalid_argument("SetParent: " + child->transform()->Path() + " cannot go under its own child");
  // Read before the move and compared with the state afterwards, so hooks run only on a real
  // change. An active child put under an inactive parent goes from true to false and is
  // deactivated; moving between two active parents triggers nothing.
  bool wasActive = child->activeInHierarchy();
  auto& from = child->parent_ ? child->parent_->children_ : rootList(child);
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == child; });
  if (it == from.end()) return;
  // Ownership is taken out before the slot is erased, since erasing a filled slot would free the
  // object. Its address stays the same throughout.
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);
  child->parent_ = parent;
  if (parent) {
    child->survive_ = false;
    parent->children_.push_back(std::move(owned));
  } else {
    // A new root belongs to the active scene.
    child->survive_ = false;
    sceneRoots_.push_back(std::move(owned));
  }
  bool nowActive = child->activeInHierarchy();
  if (wasActive && !nowActive) deactivateTree(child);
  if (!wasActive && nowActive) activateTree(child);
}

void World::dontDestroyOnLoad(GameObject* go) {
  // Only roots sit in the two lists, so a request for a nested object keeps its whole tree alive.
  GameObject* root = go;
  while (root->parent_) root = root->parent_;
  if (root->survive_) return;
  auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& p) { return p.get() == root; });
  if (it == sceneRoots_.end()) return;
  root->survive_ = true;
  survivingRoots_.push_back(std::move(*it));
  sceneRoots_.erase(it);
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  out.reserve(sceneRoots_.size() + survivingRoots_.size());
  for (auto& r : sceneRoots_) out.push_back(r.get());
  for (auto& r : survivingRoots_) out.push_back(r.get());
  return out;
}

void World::forEachActiveComponent(const engine::Function<void(Component*)>& fn) {
  // Collects first and calls afterwards, because a callback may create, move or destroy objects in
  // the lists being walked. The Refs let the second loop skip components freed by an earlier
  // callback.
  std::vector<Ref<Component>> all;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!g->activeSelf_) return;
    for (auto& c : g->components_)
      if (c->enableCalled_) all.emplace_back(c.get());
    for (auto& ch : g->children_) walk(ch.get());
  };
  for (GameObject* r : roots()) walk(r);
  for (auto& c : all)
    if (c) fn(c.get());
}

void World::NotifyFocus(bool hasFocus) {
  forEachActiveComponent([&](Component* c) {
    try {
      c->OnApplicationFocus(hasFocus);
    } catch (const std::exception& e) {
      ReportHookError(c, "OnApplicationFocus", e);
    }
  });
}

void World::NotifyPause(bool paused) {
  forEachActiveComponent([&](Component* c) {
    try {
      c->OnApplicationPause(paused);
    } catch (const std::exception& e) {
      ReportHookError(c, "OnApplicationPause", e);
    }
  });
}

void World::NotifyQuit() {
  forEachActiveComponent([&](Component* c) { callHook(c, "OnApplicationQuit", &Component::OnApplicationQuit); });
}

// ---- destruction ------------------------------------------------------------------------------

void World::markDestroy(GameObject* go) {
  if (!go || go->IsDestroyPending()) return;
  // Flags the whole subtree at once, so that every part reports itself as pending for the rest of
  // the frame, but queues only the top object, as destroyNow takes the children along.
  std::function<void(GameObject*)> mark = [&](GameObject* g) {
    g->destroyPending_ = true;
    for (auto& c : g->components_) c->destroyPending_ = true;
    for (auto& ch : g->children_) mark(ch.get());
  };
  mark(go);
  destroyObjects_.emplace_back(go);
}

void World::markDestroy(Component* c) {
  if (!c || c->IsDestroyPending()) return;
  if (c == c->gameObject()->transform()) {
    Debug::LogError("Destroy: the transform of " + c->transform()->Path() + " cannot be destroyed; destroy its object");
    return;
  }
  c->destroyPending_ = true;
  destroyComponents_.emplace_back(c);
}

void World::destroyAfter(GameObject* go, float delay) { delayedDestroys_.push_back({time_ + delay, go}); }

void World::runDestroys() {
  // The index advances only when nothing was erased, since an erase moves the next entry into the
  // same place. A target that is already gone gives null, which markDestroy ignores.
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].due <= time_ + kTimeSlack) {
      markDestroy(delayedDestroys_[i].target.get());
      delayedDestroys_.erase(delayedDestroys_.begin() + i);
    } else {
      ++i;
    }
  }
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    // Each round works on a batch of its own, so hooks can add to the member lists without
    // disturbing the loop. An entry freed along with its parent earlier in the round reads as
    // empty and is skipped.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& c : comps)
      if (c) destroyComponentNow(c.get());
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& g : objs)
      if (g) destroyNow(g.get());
  }
}

void World::destroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  disableNow(c);
  stopRoutines(c);
  cancelScheduled(c, nullptr);
  // A component that never awoke gets no OnDestroy, so the hook can count on Awake having been
  // called.
  if (c->awoken_) callHook(c, "OnDestroy", &Component::OnDestroy);
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

// Takes an object apart from the leaves up: children first, then OnDisable on all its components,
// then OnDestroy, then the notice to services, and the memory last. Both component passes run from
// last to first, and the object stays readable until the final erase.
void World::destroyNow(GameObject* go) {
  go->destroyPending_ = true;
  while (!go->children_.empty()) destroyNow(go->children_.back().get());
  for (size_t i = go->components_.size(); i-- > 0;) {
    Component* c = go->components_[i].get();
    // Set before the hooks run, so that schedule and startRoutine refuse new work from a component
    // that is going away.
    c->destroyPending_ = true;
    disableNow(c);
    stopRoutines(c);
    cancelScheduled(c, nullptr);
  }
  for (size_t i = go->components_.size(); i-- > 0;) {
    Component* c = go->components_[i].get();
    if (c->awoken_ && c != go->transform_) callHook(c, "OnDestroy", &Component::OnDestroy);
  }
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->OnObjectDestroyed(go);
  // OnDestroy may have added children; they go with their parent.
  while (!go->children_.empty()) destroyNow(go->children_.back().get());
  auto& from = go->parent_ ? go->parent_->children_ : rootList(go);
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == go; });
  if (it != from.end()) from.erase(it);  // frees the object and its components
}

// ---- scenes -----------------------------------------------------------------------------------

void World::LoadScene(const std::string& resourcePath) {
  // Loaded before the inFrame_ test, so a wrong path throws at the caller and not at the end of
  // the frame.
  auto scene = Resources::Load<Template>(resourcePath);
  if (!scene) throw std::runtime_error("LoadScene: no scene at \"" + resourcePath + "\"");
  if (inFrame_) {
    // A later request in the same frame replaces this one; only the last is loaded.
    pendingScene_ = scene;
    pendingSceneName_ = resourcePath;
    return;
  }
  loadSceneNow(*scene, resourcePath);
}

void World::LoadScene(const Template& scene) {
  if (inFrame_) {
    // The caller's template may be gone by the end of the frame, so the world keeps one of its
    // own.
    pendingScene_ = Template::FromValue(scene.root(), scene.source());
    pendingSceneName_ = scene.source();
    return;
  }
  loadSceneNow(scene, scene.source());
}

void World::loadSceneNow(const Template& scene, const std::string& name) {
  while (!sceneRoots_.empty()) destroyNow(sceneRoots_.back().get());
  // Set before Instantiate, so code that runs while the scene is built reads the new name.
  sceneName_ = name;
  Instantiate(scene, nullptr);
}

// ---- scheduled calls --------------------------------------------------------------------------

void World::schedule(Component* c, const std::string& method, double delay, double repeat, engine::Action fn) {
  if (c->IsDestroyPending()) return;
  // A negative delay counts as zero. The sequence number settles the order of calls with equal due
  // times.
  scheduled_.push_back(Scheduled{time_ + std::max(0.0, delay), scheduleSeq_++, c, c, method, repeat, std::move(fn)});
}

void World::cancelScheduled(Component* c, const std::string* method) {
  // Only marks the entries; runScheduled removes them at the end of its pass. A null method
  // matches all of the component's calls.
  for (auto& s : scheduled_)
    if (s.owner == c && (!method || s.method == *method)) s.cancelled = true;
}

bool World::isScheduled(const Component* c, const std::string* method) const {
  // The target test leaves out entries whose component has been freed, since owner is a bare
  // address that a later component might reuse.
  for (auto& s : scheduled_)
    if (!s.cancelled && s.owner == c && s.target && (!method || s.method == *method)) return true;
  return false;
}

void World::runScheduled() {
  // Calls made due by this pass (a zero-delay Invoke from inside a call) wait for the next frame.
  uint64_t limit = scheduleSeq_;
  // Searches again after every call, because a call may add or cancel entries. The earliest due
  // time wins, then the lower sequence number.
  for (;;) {
    size_t best = scheduled_.size();
    for (size_t i = 0; i < scheduled_.size(); ++i) {
      const Scheduled& s = scheduled_[i];
      if (s.cancelled || s.seq >= limit || s.due > time_ + kTimeSlack) continue;
      if (best == scheduled_.size() || s.due < scheduled_[best].due ||
          (s.due == scheduled_[best].due && s.seq < scheduled_[best].seq))
        best = i;
    }
    if (best == scheduled_.size()) break;
    // Moved out before it is called, so fn stays valid when the call itself schedules more and the
    // vector reallocates.
    Scheduled s = std::move(scheduled_[best]);
    scheduled_.erase(scheduled_.begin() + best);
    Component* target = s.target.get();
    if (!target || target->IsDestroyPending()) continue;
    // The next due time builds on the planned one, not on the clock, so late frames do not add up:
    // a call due at 1.0 with repeat 0.5 that runs at 1.01 is next due at 1.5. It is queued before
    // fn runs, so fn can cancel its own repetition. The new number is beyond limit, which allows
    // one run per frame.
    if (s.repeat > 0)
      scheduled_.push_back(Scheduled{s.due + s.repeat, scheduleSeq_++, target, target, s.method, s.repeat, s.fn});
    try {
      s.fn();
    } catch (const std::exception& e) {
      ReportHookError(target, ("Invoke " + s.method).c_str(), e);
    }
  }
  std::erase_if(scheduled_, [](const Scheduled& s) { return s.cancelled || !s.target; });
}

// ---- routines ---------------------------------------------------------------------------------

CoroutineId World::startRoutine(Component* c, Coroutine routine) {
  // From here the world owns the coroutine frame, so each early exit below has to destroy it.
  Coroutine::Handle h = routine.release();
  if (!h) return 0;
  if (!c->gameObject()->activeInHierarchy() || c->IsDestroyPending()) {
    Debug::LogWarning("StartCoroutine: " + c->transform()->Path() + " is inactive; the routine does not start");
    h.destroy();
    return 0;
  }
  // Ids start at 1, which leaves 0 to mean that nothing was started.
  CoroutineId id = ++routineSeq_;
  routines_.push_back(Routine{id, c, c, h, frameCount_});
  Routine& r = routines_.back();
  // The first stretch runs at once, inside the caller. A routine that finishes in it is removed
  // here, and its id then matches nothing.
  if (resumeRoutine(r)) {
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& x) { return x.id == id; });
    if (it != routines_.end()) {
      if (it->handle) it->handle.destroy();
      routines_.erase(it);
    }
  }
  return id;
}

// Runs the routine to its next suspension and reports whether the caller should free it: because
// it ended, threw or was asked to stop. The handle and id are copied first, as r may dangle once
// the routine has started another one.
bool World::resumeRoutine(Routine& r) {
  Coroutine::Handle h = r.handle;
  CoroutineId id = r.id;
  Component* owner = r.owner.get();
  h.promise().wait = Coroutine::promise_type::Wait::None;
  r.running = true;
  h.resume();
  // The routine may have started others (routines_ can have moved); find it again by id.
  auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& x) { return x.id == id; });
  bool stopped = false;
  if (it != routines_.end()) {
    it->startedFrame = frameCount_;
    it->running = false;
    stopped = it->stopRequested;
  }
  if (stopped) return true;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      ReportHookError(owner, "routine", e);
    }
    return true;
  }
  return h.done();
}

// Works from a snapshot of ids and looks each one up again, because resuming can add or erase
// entries. Finished routines only get an empty handle during the loop, and the sweep at the end
// removes them.
void World::runRoutines() {
  std::vector<CoroutineId> ids;
  ids.reserve(routines_.size());
  for (auto& r : routines_) ids.push_back(r.id);
  for (CoroutineId id : ids) {
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& x) { return x.id == id; });
    if (it == routines_.end() || !it->handle) continue;
    if (!it->owner || it->owner->IsDestroyPending()) {
      it->handle.destroy();
      it->handle = {};
      continue;
    }
    auto& p = it->handle.promise();
    bool ready = false;
    switch (p.wait) {
      case Coroutine::promise_type::Wait::Seconds: ready = time_ + kTimeSlack >= p.wakeAt; break;
      // startedFrame is renewed at each resume, so a routine that ran in frame 10 is ready in
      // frame 11 and not again in frame 10.
      case Coroutine::promise_type::Wait::Frame: ready = frameCount_ > it->startedFrame; break;
      case Coroutine::promise_type::Wait::Until: try { ready = p.until();
        } catch (const std::exception& e) {
          ReportHookError(it->owner.get(), "routine wait", e);
          it->handle.destroy();
          it->handle = {};
          continue;
        }
        break;
      case Coroutine::promise_type::Wait::None: ready = true; break;
    }
    if (!ready) continue;
    if (resumeRoutine(*it)) {
      auto again = std::find_if(routines_.begin(), routines_.end(), [&](auto& x) { return x.id == id; });
      if (again != routines_.end() && again->handle) {
        again->handle.destroy();
        again->handle = {};
      }
    }
  }
  std::erase_if(routines_, [](const Routine& r) { return !r.handle; });
}

void World::stopRoutine(Component* c, CoroutineId id) {
  for (auto& r : routines_)
    if (r.id == id && r.ownerRaw == c && r.handle) {
      // A routine may stop itself while it runs; its frame is freed once it has suspended.
      if (r.running) {
        r.stopRequested = true;
      } else {
        r.handle.destroy();
        r.handle = {};
      }
    }
}

void World::stopRoutines(Component* c) {
  for (auto& r : routines_)
    if (r.ownerRaw == c && r.handle) {
      if (r.running) {
        r.stopRequested = true;
      } else {
        r.handle.destroy();
        r.handle = {};
      }
    }
}

// ---- main thread queue ------------------------------------------------------------------------

namespace {
// The queue belongs to the process, not to a world: a task posted under one world is run by
// whichever world drains next.
std::mutex g_postMutex;
std::deque<engine::Action> g_posted;
std::thread::id g_mainThread;
}  // namespace

void MainThread::Post(engine::Action fn) {
  std::lock_guard<std::mutex> lock(g_postMutex);
  g_posted.push_back(std::move(fn));
}

int MainThread::Drain() {
  std::deque<engine::Action> batch;
  {
    std::lock_guard<std::mutex> lock(g_postMutex);
    // Swapping keeps the lock short and lets tasks run without it. A task that calls Post would
    // otherwise lock the same non-recursive mutex twice.
    batch.swap(g_posted);
  }
  int n = 0;
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("main-thread task failed: ") + e.what());
    }
    // Counts tasks that threw as well.
    ++n;
  }
  return n;
}

// False on every thread until the first binding, because a default thread id matches no running
// thread.
bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_mainThread; }
void MainThread::BindToCurrentThread() { g_mainThread = std::this_thread::get_id(); }
size_t MainThread::Pending() {
  std::lock_guard<std::mutex> lock(g_postMutex);
  return g_posted.size();
}

}  // namespace engine
