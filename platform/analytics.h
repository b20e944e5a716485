// The game's boundary to the analytics service: custom events with a small map, an account, a device id.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace platform {

/// A map value: a text or a whole number; how the service stores either is its own business.
using AnalyticsValue = std::variant<std::string, int64_t>;
using AnalyticsMap = std::map<std::string, AnalyticsValue>;

/// The analytics SDK. Main thread only; every call returns at once and nothing is answered: the SDK
/// queues and sends on its own. Nothing here throws.
class Analytics {
 public:
  virtual ~Analytics() = default;
  /// `appId` is a deployment secret: implementations never log it. `channelId` is the app's version text.
  virtual void Start(const std::string& appId, const std::string& channelId) = 0;
  /// A stable id of this install, made by the SDK on first use and kept across runs.
  virtual std::string DeviceId() = 0;
  /// The player withdrew consent: stop reporting and delete what the SDK keeps on the device (queued
  /// events, its device id). The default keeps nothing, so deletes nothing.
  virtual void DeleteLocalData() {}
  virtual void SetAccount(const std::string& accountId) = 0;
  virtual void OnEvent(const std::string& eventId, const AnalyticsMap& map) = 0;
  /// An event that happened at `unixMillis` (the engine clock's Unix time in milliseconds) and is sent
  /// only now: the game keeps a first start's events until the player has answered the privacy panel.
  /// A binding whose SDK takes no time sends it as of now (the default).
  virtual void OnEventAt(const std::string& eventId, const AnalyticsMap& map, int64_t /*unixMillis*/) {
    OnEvent(eventId, map);
  }
};

/// Used while no binding is installed: drops every event.
class NullAnalytics final : public Analytics {
 public:
  void Start(const std::string&, const std::string&) override {}
  std::string DeviceId() override { return ""; }
  void SetAccount(const std::string&) override {}
  void OnEvent(const std::string&, const AnalyticsMap&) override {}
};

namespace detail {
inline std::shared_ptr<Analytics>& analyticsSlot() {
  static std::shared_ptr<Analytics> slot;
  return slot;
}
}  // namespace detail

/// Installs the SDK binding (the app before the game scene loads; tests a stand-in or a fake).
/// nullptr goes back to the null service. Main thread only.
inline void InstallAnalytics(std::shared_ptr<Analytics> service) { detail::analyticsSlot() = std::move(service); }

/// The installed service, or a NullAnalytics when none is. Main thread only.
inline Analytics& AnalyticsService() {
  auto& slot = detail::analyticsSlot();
  if (!slot) slot = std::make_shared<NullAnalytics>();
  return *slot;
}

}  // namespace platform
