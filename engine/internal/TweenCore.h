// The record of one tween or sequence inside the TweenManager (engine-internal; game code uses Tween.h).
#pragma once
#include "engine/internal/Private.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Object.h"
#include "engine/Tween.h"

namespace engine::detail {

/// What a tweener writes. Built-in properties read and write their target directly, so advancing
/// them calls no std::function.
enum class TweenProp : uint8_t {
  None,  // sequences
  Position,
  PositionX,
  PositionY,
  LocalPosition,
  LocalPositionX,
  LocalPositionY,
  AnchoredPosition,
  AnchoredPositionX,
  AnchoredPositionY,
  Rotation,
  LocalRotation,
  Scale,
  Custom,  // through get/set: generic tweens and UI graphics
};

struct TweenCore;

struct SequenceItem {
  float at = 0;
  TweenCore* tween = nullptr;  // or, when null, a callback
  engine::Action callback;
  bool fired = false;  // callback ran in the current loop
};

struct TweenCore {
  uint64_t serial = 0;
  uint32_t slot = 0;
  bool isSequence = false;

  bool alive = false;     // not killed and not finished
  bool started = false;   // delay over, start value read, OnStart called
  bool complete = false;  // the last loop has ended
  bool paused = false;
  bool pendingComplete = false;  // Complete() asked while this tween was being advanced
  int busy = 0;                  // > 0 while the manager advances it (re-entrancy guard)
  TweenCore* parent = nullptr;   // the sequence that owns it

  double elapsed = 0;      // top level: seconds since creation, delay included
  int64_t bornFrame = -1;  // made in this frame before the tween step: no time passes in it
  float lastTime = 0;      // the time it was last rendered at
  float delay = 0;
  float duration = 0;  // one loop (sequences: the timeline's length)
  int loops = 1;       // < 0: forever
  int stepsDone = 0;   // loops whose OnStepComplete has run
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool relative = false;

  // Tweeners.
  TweenProp prop = TweenProp::None;
  uint8_t dims = 0;
  float param[4] = {};  // end value, or offset when relative
  float start[4] = {};
  float end[4] = {};
  float change[4] = {};
  Ref<Object> target;
  engine::Function<void(float*)> get;  // Custom only
  engine::Function<void(const float*)> set;

  Ref<Object> link;
  bool hasTarget = false;
  bool hasLink = false;
  bool replaceable = false;  // a later motion of the same target and kind kills it

  engine::Action onStart, onUpdate, onStepComplete, onComplete;

  // Sequences: items sorted by `at`, equal times in the order they were added.
  std::vector<SequenceItem> items;
  float lastAddedAt = 0;
  int seqLoop = 0;
  float seqPos = 0;  // timeline position reached in seqLoop

  /// Loops to run; -1 for forever. Inside a sequence an endless tween runs once.
  int LoopCount() const { return loops < 0 ? (parent ? 1 : -1) : loops; }
  /// Delay plus every loop; negative when endless.
  float FullDuration() const {
    int n = LoopCount();
    return n < 0 ? -1.0f : delay + duration * float(n);
  }
};

}  // namespace engine::detail
