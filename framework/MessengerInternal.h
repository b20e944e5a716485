// The one message table and the checks every add, remove and broadcast goes through.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/Callback.h"
#include "framework/MessageEventType.h"
#include "framework/MessengerMode.h"

namespace Velmora::Messages {

/// Owns the table from event id to listener list, shared by every argument count. Created empty on first
/// use and never cleared: components remove their own listeners when they are destroyed. Main thread
/// only; there is no lock. The game calls MsgCenter, not this class.
class MessengerInternal {
 public:
  /// Misuse of RemoveListener.
  struct ListenerException : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  /// A broadcast nobody can take: no listener where one is required, or a different signature.
  struct BroadcastException : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  /// Mode of a Broadcast called without one; read at the time of each call.
  static inline MessengerMode DEFAULT_MODE = MessengerMode::DONT_REQUIRE_LISTENER;

  /// One id's listeners, in the order they were added; all share the signature of the first. A broadcast
  /// holds a reference while it calls them, and a change made meanwhile goes to a fresh copy, so the
  /// broadcast in progress keeps the list it started with.
  struct ListenerList {
    std::vector<Listener> items;
    int refs = 1;
  };

  /// Creates an empty entry for `id` if there is none; throws std::runtime_error when the entry's
  /// listeners have another signature than `listener`.
  static void OnListenerAdding(MessageEventType id, const Listener& listener);
  /// Throws ListenerException for an id without entry, an empty entry, or another signature.
  static void OnListenerMoving(MessageEventType id, const Listener& listener);
  /// Deletes the id's entry once its list is empty.
  static void OnListenerRemoved(MessageEventType id);
  /// In REQUIRE_LISTENER mode, throws BroadcastException for an id without entry.
  static void OnBroadcasting(MessageEventType id, MessengerMode mode) {
    if (mode == MessengerMode::REQUIRE_LISTENER && !Find(id)) throwNoListener(id);
  }
  /// The error of a broadcast with arguments whose signature is not the listeners' (returned, not thrown).
  static BroadcastException CreateBroadcastSignatureException(MessageEventType id);
  /// The error of a broadcast without arguments to an id whose listeners take some, or to an empty entry.
  [[noreturn]] static void ThrowNoArgumentSignatureError(MessageEventType id);

  /// The whole add: checks, then appends (an empty handler only creates the entry).
  static void Add(MessageEventType id, const Listener& listener);
  /// The whole remove: checks, then drops the last listener equal to `listener` (none: no change), then
  /// deletes an emptied entry.
  static void Remove(MessageEventType id, const Listener& listener);

  /// The id's entry, or nullptr when it has none.
  static ListenerList* Find(MessageEventType id) {
    int index = MemberIndex(id);
    return index >= 0 ? members_[index] : findOther(id);
  }
  static bool HasEntry(MessageEventType id) { return Find(id) != nullptr; }
  /// Listeners of the id's entry (0 without entry).
  static size_t ListenerCount(MessageEventType id) {
    const ListenerList* list = Find(id);
    return list ? list->items.size() : 0;
  }

  /// Keeps a list alive while a broadcast calls it.
  class Snapshot {
   public:
    explicit Snapshot(ListenerList* list) : list_(list) { ++list_->refs; }
    ~Snapshot() {
      if (--list_->refs == 0) recycle(list_);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

   private:
    ListenerList* list_;
  };

 private:
  [[noreturn]] static void throwNoListener(MessageEventType id);
  static ListenerList* findOther(MessageEventType id);
  static ListenerList*& slot(MessageEventType id);
  static ListenerList* writable(ListenerList*& entry);
  static void release(ListenerList* list);
  /// Keeps an emptied, unreferenced list for reuse (or frees it).
  static void recycle(ListenerList* list);

  // Catalogue members live in a flat array; any other value (a cast number) in a side map.
  static ListenerList* members_[kMessageEventTypeSlots];
};

}  // namespace Velmora::Messages
