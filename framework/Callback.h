// Message handlers: a handler operation bound to its receiver, typed by its argument list.
#pragma once
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "framework/Strings.h"

namespace Velmora::Messages {

class MsgCenter;

/// The type-erased part of every `Callback`: what the message table stores. Two listeners are equal when
/// they have the same receiver and the same handler operation, so a listener built afresh from the same
/// pair removes the one added earlier.
class Listener {
 public:
  /// An empty listener has no handler (a default-constructed Callback, or one made from nullptr).
  bool empty() const { return thunk_ == nullptr; }
  /// Exact argument list: `typeid(Callback<Args...>)`.
  const std::type_info& signature() const { return *signature_; }
  /// "Velmora::Messages::Callback<int>", or "Callback<int>" unqualified.
  std::string SignatureName(bool qualified = true) const { return describe_(qualified); }
  const void* receiver() const { return receiver_; }

  friend bool operator==(const Listener& a, const Listener& b) {
    return a.thunk_ == b.thunk_ && a.receiver_ == b.receiver_ &&
           (!a.storageIsIdentity_ || std::memcmp(a.storage_, b.storage_, kStorage) == 0);
  }

 protected:
  /// Room for a member function pointer, a function pointer or a small capture-free-of-ownership lambda.
  static constexpr size_t kStorage = 3 * sizeof(void*);
  using Erased = void (*)();
  using Describe = std::string (*)(bool);

  Listener(const std::type_info& signature, Describe describe) : signature_(&signature), describe_(describe) {}
  static const unsigned char* storageOf(const Listener& l) { return l.storage_; }

  Erased thunk_ = nullptr;
  const void* receiver_ = nullptr;
  alignas(void*) unsigned char storage_[kStorage] = {};
  /// For member and free functions the stored pointer is part of the identity; for a bound lambda its
  /// type (through the thunk) is.
  bool storageIsIdentity_ = false;
  const std::type_info* signature_;
  Describe describe_;

 private:
  friend class MsgCenter;
};

/// A handler taking the arguments A... (none to six) and returning nothing. Made from a receiver and one
/// of its member functions, from a free function, or from a receiver and a small lambda:
///   Callback<>(this, &LevelControl::OnMsgStepComplete)
///   Callback<int>(this, &ADManager::OnMsgJoinNewLevel)
///   Callback<>::Bind(this, [this] { ++steps; })   // equal to any other Bind of this lambda and receiver
/// The receiver must outlive its subscription: remove the listener before the receiver is freed (scene
/// components keep a Subscriptions member, which does it as they are freed at the end of a frame, never
/// inside a broadcast).
template <class... A>
class Callback : public Listener {
  static_assert(sizeof...(A) <= 6, "a message carries at most six arguments");

 public:
  /// The thunk every listener of this signature is called through.
  using Fn = void (*)(const Listener&, A...);

  Callback() : Listener(typeid(Callback), &describe) {}

  template <class R, class C>
  requires std::is_base_of_v<C, R> Callback(R* receiver, void (C::*handler)(A...)) : Callback() {
    if (receiver && handler) bindMember<C>(static_cast<C*>(receiver), handler);
  }
  template <class R, class C>
  requires std::is_base_of_v<C, R> Callback(const R* receiver, void (C::*handler)(A...) const) : Callback() {
    if (receiver && handler) bindMember<const C>(static_cast<const C*>(receiver), handler);
  }
  Callback(void (*function)(A...)) : Callback() {
    if (!function) return;
    thunk_ = reinterpret_cast<Erased>(&functionThunk);
    std::memcpy(storage_, &function, sizeof function);
    storageIsIdentity_ = true;
  }

  /// A lambda bound to `receiver`. Its identity is the receiver and the lambda's own type, so two Binds
  /// of the same lambda expression for the same receiver are equal. The lambda must be trivially
  /// copyable (capture pointers and values, not owning objects) and small (three pointers).
  template <class F>
  static Callback Bind(const void* receiver, F lambda) {
    static_assert(std::is_invocable_r_v<void, const F&, A...>, "the lambda must take the message's arguments");
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "capture only pointers and plain values");
    static_assert(sizeof(F) <= kStorage && alignof(F) <= alignof(void*), "capture at most three pointers");
    Callback c;
    c.receiver_ = receiver;
    c.thunk_ = reinterpret_cast<Erased>(&lambdaThunk<F>);
    ::new (static_cast<void*>(c.storage_)) F(std::move(lambda));
    return c;
  }

  /// Calls the handler directly; an empty callback does nothing.
  void operator()(A... args) const {
    if (thunk_) reinterpret_cast<Fn>(thunk_)(*this, std::forward<A>(args)...);
  }

 private:
  template <class C, class M>
  void bindMember(C* receiver, M handler) {
    static_assert(sizeof(M) <= kStorage);
    receiver_ = receiver;
    thunk_ = reinterpret_cast<Erased>(&memberThunk<C, M>);
    std::memcpy(storage_, &handler, sizeof handler);
    storageIsIdentity_ = true;
  }
  template <class C, class M>
  static void memberThunk(const Listener& l, A... args) {
    M handler;
    std::memcpy(&handler, storageOf(l), sizeof handler);
    C* receiver = static_cast<C*>(const_cast<void*>(l.receiver()));
    (receiver->*handler)(std::forward<A>(args)...);
  }
  static void functionThunk(const Listener& l, A... args) {
    void (*function)(A...);
    std::memcpy(&function, storageOf(l), sizeof function);
    function(std::forward<A>(args)...);
  }
  template <class F>
  static void lambdaThunk(const Listener& l, A... args) {
    (*std::launder(reinterpret_cast<const F*>(storageOf(l))))(std::forward<A>(args)...);
  }
  static std::string describe(bool qualified) {
    std::string name = qualified ? "Velmora::Messages::Callback" : "Callback";
    if constexpr (sizeof...(A) > 0) {
      std::string args;
      ((args += (args.empty() ? "" : ", ") + TypeName<A>(qualified)), ...);
      name += "<" + args + ">";
    }
    return name;
  }
};

}  // namespace Velmora::Messages
