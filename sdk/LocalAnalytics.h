// The analytics stand-in: every call appended to analytics.jsonl in the data directory and traced.
#pragma once
#include <memory>
#include <string>

#include "platform/analytics.h"
#include "sdk/EventLog.h"

namespace sdk {

/// Lines: "start" (map {"channel"}), "account" (id = account), "event" (id = event id, map = the
/// event's map, numbers as JSON numbers). The application id is checked by the game, never written.
class LocalAnalytics final : public platform::Analytics {
 public:
  /// `dataDir` holds analytics.jsonl and the device id.
  explicit LocalAnalytics(std::string dataDir);

  void Start(const std::string& appId, const std::string& channelId) override;
  std::string DeviceId() override;
  /// Deletes the event log and the device id.
  void DeleteLocalData() override;
  void SetAccount(const std::string& accountId) override;
  void OnEvent(const std::string& eventId, const platform::AnalyticsMap& map) override;
  /// Written with the event's own time.
  void OnEventAt(const std::string& eventId, const platform::AnalyticsMap& map, int64_t unixMillis) override;

  const std::string& logPath() const { return log_.path(); }
  /// The map as compact JSON, keys in order ({"0001":"enter"}, {"linetime":12}).
  static std::string MapJson(const platform::AnalyticsMap& map);

 private:
  std::string dataDir_;
  EventLog log_;
};

}  // namespace sdk
