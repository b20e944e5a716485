// The listeners one component added to the message center, removed together when it goes.
#pragma once
#include <utility>
#include <vector>

#include "framework/Callback.h"
#include "framework/MessageEventType.h"
#include "framework/MessengerInternal.h"

namespace Velmora::Messages {

/// A component's own subscriptions. Kept as a member, it removes every listener it added when the
/// component is freed (the engine frees a component right after its OnDestroy), so the component needs
/// no mirrored RemoveListener calls and no flag for "Start never ran":
///
///   Messages::Subscriptions listeners_;
///   void BtnHelp::addAllLisenter() {
///     listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &BtnHelp::OnMsgClickHelpReturn);
///     listeners_.Add(MessageEventType::ADVideoPlayFail, this, &BtnHelp::OnMsgVideoPlayFail);
///   }
///
/// Removal runs in the order the listeners were added. Removing from inside a broadcast is allowed, as
/// with MsgCenter::RemoveListener: the broadcast in progress still calls the listeners it started with.
/// Not copyable: a copy would remove the same listeners twice. For the same reason, what this list added
/// is not removed by hand with MsgCenter::RemoveListener: the list would remove it again, from an entry
/// that may be gone, which the message center rejects (and a destructor cannot report).
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() { RemoveAll(); }

  template <class... A>
  void Add(MessageEventType id, const Callback<A...>& handler) {
    MessengerInternal::Add(id, handler);
    if (!handler.empty()) items_.emplace_back(id, handler);
  }
  template <class R, class C, class... A>
  void Add(MessageEventType id, R* receiver, void (C::*handler)(A...)) {
    Add(id, Callback<A...>(receiver, handler));
  }

  /// Removes what was added, in the same order; nothing added, nothing done. Adding again afterwards
  /// starts a new list.
  void RemoveAll() {
    auto items = std::move(items_);
    items_.clear();
    for (const auto& [id, listener] : items) MessengerInternal::Remove(id, listener);
  }

  /// True when nothing is subscribed (never added, or all removed).
  bool empty() const { return items_.empty(); }

 private:
  std::vector<std::pair<MessageEventType, Listener>> items_;
};

}  // namespace Velmora::Messages
