// The world's tween service: owns every tween and sequence and advances them in frame step 8.
#pragma once
#include "engine/internal/Private.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/internal/TweenCore.h"

namespace engine {

/// One per world (World::Get<TweenManager>()), so a fresh world has no tweens. Tweens advance by the
/// frame's deltaTime after routines and before LateUpdate. Their clock starts at the world time they
/// were made at, as scheduled calls do: a tween of D seconds made at time T (in Update, a scheduled
/// call, a callback, or between frames) ends in the first frame whose time is at least T + D. One
/// made in a frame before the tween step starts in that step with no time passed (start value read,
/// OnStart called). Advancing allocates nothing; creating a tween may.
class TweenManager : public WorldService {
 public:
  explicit TweenManager(World& world);
  ~TweenManager() override;
  void Step(FrameStage stage, float dt) override;

  /// The current world's manager, created on first use. Throws std::logic_error without a world.
  static TweenManager& Current();
  /// The current world's manager if one exists (handles use this: no world, no tween).
  static TweenManager* CurrentOrNull();

  /// Live top-level tweens and sequences.
  int ActiveCount() const;

  // The operations behind Tween.h's handles and factories.
  detail::TweenCore& Create(bool sequence);
  /// The live record a handle names, or nullptr for a finished, killed or foreign handle.
  detail::TweenCore* Resolve(TweenId id) const;
  static TweenId IdOf(const detail::TweenCore& c) { return {c.slot, c.serial}; }
  void Kill(detail::TweenCore& c, bool complete);
  void Complete(detail::TweenCore& c);
  /// Adds `child` to `seq` at `at` seconds; false (logged) when either is in a state that forbids it.
  bool AddToSequence(detail::TweenCore& seq, detail::TweenCore& child, float at);
  void AddCallback(detail::TweenCore& seq, float at, engine::Action fn);
  /// True (logged otherwise) while `seq` can still take steps.
  bool CanBuild(const detail::TweenCore& seq, const char* what) const;
  int KillTarget(Object* target, bool complete);
  /// A motion a component starts (a tween or sequence linked to a component) replaces the earlier
  /// replaceable ones: every live linked replaceable tween or sequence that moves, turns or scales a
  /// target that `c` also moves, turns or scales is killed without callbacks. A replaceable `c` that
  /// meets a live linked motion of such a target that is not replaceable is killed itself instead.
  /// Called when a link is set, when a linked motion is made replaceable and when a linked sequence
  /// takes a step.
  void ReplaceMotions(detail::TweenCore& c);
  /// True while a live linked tween or sequence moves `target`'s position.
  bool InMotion(Object* target) const;
  int KillAll(bool complete);
  bool IsTweening(Object* target) const;

 private:
  using Core = detail::TweenCore;
  void markDead(Core& c);
  bool guardsAlive(const Core& c) const;
  bool targets(const Core& c, Object* target) const;
  /// Renders the top-level `c` at `t` with callbacks, then finishes it if it completed.
  void runTo(Core& c, float t);
  // The render functions return false when a callback killed `root` (the caller stops at once).
  bool render(Core& c, float t, bool events, Core& root);
  bool renderTweener(Core& c, float t, bool events, Core& root);
  bool renderSequence(Core& s, float t, bool events, Core& root);
  bool forwardPass(Core& s, float pos, bool events, Core& root);
  void rewind(Core& c);
  void rewindItems(Core& s);
  bool fire(engine::Action& fn, Core& root);

  World& world_;
  std::vector<std::unique_ptr<Core>> slots_;
  std::vector<uint32_t> free_;
  std::vector<Core*> active_;  // top-level cores in creation order (nested ones drop out at compaction)
  std::vector<Core*> dead_;    // killed or finished, recycled at the end of the step
  bool stepping_ = false;
};

}  // namespace engine
