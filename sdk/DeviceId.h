// The install's device id: 32 random hexadecimal characters made once and kept in the data directory.
#pragma once
#include <string>

namespace sdk {

/// Both service stand-ins read the same id, as SDKs on one phone derive theirs from the same device.
class DeviceId {
 public:
  /// The id kept in `dataDir` + "/device_id"; made and written (atomically, by rename) when the file
  /// is missing or does not hold a well-formed id. Thread-safe.
  static std::string Get(const std::string& dataDir);
  /// Deletes the kept id (a withdrawn consent); the next Get makes a new one. Thread-safe.
  static void Forget(const std::string& dataDir);
  /// True for 32 lowercase hexadecimal characters.
  static bool IsWellFormed(const std::string& id);
};

}  // namespace sdk
