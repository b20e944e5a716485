// Callbacks kept by the engine and the game: tween callbacks, getters and setters, scheduled and
// posted calls, button listeners, the ad stand-in's queued calls, the advert callbacks' forwards.
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class Function;

/// Used as std::function<R(A...)> is: copyable, empty when made by default, from nullptr or from an
/// empty function, and calling an empty one throws std::bad_function_call. Unlike std::function it
/// keeps no run-time type information: std::function makes a class with a vtable of seven functions
/// and a typeinfo name for every lambda it holds, and the game hands the engine some hundred kinds
/// of lambda (60 KB of the page's module); here a lambda costs two small functions.
///   tween.OnComplete([this] { Finish(); });
template <class R, class... A>
class Function<R(A...)> {
 public:
  Function() = default;
  Function(std::nullptr_t) {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, Function> && std::is_invocable_r_v<R, D&, A...>>>
  Function(F&& f) {
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsFunction<D>::value) {
      if (!f) return;
    }
    if constexpr (sizeof(D) <= sizeof(buffer_) && alignof(D) <= alignof(void*) &&
                  std::is_nothrow_move_constructible_v<D>) {
      ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
      ops_ = &kInline<D>;
    } else {
      heap_ = new D(std::forward<F>(f));
      ops_ = &kHeld<D>;
    }
  }
  Function(const Function& o) {
    if (o.ops_) o.ops_->manage(Op::Copy, const_cast<Function&>(o), *this);
  }
  Function(Function&& o) noexcept { take(o); }
  Function& operator=(const Function& o) {
    if (this != &o) {
      Function copy(o);
      reset();
      take(copy);
    }
    return *this;
  }
  Function& operator=(Function&& o) noexcept {
    if (this != &o) {
      reset();
      take(o);
    }
    return *this;
  }
  Function& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  ~Function() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  friend bool operator==(const Function& f, std::nullptr_t) { return !f; }
  R operator()(A... args) const {
    if (!ops_) throw std::bad_function_call();
    return ops_->call(*this, std::forward<A>(args)...);
  }

 private:
  template <class T>
  struct IsFunction : std::false_type {};
  template <class S>
  struct IsFunction<std::function<S>> : std::true_type {};

  enum class Op { Copy, Move, Destroy };
  struct Ops {
    R (*call)(const Function&, A&&...);
    /// Copy and Move make `to` hold what `from` holds (Move leaves `from` to be destroyed); Destroy
    /// ends what `from` holds.
    void (*manage)(Op op, Function& from, Function& to);
  };

  template <class D>
  static D* inlineOf(const Function& a) {
    return std::launder(reinterpret_cast<D*>(const_cast<unsigned char*>(a.buffer_)));
  }
  template <class D>
  static R callInline(const Function& f, A&&... args) {
    return static_cast<R>(std::invoke(*inlineOf<D>(f), std::forward<A>(args)...));
  }
  template <class D>
  static void manageInline(Op op, Function& from, Function& to) {
    switch (op) {
      case Op::Copy: ::new (static_cast<void*>(to.buffer_)) D(*inlineOf<D>(from)); break;
      case Op::Move: ::new (static_cast<void*>(to.buffer_)) D(std::move(*inlineOf<D>(from))); break;
      case Op::Destroy: inlineOf<D>(from)->~D(); return;
    }
    to.ops_ = from.ops_;
  }
  template <class D>
  static R callHeld(const Function& f, A&&... args) {
    return static_cast<R>(std::invoke(*static_cast<D*>(f.heap_), std::forward<A>(args)...));
  }
  template <class D>
  static void manageHeld(Op op, Function& from, Function& to) {
    switch (op) {
      case Op::Copy: to.heap_ = new D(*static_cast<D*>(from.heap_)); break;
      case Op::Move: to.heap_ = std::exchange(from.heap_, nullptr); break;
      case Op::Destroy: delete static_cast<D*>(from.heap_); return;
    }
    to.ops_ = from.ops_;
  }
  template <class D>
  static constexpr Ops kInline{&callInline<D>, &manageInline<D>};
  template <class D>
  static constexpr Ops kHeld{&callHeld<D>, &manageHeld<D>};

  void take(Function& o) noexcept {
    if (!o.ops_) return;
    o.ops_->manage(Op::Move, o, *this);
    o.reset();
  }
  void reset() {
    if (!ops_) return;
    const Ops* ops = std::exchange(ops_, nullptr);
    ops->manage(Op::Destroy, *this, *this);
  }

  const Ops* ops_ = nullptr;
  union {
    void* heap_;
    alignas(void*) unsigned char buffer_[3 * sizeof(void*)];
  };
};

/// The common case: a callback that takes and returns nothing.
using Action = Function<void()>;

}  // namespace engine
