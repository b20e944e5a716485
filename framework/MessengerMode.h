// Whether a broadcast insists on someone listening.
#pragma once
#include <cstdint>

namespace Velmora::Messages {

enum class MessengerMode : uint8_t { DONT_REQUIRE_LISTENER = 0, REQUIRE_LISTENER = 1 };

}  // namespace Velmora::Messages
