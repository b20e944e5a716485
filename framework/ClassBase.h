// A disposable base for plain classes: remembers that it was disposed.
#pragma once
#include "framework/IDisposable.h"

namespace Velmora {

class ClassBase : public IDisposable {
 public:
  /// Dispose(true).
  void Dispose() override;
  /// Dispose(true).
  virtual void Close();
  /// Marks the object disposed the first time; a derived class releases its own state here and calls
  /// this base.
  virtual void Dispose(bool disposing);
  bool IsDisposed() const { return disposedValue; }

 protected:
  ClassBase() = default;
  bool disposedValue = false;
};

}  // namespace Velmora
