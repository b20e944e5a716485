// Base of everything in a scene that can be destroyed, and the checked handle `Ref<T>` to it.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

/// Shared by an object and every handle to it; cleared when the object is destroyed.
struct Liveness {
  class Object* target = nullptr;
};

class Object {
 public:
  Object() : life_(std::make_shared<Liveness>(Liveness{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->target = nullptr; }

  const std::shared_ptr<Liveness>& liveness() const { return life_; }
  /// True from Destroy() until the object is gone at the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

 protected:
  friend class World;
  bool destroyPending_ = false;

 private:
  std::shared_ptr<Liveness> life_;
};

/// What dereferencing an empty Ref throws (instead of touching nothing): handled like any hook error,
/// whose line then names the component, the object and the field that holds the reference.
class EmptyReference : public std::logic_error {
 public:
  explicit EmptyReference(const void* ref) : std::logic_error("an empty reference was used"), ref_(ref) {}
  /// The address of the Ref that was empty.
  const void* ref() const { return ref_; }

 private:
  const void* ref_;
};

/// A checked reference: reads as empty (false, nullptr) once its target has been destroyed, so a
/// component can ask "is it set?" the way the game expects and never touches a dead object. `->` and
/// `*` on an empty one throw EmptyReference.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    reset(o.get());
  }

  T* get() const {
    if (!life_ || !life_->target) return nullptr;
    return ptr_;
  }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  void reset(T* p = nullptr) {
    ptr_ = p;
    life_ = p ? static_cast<const Object*>(p)->liveness() : nullptr;
  }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  // T*, not const T*: an exact match, so the built-in pointer comparison through operator T*() does not
  // tie with it (clang reports that as ambiguous in C++20).
  bool operator==(T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* checked() const {
    T* p = get();
    if (!p) [[unlikely]]
      throw EmptyReference(this);
    return p;
  }
  T* ptr_ = nullptr;
  std::shared_ptr<Liveness> life_;
};

}  // namespace engine
