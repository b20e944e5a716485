// The message table: entries, copy-on-write listener lists and the error texts of the bus.
#include "framework/MessengerInternal.h"

#include <unordered_map>

#include "framework/Strings.h"

namespace Velmora::Messages {

// Keeps the listener lists in two places, an array for enum members and a side map for other ids,
// with null meaning no entry. Add and Remove first run their checks, then edit the list through
// writable, and Remove finally drops an emptied entry. Lists are reference counted: the table
// holds one reference and each running broadcast another, and whoever gives up the last one sends
// the list to the spare pool.
MessengerInternal::ListenerList* MessengerInternal::members_[kMessageEventTypeSlots] = {};

namespace {

using ListenerList = MessengerInternal::ListenerList;

// Never freed: the table lives until the process ends, and a component removing its listeners while
// statics are torn down must still find it.
std::unordered_map<int32_t, ListenerList*>& others() {
  static auto* map = new std::unordered_map<int32_t, ListenerList*>();
  return *map;
}

// Emptied lists kept for reuse, so that a level's listeners coming and going on every load do not
// allocate each time.
std::vector<ListenerList*>& spares() {
  static auto* pool = new std::vector<ListenerList*>();
  return *pool;
}

ListenerList* newList() {
  auto& pool = spares();
  if (pool.empty()) return new ListenerList();
  ListenerList* list = pool.back();
  pool.pop_back();
  // Pooled lists arrive with refs at 0 and their items cleared; the 1 is the table's own
  // reference.
  list->refs = 1;
  return list;
}

std::string name(MessageEventType id) { return ToString(id); }

}  // namespace

// Uses find, not operator[], so that asking about an unknown id leaves no null entry behind;
// OnListenerRemoved dereferences what it finds in the map.
MessengerInternal::ListenerList* MessengerInternal::findOther(MessageEventType id) {
  auto& map = others();
  if (map.empty()) return nullptr;
  auto it = map.find(static_cast<int32_t>(id));
  return it == map.end() ? nullptr : it->second;
}

// For an id outside the enum this inserts a null entry when none exists, so callers either fill it
// at once or have checked that the entry is there.
MessengerInternal::ListenerList*& MessengerInternal::slot(MessageEventType id) {
  int index = MemberIndex(id);
  if (index >= 0) return members_[index];
  return others()[static_cast<int32_t>(id)];
}

MessengerInternal::ListenerList* MessengerInternal::writable(ListenerList*& entry) {
  if (entry->refs > 1) {
    // A broadcast is walking this list: it keeps the old one, the table takes a copy.
    ListenerList* copy = newList();
    copy->items = entry->items;
    // With one broadcast running, refs goes from 2 to 1 and the broadcast's Snapshot recycles the
    // old list when it ends. A second change during that broadcast finds the new list at refs 1
    // and edits it in place.
    --entry->refs;
    entry = copy;
  }
  return entry;
}

void MessengerInternal::release(ListenerList* list) {
  if (--list->refs == 0) recycle(list);
}

void MessengerInternal::recycle(ListenerList* list) {
  list->items.clear();
  auto& pool = spares();
  // At most 64 spares are kept; clearing a vector retains its capacity, so a reused list can often
  // take listeners without allocating.
  if (pool.size() < 64) pool.push_back(list);
  else delete list;
}

void MessengerInternal::OnListenerAdding(MessageEventType id, const Listener& listener) {
  ListenerList*& entry = slot(id);
  if (!entry) {
    entry = newList();
    return;
  }
  // An entry with no listeners accepts any signature; the first one appended then fixes it for the
  // rest.
  if (!entry->items.empty() && entry->items.front().signature() != listener.signature()) {
    throw std::runtime_error(
        CompositeFormat("尝试为事件{0}添加不同类型的委托，当前事件所对应的委托是{1},要添加的委托的类型为{2}",
                        {name(id), entry->items.front().SignatureName(true), listener.SignatureName(true)}));
  }
}

void MessengerInternal::OnListenerMoving(MessageEventType id, const Listener& listener) {
  ListenerList* entry = Find(id);
  if (!entry) {
    throw ListenerException(
        CompositeFormat("正在尝试删除类型{0}的侦听器，但MessageEventType中没有此事件类型。", {name(id)}));
  }
  // Has to come before the signature check, because front() on an empty vector is undefined.
  if (entry->items.empty()) {
    throw ListenerException(CompositeFormat("正在尝试删除事件类型为{0}的侦听器，但当前侦听器为空。", {name(id)}));
  }
  if (entry->items.front().signature() != listener.signature()) {
    throw ListenerException(CompositeFormat(
        "正在尝试删除的函数类型与监听事件类型{0}不一致。当前监听事件的类型为{1}，正在删除的函数的类型为{2}",
        {name(id), entry->items.front().SignatureName(false), listener.SignatureName(false)}));
  }
}

void MessengerInternal::OnListenerRemoved(MessageEventType id) {
  int index = MemberIndex(id);
  if (index >= 0) {
    ListenerList*& entry = members_[index];
    if (entry && entry->items.empty()) {
      release(entry);
      // The released list may already be in the pool, so the slot must not go on pointing at it.
      entry = nullptr;
    }
    return;
  }
  auto& map = others();
  auto it = map.find(static_cast<int32_t>(id));
  if (it != map.end() && it->second->items.empty()) {
    release(it->second);
    map.erase(it);
  }
}

void MessengerInternal::throwNoListener(MessageEventType id) {
  throw BroadcastException(CompositeFormat("正在广播消息{0}，但找不到监听函数。", {name(id)}));
}

MessengerInternal::BroadcastException MessengerInternal::CreateBroadcastSignatureException(MessageEventType id) {
  return BroadcastException(CompositeFormat("广播消息{0}，但监听函数的类型与广播消息类型不同。", {name(id)}));
}

void MessengerInternal::ThrowNoArgumentSignatureError(MessageEventType id) {
  throw std::runtime_error(CompositeFormat("广播事件错误：事件{0}对应委托具有不同的类型", {name(id)}));
}

void MessengerInternal::Add(MessageEventType id, const Listener& listener) {
  OnListenerAdding(id, listener);
  // The entry stays behind empty, so HasEntry is true and a broadcast to this id throws a
  // signature error even when no listener is required.
  if (listener.empty()) return;
  ListenerList*& entry = slot(id);
  writable(entry)->items.push_back(listener);
}

void MessengerInternal::Remove(MessageEventType id, const Listener& listener) {
  OnListenerMoving(id, listener);
  ListenerList*& entry = slot(id);
  auto& items = entry->items;
  // Searches from the back: with A, B, A registered, removing A drops index 2.
  for (size_t i = items.size(); i-- > 0;) {
    if (items[i] == listener) {
      // The index found in the shared list also fits the copy, which has the same order. After
      // this call `items` may still name the old list, so the erase goes through `own`.
      auto& own = writable(entry)->items;
      own.erase(own.begin() + ptrdiff_t(i));
      break;
    }
  }
  OnListenerRemoved(id);
}

}  // namespace Velmora::Messages
