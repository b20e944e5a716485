// The analytics reports: events to the analytics service, named events, advert shows and clicks,
// registration and login and time spent to the attribution service.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace Velmora {

class DataManager;
class ServiceStart;

/// Fire and forget: nothing waits for an answer. Everything goes out only while the services run
/// (ServiceStart::Running), except analytics events of a first start before the privacy answer, which
/// are kept (below).
class Reports {
 public:
  Reports(const ServiceStart& services, DataManager* const& store) : services_(services), store_(store) {}

  /// Before the privacy panel of a first start is answered, the event is kept in memory (with its time)
  /// and sent on agreement, in order; a decline drops what was kept. Nothing leaves the device before.
  void talkingDataOnEvent(const std::string& actionID, const platform::AnalyticsMap& dic);
  /// The events kept before the agreement, after the services' start, as they would have gone out on a
  /// start where the answer was stored.
  void SendHeldEvents();
  void trackingIOOnEvent(const std::string& eventName);
  void trackingIoSetTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess);
  void trackingIoSetTrackAdClick(const std::string& adPlatform, const std::string& adId);
  /// At the services' start: an install not registered yet registers (whatever its level: the
  /// services start only once the player agrees, which may be levels after "new player" ended); a
  /// player no longer new logs in.
  void RegisterOrLogin();
  void lineBackRegisterByTackingIO();
  void lineBackLoginByTackingIO();
  void SetTimeLine(int64_t timeLine);
  void setTrackAppDuration(int64_t druation);
  /// 7 → "0007", 42 → "0042", 1234 → "1234".
  static std::string levelToString0000(int level);

 private:
  /// An analytics event going out now; `unixMillis` set for one that was kept until the agreement.
  void sendAnalyticsEvent(const std::string& actionID, const platform::AnalyticsMap& dic,
                          std::optional<int64_t> unixMillis);

  const ServiceStart& services_;
  DataManager* const& store_;
  /// Analytics events of a first start before the privacy answer, oldest first.
  struct HeldEvent {
    std::string actionID;
    platform::AnalyticsMap dic;
    int64_t unixMillis = 0;
  };
  std::vector<HeldEvent> heldEvents_;
};

}  // namespace Velmora
