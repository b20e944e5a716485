// Tween handles and the factories that game code calls (tween::DOMove, tween::NewSequence, ...).
#include "engine/Tween.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/Transform.h"
#include "engine/internal/TweenManager.h"

namespace engine {

using detail::TweenCore;
using detail::TweenProp;

namespace {

// Turns the chained calls of game code into changes on tween cores obtained from the TweenManager.
// Handles work through an id, and each call looks its core up again with resolve(), so a setter
// whose core is not found changes nothing and still returns the handle for chaining. The factories
// create a core, fill in its property, end values, duration and target, and wrap its id in a
// handle; a Sequence then places such cores on its own timeline. Delay and loops have to be set
// before the tween starts or joins a sequence.
TweenCore* resolve(TweenId id) {
  TweenManager* m = TweenManager::CurrentOrNull();
  return m ? m->Resolve(id) : nullptr;
}

// Options that shape the timeline must come before the tween starts and before a sequence has
// measured it; later they would shift a run already in progress.
bool shapeable(TweenCore* c, const char* what) {
  // A handle without a core is passed over silently; only a live tween that is too late gets the
  // warning.
  if (!c) return false;
  if (c->started || c->parent) {
    Debug::LogWarning(std::string("tween: ") + what +
                      " ignored: the tween has already started or is inside a sequence");
    return false;
  }
  return true;
}

}  // namespace

template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
  TweenCore* c = resolve(id_);
  // A negative delay becomes 0.
  if (shapeable(c, "SetDelay")) c->delay = std::max(0.0f, seconds);
  return self();
}

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease) {
  // No shapeable() check here: the ease does not change how long the tween lasts, so it may be set
  // at any time.
  if (TweenCore* c = resolve(id_)) c->ease = ease;
  return self();
}

template <class Self>
Self& TweenControl<Self>::SetLoops(int loops, LoopType type) {
  TweenCore* c = resolve(id_);
  if (shapeable(c, "SetLoops")) {
    // Zero loops would mean no run at all, so 0 becomes 1; all negative counts are stored as -1,
    // so -5 and -1 are the same.
    c->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    c->loopType = type;
  }
  return self();
}

template <class Self>
Self& TweenControl<Self>::SetRelative(bool relative) {
  TweenCore* c = resolve(id_);
  // Only a started tween is refused. Unlike SetDelay, this still works on a tween that is in a
  // sequence but has not started.
  if (c && c->started) {
    Debug::LogWarning("tween: SetRelative ignored: the tween has already started");
  } else if (c) {
    c->relative = relative;
  }
  return self();
}

template <class Self>
Self& TweenControl<Self>::SetLink(Object* owner) {
  if (TweenCore* c = resolve(id_)) {
    // A null owner removes the link: hasLink goes back to false. Both fields are written before
    // ReplaceMotions so that the manager sees the new state.
    c->link.reset(owner);
    c->hasLink = owner != nullptr;
    TweenManager::Current().ReplaceMotions(*c);
  }
  return self();
}

template <class Self>
Self& TweenControl<Self>::SetReplaceable() {
  if (TweenCore* c = resolve(id_)) {
    // The flag must be set before the call below, which is handed this core to examine.
    c->replaceable = true;
    TweenManager::Current().ReplaceMotions(*c);
  }
  return self();
}

template <class Self>
Self& TweenControl<Self>::OnStart(engine::Action fn) {
  if (TweenCore* c = resolve(id_)) c->onStart = std::move(fn);
  return self();
}

template <class Self>
Self& TweenControl<Self>::OnUpdate(engine::Action fn) {
  if (TweenCore* c = resolve(id_)) c->onUpdate = std::move(fn);
  return self();
}

template <class Self>
Self& TweenControl<Self>::OnStepComplete(engine::Action fn) {
  if (TweenCore* c = resolve(id_)) c->onStepComplete = std::move(fn);
  return self();
}

template <class Self>
Self& TweenControl<Self>::OnComplete(engine::Action fn) {
  if (TweenCore* c = resolve(id_)) c->onComplete = std::move(fn);
  return self();
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) {
  if (TweenCore* c = resolve(id_)) TweenManager::Current().Kill(*c, complete);
}

template <class Self>
void TweenControl<Self>::Complete() {
  if (TweenCore* c = resolve(id_)) TweenManager::Current().Complete(*c);
}

template <class Self>
void TweenControl<Self>::Pause() {
  // A tween inside a sequence ignores Pause and Play; pause the sequence itself instead.
  if (TweenCore* c = resolve(id_); c && !c->parent) c->paused = true;
}

template <class Self>
void TweenControl<Self>::Play() {
  if (TweenCore* c = resolve(id_); c && !c->parent) c->paused = false;
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
  TweenCore* c = resolve(id_);
  if (!c || c->complete) return false;
  // A child counts as playing only if no sequence around it is paused, so the walk goes up through
  // each parent. An unpaused tween in a paused sequence gives false.
  for (TweenCore* p = c; p; p = p->parent)
    if (p->paused) return false;
  return true;
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
  TweenCore* c = resolve(id_);
  // A paused tween is still active; only completion or a missing core makes this false.
  return c && !c->complete;
}

template <class Self>
float TweenControl<Self>::Elapsed() const {
  TweenCore* c = resolve(id_);
  return c ? c->lastTime : 0.0f;
}

template <class Self>
float TweenControl<Self>::Duration() const {
  TweenCore* c = resolve(id_);
  return c ? c->FullDuration() : 0.0f;
}

// The member functions are defined in this source file, so they exist for other files only through
// these two instantiations. A further handle type needs its own line here, or its calls fail to
// link.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

Sequence& Sequence::Append(Tween t) {
  TweenCore* s = resolve(id_);
  TweenCore* c = resolve(t.id());
  // The tween is placed at the sequence's current end. With a duration of 1, a following
  // AppendInterval(0.5) moves that end, and the next Append starts at 1.5.
  if (s && c) TweenManager::Current().AddToSequence(*s, *c, s->duration);
  return *this;
}

Sequence& Sequence::Join(Tween t) {
  TweenCore* s = resolve(id_);
  TweenCore* c = resolve(t.id());
  // Uses the stored start time of the latest addition rather than the end, so the two run side by
  // side.
  if (s && c) TweenManager::Current().AddToSequence(*s, *c, s->lastAddedAt);
  return *this;
}

Sequence& Sequence::Insert(float atTime, Tween t) {
  TweenCore* s = resolve(id_);
  TweenCore* c = resolve(t.id());
  if (s && c) TweenManager::Current().AddToSequence(*s, *c, atTime);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenCore* s = resolve(id_);
  // Only the end moves; lastAddedAt stays, so a Join after an interval still lines up with the
  // tween before the gap. A negative interval counts as 0.
  if (s && TweenManager::Current().CanBuild(*s, "AppendInterval")) s->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  TweenCore* s = resolve(id_);
  if (!s || !TweenManager::Current().CanBuild(*s, "PrependInterval")) return *this;
  seconds = std::max(0.0f, seconds);
  // Everything already placed shifts together: with 0.5 seconds, items at 0 and 1 move to 0.5 and
  // 1.5, and a duration of 3 becomes 3.5. lastAddedAt must shift too, or a later Join would start
  // too early by the interval.
  for (auto& item : s->items) item.at += seconds;
  s->duration += seconds;
  s->lastAddedAt += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(engine::Action fn) {
  TweenCore* s = resolve(id_);
  // The callback is placed at the current end. CanBuild is asked first, so a refused sequence is
  // left unchanged.
  if (s && TweenManager::Current().CanBuild(*s, "AppendCallback"))
    TweenManager::Current().AddCallback(*s, s->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, engine::Action fn) {
  TweenCore* s = resolve(id_);
  if (s && TweenManager::Current().CanBuild(*s, "InsertCallback"))
    TweenManager::Current().AddCallback(*s, atTime, std::move(fn));
  return *this;
}

namespace tween {

namespace {

Tween missing(const char* what) {
  Debug::LogError(std::string("tween: ") + what + " on a missing target");
  return Tween();
}

// `end` must hold exactly `dims` values and fit in the core's param array, as the copy below has
// no bounds check. A null target is logged under the name in `what` and gives nullptr, which
// handle() turns into an empty Tween.
TweenCore* make(Object* target, TweenProp prop, int dims, std::initializer_list<float> end, float duration,
                const char* what) {
  if (!target) {
    missing(what);
    return nullptr;
  }
  // False asks for a plain tween; NewSequence passes true.
  TweenCore& c = TweenManager::Current().Create(false);
  c.prop = prop;
  c.dims = uint8_t(dims);
  std::copy(end.begin(), end.end(), c.param);
  c.duration = std::max(0.0f, duration);
  c.target.reset(target);
  c.hasTarget = true;
  return &c;
}

Tween handle(TweenCore* c) { return c ? Tween(TweenManager::IdOf(*c)) : Tween(); }

Tween make1(Object* target, TweenProp prop, float end, float duration, const char* what) {
  return handle(make(target, prop, 1, {end}, duration, what));
}

Tween make3(Object* target, TweenProp prop, Vector3 end, float duration, const char* what) {
  return handle(make(target, prop, 3, {end.x, end.y, end.z}, duration, what));
}

// Generic tweens keep their value as up to four floats; these adapters convert at the edges.
template <class T>
constexpr int dimsOf() {
  // Every type other than these three counts as four floats. The conversions below then read r, g,
  // b and a, so a type without them does not compile.
  if constexpr (std::is_same_v<T, float>) return 1;
  else if constexpr (std::is_same_v<T, Vector2>) return 2;
  else if constexpr (std::is_same_v<T, Vector3>) return 3;
  else return 4;
}

template <class T>
void toFloats(const T& x, float* v) {
  if constexpr (std::is_same_v<T, float>) {
    v[0] = x;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    v[0] = x.x, v[1] = x.y;
  } else if constexpr (std::is_same_v<T, Vector3>) {
    v[0] = x.x, v[1] = x.y, v[2] = x.z;
  } else {
    v[0] = x.r, v[1] = x.g, v[2] = x.b, v[3] = x.a;
  }
}

template <class T>
T fromFloats(const float* v) {
  if constexpr (std::is_same_v<T, float>) return v[0];
  else if constexpr (std::is_same_v<T, Vector2>) return {v[0], v[1]};
  else if constexpr (std::is_same_v<T, Vector3>) return {v[0], v[1], v[2]};
  else return {v[0], v[1], v[2], v[3]};
}

// Builds a tween that reads and writes its value through caller-supplied functions. A null target
// is accepted here, so the factories that need one check it themselves first.
template <class T>
Tween custom(Object* target, engine::Function<T()> get, engine::Function<void(T)> set, T end, float duration,
             const char* what) {
  if (!get || !set) {
    Debug::LogError(std::string("tween: ") + what + " without a getter or a setter");
    return Tween();
  }
  TweenCore& c = TweenManager::Current().Create(false);
  c.prop = TweenProp::Custom;
  c.dims = uint8_t(dimsOf<T>());
  toFloats(end, c.param);
  c.duration = std::max(0.0f, duration);
  // The typed functions are wrapped so that the core sees only float arrays, whatever T is. They
  // are moved into the wrappers, which keep them for as long as the core holds them.
  c.get = [g = std::move(get)](float* v) { toFloats(g(), v); };
  c.set = [s = std::move(set)](const float* v) { s(fromFloats<T>(v)); };
  // Without a target nothing here ties the tween to an object: callers of To must keep whatever
  // their functions refer to alive while it runs.
  if (target) {
    c.target.reset(target);
    c.hasTarget = true;
  }
  return handle(&c);
}

}  // namespace

Tween DOMove(Transform* t, Vector3 end, float duration) {
  return make3(t, TweenProp::Position, end, duration, "DOMove");
}
Tween DOMoveX(Transform* t, float endX, float duration) {
  return make1(t, TweenProp::PositionX, endX, duration, "DOMoveX");
}
Tween DOMoveY(Transform* t, float endY, float duration) {
  return make1(t, TweenProp::PositionY, endY, duration, "DOMoveY");
}
Tween DOLocalMove(Transform* t, Vector3 end, float duration) {
  return make3(t, TweenProp::LocalPosition, end, duration, "DOLocalMove");
}
Tween DOLocalMoveX(Transform* t, float endX, float duration) {
  return make1(t, TweenProp::LocalPositionX, endX, duration, "DOLocalMoveX");
}
Tween DOLocalMoveY(Transform* t, float endY, float duration) {
  return make1(t, TweenProp::LocalPositionY, endY, duration, "DOLocalMoveY");
}
Tween DOAnchorPos(RectTransform* t, Vector2 end, float duration) {
  // Two values go with dims 2; the z of the local position is not part of this tween.
  return handle(make(t, TweenProp::AnchoredPosition, 2, {end.x, end.y}, duration, "DOAnchorPos"));
}
Tween DOAnchorPosX(RectTransform* t, float endX, float duration) {
  return make1(t, TweenProp::AnchoredPositionX, endX, duration, "DOAnchorPosX");
}
Tween DOAnchorPosY(RectTransform* t, float endY, float duration) {
  return make1(t, TweenProp::AnchoredPositionY, endY, duration, "DOAnchorPosY");
}
Tween DORotate(Transform* t, Vector3 endEuler, float duration) {
  return make3(t, TweenProp::Rotation, endEuler, duration, "DORotate");
}
Tween DOLocalRotate(Transform* t, Vector3 endEuler, float duration) {
  return make3(t, TweenProp::LocalRotation, endEuler, duration, "DOLocalRotate");
}
Tween DOScale(Transform* t, float endUniform, float duration) {
  // One factor serves all three axes: 1.5 becomes (1.5, 1.5, 1.5).
  return make3(t, TweenProp::Scale, {endUniform, endUniform, endUniform}, duration, "DOScale");
}
Tween DOScale(Transform* t, Vector3 end, float duration) {
  return make3(t, TweenProp::Scale, end, duration, "DOScale");
}

Tween DOColor(Graphic* g, Color end, float duration) {
  // Must come before custom(), which would accept the null target and leave the lambdas to
  // dereference it.
  if (!g) return missing("DOColor");
  // The raw pointers are safe: the tween's target guard drops it before `g` can dangle.
  return custom<Color>(
      g, [g] { return g->color; }, [g](Color c) { g->color = c; }, end, duration, "DOColor");
}
Tween DOFade(Graphic* g, float endAlpha, float duration) {
  if (!g) return missing("DOFade");
  // Only alpha is read and written, so the red, green and blue of the graphic can change during
  // the fade.
  return custom<float>(
      g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, endAlpha, duration, "DOFade");
}
Tween DOFillAmount(Image* image, float end, float duration) {
  if (!image) return missing("DOFillAmount");
  return custom<float>(
      image, [image] { return image->fillAmount; }, [image](float f) { image->fillAmount = f; }, end, duration,
      "DOFillAmount");
}

Tween To(engine::Function<float()> get, engine::Function<void(float)> set, float end, float duration) {
  // The null target is deliberate, so no "missing target" error is logged; an empty getter or
  // setter is still refused.
  return custom<float>(nullptr, std::move(get), std::move(set), end, duration, "To");
}
Tween To(engine::Function<Vector2()> get, engine::Function<void(Vector2)> set, Vector2 end, float duration) {
  return custom<Vector2>(nullptr, std::move(get), std::move(set), end, duration, "To");
}
Tween To(engine::Function<Vector3()> get, engine::Function<void(Vector3)> set, Vector3 end, float duration) {
  return custom<Vector3>(nullptr, std::move(get), std::move(set), end, duration, "To");
}
Tween To(engine::Function<Color()> get, engine::Function<void(Color)> set, Color end, float duration) {
  return custom<Color>(nullptr, std::move(get), std::move(set), end, duration, "To");
}

Sequence NewSequence() { return Sequence(TweenManager::IdOf(TweenManager::Current().Create(true))); }

// No manager yet means no tweens: these do not create one (they run in OnDestroy during teardown too).
int Kill(Object* target, bool complete) {
  TweenManager* m = TweenManager::CurrentOrNull();
  // Returns the manager's result, or 0 when there is no manager.
  return m ? m->KillTarget(target, complete) : 0;
}
int KillAll(bool complete) {
  TweenManager* m = TweenManager::CurrentOrNull();
  return m ? m->KillAll(complete) : 0;
}
bool IsTweening(Object* target) {
  TweenManager* m = TweenManager::CurrentOrNull();
  // The pointer is tested first, so without a manager the answer is simply false.
  return m && m->IsTweening(target);
}
bool InMotion(Transform* target) {
  TweenManager* m = TweenManager::CurrentOrNull();
  return m && m->InMotion(target);
}
int ActiveCount() {
  TweenManager* m = TweenManager::CurrentOrNull();
  return m ? m->ActiveCount() : 0;
}

}  // namespace tween

}  // namespace engine
