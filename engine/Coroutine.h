// Waiting routines: C++20 coroutines owned by a component, resumed by the world's frame loop.
#pragma once
#include "engine/CoroutineSupport.h"
#include <exception>
#include <functional>
#include <utility>

#include "engine/Action.h"

namespace engine {

/// Suspends for `seconds` of game time; resumes in the first frame whose time is at least that far on.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
};
/// Suspends until the next frame (the same as `yield return null`).
struct NextFrame {};
/// Suspends until the predicate is true; tested once per frame.
struct WaitUntil {
  engine::Function<bool()> predicate;
  explicit WaitUntil(engine::Function<bool()> p) : predicate(std::move(p)) {}
};

/// The return type of a waiting routine:
///   engine::Coroutine Blink() { co_await engine::WaitForSeconds(0.3f); ... }
///   StartCoroutine(Blink());
/// A routine runs at once up to its first wait; the world resumes it when the wait is over. It is
/// stopped (its frame destroyed, nothing after the wait runs) when its component's object is
/// deactivated or destroyed, or by StopCoroutine / StopAllCoroutines.
class Coroutine {
 public:
  struct promise_type {
    enum class Wait { None, Seconds, Frame, Until };
    Wait wait = Wait::None;
    double wakeAt = 0;
    engine::Function<bool()> until;
    std::exception_ptr error;

    Coroutine get_return_object() { return Coroutine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    coro::suspend_always await_transform(WaitForSeconds w);
    coro::suspend_always await_transform(NextFrame) {
      wait = Wait::Frame;
      return {};
    }
    coro::suspend_always await_transform(WaitUntil w) {
      wait = Wait::Until;
      until = std::move(w.predicate);
      return {};
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : h_(h) {}
  Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Coroutine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

/// Identifies a started routine for StopCoroutine; 0 is none.
using CoroutineId = unsigned long long;

}  // namespace engine
