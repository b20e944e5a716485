// The world: loaded scenes, the frame loop in its fixed order, time, scheduled calls, routines,
// deferred destruction, services (pointer events, physics, tweens) and the main-thread queue.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"

namespace engine {

class Template;

/// Seconds. Float time accumulates error (12 frames of 1/60 s are a hair under 0.2 s): due times of
/// scheduled calls and clip ends within this much of the clock count as reached.
inline constexpr double kTimeSlack = 1e-6;

/// Where a service's Step runs in the frame (design order):
///   Input (1) → Pointer (2) → [FixedUpdate, Physics] per 0.02 s step (3) → Start (4) → Update (5) →
///   scheduled calls (6) → routines (7) → Tweens (8) → LateUpdate (9) → deferred destroys (10) → Render (11).
enum class FrameStage { Input, Pointer, Physics, Tweens, Render };

/// A per-world subsystem created on first use through World::Get<T>() and stepped in its stages.
/// Destroyed with the world, in reverse creation order.
class WorldService {
 public:
  virtual ~WorldService() = default;
  /// `dt` is the frame's deltaTime, or fixedDeltaTime in the Physics stage.
  virtual void Step(FrameStage /*stage*/, float /*dt*/) {}
  /// A scene object was destroyed (before it is freed): drop what refers to it.
  virtual void OnObjectDestroyed(GameObject* /*go*/) {}
};

/// What the window or the headless runner provides: events in, pictures out.
class Backend {
 public:
  virtual ~Backend() = default;
  /// Frame step 1: platform events into the input state, focus/pause/quit notices.
  virtual void PollEvents(class World& world) = 0;
  /// Frame step 11.
  virtual void Render(class World& world) = 0;
};

/// One world is current at a time; creating one makes it current, destroying it restores the previous.
/// Tests make a fresh `engine::World world;` per test. Main thread only, except MainThread::Post.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  /// Runs one frame of `dt` seconds through every step of the frame order.
  void Frame(float dt);
  /// Runs whole frames of 1/60 s until `seconds` of game time have passed.
  void Advance(float seconds, float frameDt = 1.0f / 60.0f);
  void Frames(int n, float frameDt = 1.0f / 60.0f);

  void SetBackend(Backend* backend) { backend_ = backend; }
  Backend* backend() const { return backend_; }

  // Time (seconds of game time). time() is the time at the start of the current frame.
  double time() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  static constexpr float fixedDeltaTime = 0.02f;
  int64_t frameCount() const { return frameCount_; }

  /// Destroys the active scene's objects (not the surviving ones) and instantiates the scene template's
  /// children as its new roots. Inside a frame the switch happens at the end of that frame.
  void LoadScene(const std::string& resourcePath);
  void LoadScene(const Template& scene);
  const std::string& sceneName() const { return sceneName_; }
  std::vector<GameObject*> roots() const;

  /// Focus and pause notices to every active component (the backend calls these in step 1).
  void NotifyFocus(bool hasFocus);
  void NotifyPause(bool paused);
  void NotifyQuit();

  template <class T>
  T& Get() {
    auto it = services_.find(typeid(T));
    if (it != services_.end()) return *static_cast<T*>(it->second);
    auto s = std::make_unique<T>(*this);
    T* raw = s.get();
    services_[typeid(T)] = raw;
    serviceOrder_.push_back(std::move(s));
    return *raw;
  }
  template <class T>
  T* Find() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Logs an exception that ended a hook, naming the component type and object path.
  static void ReportHookError(Component* c, const char* hook, const std::exception& e);

  /// True while Frame runs: a scene load asked for meanwhile waits for the end of the frame.
  bool inFrame() const { return inFrame_; }

 private:
  // The bookkeeping of objects, components, scheduled calls and routines is the engine's own: game code
  // reaches it through GameObject, Component, Transform, Destroy and Instantiate.
  friend class Component;
  friend class GameObject;
  friend class TemplateLoader;
  friend class Transform;
  friend void Destroy(GameObject* go);
  friend void Destroy(Component* c);
  friend void Destroy(GameObject* go, float delay);
  friend void DontDestroyOnLoad(GameObject* go);

  GameObject* createObject(const std::string& name, Transform* parent, bool rect);
  void activateTree(GameObject* go);
  /// For the template loader: while set, components added to `go` get no lifecycle calls and
  /// activateTree skips it; clear it on every built object before waking the tree.
  void setConstructing(GameObject* go, bool constructing);
  void deactivateTree(GameObject* go);
  void componentEnabledChanged(Component* c);
  void componentAdded(Component* c);
  void markDestroy(GameObject* go);
  void markDestroy(Component* c);
  void destroyAfter(GameObject* go, float delay);
  void setParent(GameObject* child, GameObject* parent);
  std::vector<std::unique_ptr<GameObject>>& rootList(GameObject* go);
  void dontDestroyOnLoad(GameObject* go);
  void schedule(Component* c, const std::string& method, double delay, double repeat, engine::Action fn);
  void cancelScheduled(Component* c, const std::string* method);
  bool isScheduled(const Component* c, const std::string* method) const;
  CoroutineId startRoutine(Component* c, Coroutine routine);
  void stopRoutine(Component* c, CoroutineId id);
  void stopRoutines(Component* c);

  struct Scheduled {
    double due;
    uint64_t seq;
    Ref<Component> target;
    const Component* owner;
    std::string method;
    double repeat;
    engine::Action fn;
    bool cancelled = false;
  };
  struct Routine {
    CoroutineId id;
    Ref<Component> owner;
    const Component* ownerRaw;
    Coroutine::Handle handle;
    int64_t startedFrame;
    bool running = false;
    bool stopRequested = false;
  };
  void runStarts();
  void runUpdates(unsigned hook);
  void runScheduled();
  void runRoutines();
  bool resumeRoutine(Routine& r);  // true when finished
  /// Ends a component's enabled state: out of the update list, then OnDisable (once).
  void disableNow(Component* c);
  void runDestroys();
  void destroyNow(GameObject* go);
  void destroyComponentNow(Component* c);
  void compactUpdates();
  void stepServices(FrameStage stage, float dt);
  void callHook(Component* c, const char* name, void (Component::*hook)());
  void forEachActiveComponent(const engine::Function<void(Component*)>& fn);
  void loadSceneNow(const Template& scene, const std::string& name);

  World* previous_ = nullptr;
  Backend* backend_ = nullptr;
  double time_ = 0;
  double fixedTime_ = 0;
  float deltaTime_ = 0;
  int64_t frameCount_ = 0;
  bool inFrame_ = false;
  std::string sceneName_;
  std::vector<std::unique_ptr<GameObject>> sceneRoots_;
  std::vector<std::unique_ptr<GameObject>> survivingRoots_;
  std::vector<Component*> updates_;
  bool updatesDirty_ = false;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Scheduled> scheduled_;
  uint64_t scheduleSeq_ = 0;
  std::vector<Routine> routines_;
  CoroutineId routineSeq_ = 0;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  struct DelayedDestroy {
    double due;
    Ref<GameObject> target;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::shared_ptr<const Template> pendingScene_;
  std::string pendingSceneName_;
  std::unordered_map<std::type_index, WorldService*> services_;
  std::vector<std::unique_ptr<WorldService>> serviceOrder_;
};

/// Unity-style static view of the current world's clock.
struct Time {
  static float time() { return float(World::Current().time()); }
  static double timeAsDouble() { return World::Current().time(); }
  static float deltaTime() { return World::Current().deltaTime(); }
  static constexpr float fixedDeltaTime = World::fixedDeltaTime;
  static int64_t frameCount() { return World::Current().frameCount(); }
};

/// Work handed to the main thread from any thread (service SDK callbacks); drained at the start of each
/// frame, before input, in posting order. Posts made while draining run in the next frame.
class MainThread {
 public:
  static void Post(engine::Action fn);
  /// Runs what is queued now (the frame loop calls it); returns how many ran.
  static int Drain();
  static bool IsMainThread();
  /// The thread that calls this becomes the main thread (the first World does it).
  static void BindToCurrentThread();
  static size_t Pending();
};

}  // namespace engine
