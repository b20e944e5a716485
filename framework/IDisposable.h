// An object that releases what it holds when told, before it is dropped.
#pragma once

namespace Velmora {

class IDisposable {
 public:
  virtual ~IDisposable() = default;
  /// Releases the object's resources; calling it again does nothing.
  virtual void Dispose() = 0;
};

}  // namespace Velmora
