// One scheduled call of a part of the ad manager, on the ad manager's own clock.
#pragma once
#include <functional>
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// A named call scheduled on `host` (the ad manager): the parts are plain objects, so they schedule on
/// the component that owns them, and a destroyed manager's calls never run. At most one is pending;
/// the name must be unique on the host, since cancelling goes by name.
///
///   Bound start{host, "rewardedBound", [this] { startBoundRanOut(); }};
///   start.Set(5.0);  // replaces a pending one
class Bound {
 public:
  Bound(engine::Component& host, std::string name, engine::Action run)
      : host_(host), name_(std::move(name)), run_(std::move(run)) {}
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;

  /// Runs the call `seconds` from now, instead of any pending one.
  void Set(double seconds) {
    Cancel();
    host_.Invoke(name_, float(seconds), run_);
  }
  void Cancel() { host_.CancelInvoke(name_); }
  bool Pending() const { return host_.IsInvoking(name_); }

 private:
  engine::Component& host_;
  std::string name_;
  engine::Action run_;
};

}  // namespace Velmora
