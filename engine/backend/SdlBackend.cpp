// The windowed backend (window, renderer, input, mixer).
#include "engine/backend/SdlBackend.h"

namespace engine {

std::unique_ptr<SdlBackend> CreateSdlBackend(const SdlBackendOptions& /*options*/, std::string* error) {
  if (error) *error = "the window backend is not built yet";
  return nullptr;
}

}  // namespace engine
