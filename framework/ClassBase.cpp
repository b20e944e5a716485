// A disposable base for plain classes.
#include "framework/ClassBase.h"

namespace Velmora {

void ClassBase::Dispose() { Dispose(true); }

void ClassBase::Close() { Dispose(true); }

void ClassBase::Dispose(bool /*disposing*/) {
  if (!disposedValue) disposedValue = true;
}

}  // namespace Velmora
