// Base of the plain-object singletons: one lazily made instance per class, created under its own lock.
#pragma once
#include <mutex>

#include "framework/IDisposable.h"
#include "framework/ISingleton.h"
#include "framework/SingletonCreator.h"

namespace Velmora {

/// T is the deriving class itself; it hides its parameterless constructor and befriends
/// SingletonCreator. The instance exists from the first read of Instance() until Close() (or
/// DisposeInstance()); the next read then makes a fresh one. A closed instance is forgotten, not freed:
/// pointers to it stay valid and say IsDisposed().
template <class T>
class Singleton : public ISingleton, public IDisposable {
 public:
  /// Creates the instance on first read, under the class's own lock, so two threads reading at once get
  /// the same instance. Lets a creation error through and stays empty then. Do not read it from T's
  /// constructor or OnSingletonInit (the instance is not stored yet: a second one would be made).
  static T* Instance() {
    std::lock_guard lock(mLock);
    if (!mInstance) mInstance = SingletonCreator::CreateSingleton<T>();
    return mInstance;
  }

  /// Dispose(true); there is no finalizer to suppress.
  void Dispose() override { Dispose(true); }
  virtual void DisposeInstance() { Close(); }
  virtual void InitAddLisnter() = 0;
  virtual void RemoveAllLisnter() = 0;
  /// Releases what the instance holds; called once, by the first Dispose.
  virtual void release() = 0;
  virtual void Close() { Dispose(); }
  void OnSingletonInit() override { InitAddLisnter(); }

  bool IsDisposed() const { return isDisposed; }

 protected:
  Singleton() = default;
  /// The finalizer's part that can run in a destructor: an instance freed by its owner is forgotten.
  ~Singleton() override {
    if (mInstance && static_cast<Singleton*>(mInstance) == this) mInstance = nullptr;
  }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  /// Nothing once disposed; with `disposing`, release() and the instance is forgotten; then
  /// RemoveAllLisnter() and the instance counts as disposed.
  void Dispose(bool disposing) {
    if (isDisposed) return;
    if (disposing) {
      release();
      // Only this instance is forgotten: one made by hand (not through Instance) leaves the stored one.
      if (mInstance && static_cast<Singleton*>(mInstance) == this) mInstance = nullptr;
    }
    RemoveAllLisnter();
    isDisposed = true;
  }

  bool isDisposed = false;
  static inline T* mInstance = nullptr;
  /// Recursive like the original's monitor: a thread already holding it may read Instance again.
  static inline std::recursive_mutex mLock;
};

}  // namespace Velmora
