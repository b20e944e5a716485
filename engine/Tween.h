// Tweens: values of scene objects animated over game time, and sequences that chain them.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/Action.h"
#include "engine/Math.h"
#include "engine/TweenEase.h"

namespace engine {

class Object;
class Transform;
class RectTransform;
class Graphic;
class Image;

enum class LoopType {
  Restart,  ///< every loop runs from the start value to the end value again
  Yoyo,     ///< odd loops run back from the end value to the start value
};

/// Names one tween or sequence of the current world's TweenManager. A handle is a plain value: it may
/// be copied and kept after the tween has finished or was killed; it then reads as inactive and every
/// call on it does nothing. A default-constructed handle is inactive.
struct TweenId {
  uint32_t slot = 0;
  uint64_t serial = 0;  ///< unique over the whole run, so a stale handle never names a newer tween
};

/// The options and controls shared by tweeners and sequences. Options return the handle so they chain:
///   tween::DOMove(t, end, 0.5f).SetDelay(0.2f).OnComplete([this] { arrived(); });
/// Set options before the tween's first advance (the frame it was created in); a delay, loop or
/// relative option given after it has started has no effect on the run in progress.
/// Callbacks run on the main thread inside the world's tween step (frame step 8), or inside
/// Complete()/Kill(true) when those are called. A callback may create, kill or complete tweens,
/// including its own; it is not called once the tween's target (or linked object) has been destroyed.
template <class Self>
class TweenControl {
 public:
  /// Seconds of game time before the tween begins; its start value is read when the delay is over.
  Self& SetDelay(float seconds);
  Self& SetEase(Ease ease);
  /// `loops` < 0 loops forever (such a tween never completes; inside a sequence it runs once).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// The end value is taken as an offset from the start value read when the tween begins.
  Self& SetRelative(bool relative = true);
  /// Also binds the tween to `owner`: when `owner` is destroyed the tween is dropped without callbacks,
  /// as it is for its own target. Use it when a callback uses a component other than the target.
  /// Linked to a component, the tween is a motion that component starts, and it replaces the earlier
  /// replaceable ones (see SetReplaceable) that move, turn or scale the same target.
  Self& SetLink(Object* owner);
  /// Marks a linked motion that gives way: a later motion started by any component that moves, turns
  /// or scales the same target kills it without callbacks. Glide backs are replaceable, so a piece
  /// that succeeds, or is solved by the bought answer, while it glides back stops gliding back. It
  /// also gives way from the start: asked for while a linked motion that is not replaceable moves,
  /// turns or scales the same target, it is killed at once, without callbacks (a piece let go while
  /// the bought answer takes it does not glide back).
  Self& SetReplaceable();
  /// Called once, when the delay is over and the start value has been read.
  Self& OnStart(engine::Action fn);
  /// Called after every advance that changed the value.
  Self& OnUpdate(engine::Action fn);
  /// Called at the end of each loop (also the last).
  Self& OnStepComplete(engine::Action fn);
  /// Called once when the last loop ends; the tween is then finished and its handle inactive.
  Self& OnComplete(engine::Action fn);

  /// Stops the tween where it is, without callbacks; with `complete` it first jumps to the end as
  /// Complete() does. Ignored for a tween inside a sequence (control the sequence instead).
  void Kill(bool complete = false);
  /// Jumps to the end value of the last loop, calls OnStart (if not yet called) and OnComplete, and
  /// finishes the tween. Ignored for infinite loops and for a tween inside a sequence.
  void Complete();
  void Pause();
  void Play();
  /// Alive, not paused and not yet complete.
  bool IsPlaying() const;
  /// Not finished and not killed: the handle still names a tween.
  bool IsActive() const;
  /// Seconds since the tween began, delay included (0 before its first advance).
  float Elapsed() const;
  /// Delay plus all loops, in seconds; negative for infinite loops; 0 for an inactive handle.
  float Duration() const;

  TweenId id() const { return id_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  TweenControl() = default;
  explicit TweenControl(TweenId id) : id_(id) {}
  Self& self() { return static_cast<Self&>(*this); }
  TweenId id_;
};

/// A tweener: one value of one target from its start to an end over a duration, eased (OutQuad by
/// default). The start value is read when the tween begins, i.e. at its first advance after any
/// delay, so a tween appended to a sequence starts from wherever the previous steps left the value.
class Tween : public TweenControl<Tween> {
 public:
  Tween() = default;
  explicit Tween(TweenId id) : TweenControl(id) {}
};

/// A timeline of tweens and callbacks. Build it completely before its first advance: steps added
/// after it has started are refused (and logged). The sequence owns what it holds; a tween added to
/// it is no longer advanced on its own, and if any held tween's target is destroyed the whole
/// sequence is dropped without callbacks. Callbacks at a time run when the timeline passes that time
/// going forward (not while a Yoyo loop runs back).
class Sequence : public TweenControl<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(TweenId id) : TweenControl(id) {}
  operator Tween() const { return Tween(id_); }

  /// Adds `t` at the end of the timeline.
  Sequence& Append(Tween t);
  /// Adds `t` at the time where the last added tween (Append, Insert or Join) begins.
  Sequence& Join(Tween t);
  /// Adds `t` at `atTime` seconds from the start of the timeline (the timeline grows if needed).
  Sequence& Insert(float atTime, Tween t);
  Sequence& AppendInterval(float seconds);
  /// Moves everything already added `seconds` later.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(engine::Action fn);
  Sequence& InsertCallback(float atTime, engine::Action fn);
};

/// Game-facing factories. Each makes a tween in the current world that starts playing at once; a
/// missing target (nullptr, or a handle that reads as empty) gives an inactive handle and a log line.
namespace tween {

/// World position (units) of `t`.
Tween DOMove(Transform* t, Vector3 end, float duration);
Tween DOMoveX(Transform* t, float endX, float duration);
Tween DOMoveY(Transform* t, float endY, float duration);
/// Local position (canvas pixels under a canvas).
Tween DOLocalMove(Transform* t, Vector3 end, float duration);
Tween DOLocalMoveX(Transform* t, float endX, float duration);
Tween DOLocalMoveY(Transform* t, float endY, float duration);
/// Anchored position of a rectangle (canvas pixels).
Tween DOAnchorPos(RectTransform* t, Vector2 end, float duration);
Tween DOAnchorPosX(RectTransform* t, float endX, float duration);
Tween DOAnchorPosY(RectTransform* t, float endY, float duration);
/// World Euler angles (degrees), each axis the shortest way: 350° to 10° passes through 0°. With
/// SetRelative the angles are added as given (720 turns twice).
Tween DORotate(Transform* t, Vector3 endEuler, float duration);
Tween DOLocalRotate(Transform* t, Vector3 endEuler, float duration);
/// Local scale: uniform (all three axes) or per axis.
Tween DOScale(Transform* t, float endUniform, float duration);
Tween DOScale(Transform* t, Vector3 end, float duration);
/// Tint of a UI graphic (all four channels).
Tween DOColor(Graphic* g, Color end, float duration);
/// Alpha of a UI graphic's tint, 0..1.
Tween DOFade(Graphic* g, float endAlpha, float duration);
/// Fill amount (0..1) of a filled image.
Tween DOFillAmount(Image* image, float end, float duration);

/// Any value through a getter and a setter. Without SetLink the tween has no target to outlive:
/// whatever the setter touches must live as long as the tween (or be linked).
Tween To(engine::Function<float()> get, engine::Function<void(float)> set, float end, float duration);
Tween To(engine::Function<Vector2()> get, engine::Function<void(Vector2)> set, Vector2 end, float duration);
Tween To(engine::Function<Vector3()> get, engine::Function<void(Vector3)> set, Vector3 end, float duration);
Tween To(engine::Function<Color()> get, engine::Function<void(Color)> set, Color end, float duration);

/// An empty sequence, playing: fill it in the same frame.
Sequence NewSequence();

/// Kills every tween whose target is `target`, or a component of `target` when it is a GameObject;
/// with `complete` they jump to their ends first (with callbacks). Returns how many were killed.
int Kill(Object* target, bool complete = false);
int KillAll(bool complete = false);
/// True while a live tween targets `target` (or one of its components).
bool IsTweening(Object* target);
/// True while a motion started by a component (a tween or sequence linked to one) moves `target`.
bool InMotion(Transform* target);
/// Live top-level tweens and sequences of the current world.
int ActiveCount();

}  // namespace tween

// Usage, a two-stage pop-in and a hop:
//   tween::DOScale(panel, 1.1f, 0.3f).OnComplete([panel] { tween::DOScale(panel, 1.0f, 0.1f); });
//   auto hop = tween::NewSequence();
//   hop.Append(tween::DOMoveY(frog, top, 0.3f)).Append(tween::DOMoveY(frog, ground, 0.3f))
//      .Insert(0, tween::DOMoveX(frog, landing, 0.6f)).OnComplete([this] { landed(); }).SetLink(this);

extern template class TweenControl<Tween>;
extern template class TweenControl<Sequence>;

}  // namespace engine
