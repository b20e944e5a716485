// The attribution stand-in: every call appended to attribution.jsonl in the data directory and traced.
#pragma once
#include <string>

#include "platform/attribution.h"
#include "sdk/EventLog.h"

namespace sdk {

/// Lines: "start" (map {"channel"}), "register" and "login" (id = account), "event" (id = name),
/// "adshow" (map {"adPlatform","adId","success"}), "adclick" (map {"adPlatform","adId"}),
/// "duration" (map {"seconds"}). The application key is checked by the game, never written.
class LocalAttribution final : public platform::Attribution {
 public:
  /// `dataDir` holds attribution.jsonl and the device id.
  explicit LocalAttribution(std::string dataDir);

  void Start(const std::string& appKey, const std::string& channelId) override;
  std::string DeviceId() override;
  /// Deletes the event log and the device id.
  void DeleteLocalData() override;
  void Register(const std::string& accountId) override;
  void Login(const std::string& accountId) override;
  void SetEvent(const std::string& eventName) override;
  void SetTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess) override;
  void SetTrackAdClick(const std::string& adPlatform, const std::string& adId) override;
  void SetTrackAppDuration(int64_t seconds) override;

  const std::string& logPath() const { return log_.path(); }

 private:
  std::string dataDir_;
  EventLog log_;
};

}  // namespace sdk
