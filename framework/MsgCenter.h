// The message center: the static bus through which components announce game events.
#pragma once
#include <string>

#include "framework/Callback.h"
#include "framework/MessageEventType.h"
#include "framework/MessengerInternal.h"
#include "framework/MessengerMode.h"
#include "framework/MoveInDistance.h"
#include "framework/Strings.h"
#include "platform/engine.h"

namespace Velmora::Messages {

/// One facade for every argument count (0 to 6): the handler's type decides the signature, and the
/// signature check compares argument types exactly (a Broadcast of a `long` does not reach `int`
/// listeners). All counts share one table and one namespace of ids.
///
///   MsgCenter::AddListener(MessageEventType::GameMainControlComplete, this, &TestTips::OnMsgComplete);
///   MsgCenter::Broadcast(MessageEventType::GameMainJoinNewLevel, level);
///   MsgCenter::RemoveListener(MessageEventType::GameMainControlComplete, this, &TestTips::OnMsgComplete);
///
/// Handlers run synchronously inside Broadcast, in the order they were added. During a broadcast a
/// handler may add or remove listeners and broadcast again (this id or another): the broadcast in
/// progress still calls exactly the listeners it started with; added ones are first called by the next
/// broadcast. An exception thrown by a handler ends the broadcast there and reaches the broadcaster.
/// Main thread only: post work from other threads with engine::MainThread::Post first.
class MsgCenter {
 public:
  template <class... A>
  static void AddListener(MessageEventType id, const Callback<A...>& handler) {
    MessengerInternal::Add(id, handler);
  }
  template <class R, class C, class... A>
  static void AddListener(MessageEventType id, R* receiver, void (C::*handler)(A...)) {
    MessengerInternal::Add(id, Callback<A...>(receiver, handler));
  }
  template <class R, class C, class... A>
  static void AddListener(MessageEventType id, const R* receiver, void (C::*handler)(A...) const) {
    MessengerInternal::Add(id, Callback<A...>(receiver, handler));
  }
  template <class... A>
  static void AddListener(MessageEventType id, void (*handler)(A...)) {
    MessengerInternal::Add(id, Callback<A...>(handler));
  }

  template <class... A>
  static void RemoveListener(MessageEventType id, const Callback<A...>& handler) {
    MessengerInternal::Remove(id, handler);
  }
  template <class R, class C, class... A>
  static void RemoveListener(MessageEventType id, R* receiver, void (C::*handler)(A...)) {
    MessengerInternal::Remove(id, Callback<A...>(receiver, handler));
  }
  template <class R, class C, class... A>
  static void RemoveListener(MessageEventType id, const R* receiver, void (C::*handler)(A...) const) {
    MessengerInternal::Remove(id, Callback<A...>(receiver, handler));
  }
  template <class... A>
  static void RemoveListener(MessageEventType id, void (*handler)(A...)) {
    MessengerInternal::Remove(id, Callback<A...>(handler));
  }

  /// Broadcast in MessengerInternal::DEFAULT_MODE. The argument types are those deduced (or given:
  /// `Broadcast<int>(id, count)`); a MessengerMode as first argument is taken as the mode.
  template <class... A>
  static void Broadcast(MessageEventType id, A... args) {
    Broadcast<A...>(id, MessengerInternal::DEFAULT_MODE, std::move(args)...);
  }

  /// Throws MessengerInternal::BroadcastException when `mode` requires a listener and the id has no
  /// entry, or when the listeners take other arguments (std::runtime_error for the no-argument form).
  template <class... A>
  static void Broadcast(MessageEventType id, MessengerMode mode, A... args) {
    static_assert(sizeof...(A) <= 6, "a message carries at most six arguments");
    if (engine::Trace::enabled()) [[unlikely]]
      trace(id, ArgumentsText(args...));
    MessengerInternal::OnBroadcasting(id, mode);
    MessengerInternal::ListenerList* list = MessengerInternal::Find(id);
    if (!list) return;
    if (list->items.empty() || list->items.front().signature() != typeid(Callback<A...>)) [[unlikely]] {
      if constexpr (sizeof...(A) == 0) MessengerInternal::ThrowNoArgumentSignatureError(id);
      else throw MessengerInternal::CreateBroadcastSignatureException(id);
    }
    MessengerInternal::Snapshot hold(list);
    const Listener* items = list->items.data();
    const size_t count = list->items.size();
    for (size_t i = 0; i < count; ++i)
      reinterpret_cast<typename Callback<A...>::Fn>(items[i].thunk_)(items[i], args...);
  }

  /// The arguments' text forms, each after a space: " Left (1.5, -2, 0)"; empty for none.
  template <class... A>
  static std::string ArgumentsText(const A&... args) {
    std::string text;
    ((text += " " + ToText(args)), ...);
    return text;
  }

 private:
  /// With the run trace on (`--trace`, test spies), every broadcast writes one line before its checks:
  /// "12.350 msg GameMainJoinNewLevel 3" (game time, member name, arguments).
  static void trace(MessageEventType id, const std::string& arguments);
};

}  // namespace Velmora::Messages
