// The game's boundary to the attribution service: registration, login, named events, advert reports, time spent.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace platform {

/// The attribution SDK. Main thread only; every call returns at once and nothing is answered.
/// Nothing here throws.
class Attribution {
 public:
  virtual ~Attribution() = default;
  /// `appKey` is a deployment secret: implementations never log it. `channelId` is the app's version text.
  virtual void Start(const std::string& appKey, const std::string& channelId) = 0;
  /// A stable id of this install, made by the SDK on first use and kept across runs.
  virtual std::string DeviceId() = 0;
  /// The player withdrew consent: stop reporting and delete what the SDK keeps on the device (queued
  /// events, its device id). The default keeps nothing, so deletes nothing.
  virtual void DeleteLocalData() {}
  virtual void Register(const std::string& accountId) = 0;
  virtual void Login(const std::string& accountId) = 0;
  virtual void SetEvent(const std::string& eventName) = 0;
  /// `adPlatform`: the mediation network's id as decimal text; `adId`: the ad source id.
  virtual void SetTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess) = 0;
  virtual void SetTrackAdClick(const std::string& adPlatform, const std::string& adId) = 0;
  /// Seconds spent in the app since it last came to the front.
  virtual void SetTrackAppDuration(int64_t seconds) = 0;
};

/// Used while no binding is installed: drops every report.
class NullAttribution final : public Attribution {
 public:
  void Start(const std::string&, const std::string&) override {}
  std::string DeviceId() override { return ""; }
  void Register(const std::string&) override {}
  void Login(const std::string&) override {}
  void SetEvent(const std::string&) override {}
  void SetTrackAdShow(const std::string&, const std::string&, bool) override {}
  void SetTrackAdClick(const std::string&, const std::string&) override {}
  void SetTrackAppDuration(int64_t) override {}
};

namespace detail {
inline std::shared_ptr<Attribution>& attributionSlot() {
  static std::shared_ptr<Attribution> slot;
  return slot;
}
}  // namespace detail

/// Installs the SDK binding (the app before the game scene loads; tests a stand-in or a fake).
/// nullptr goes back to the null service. Main thread only.
inline void InstallAttribution(std::shared_ptr<Attribution> service) { detail::attributionSlot() = std::move(service); }

/// The installed service, or a NullAttribution when none is. Main thread only.
inline Attribution& AttributionService() {
  auto& slot = detail::attributionSlot();
  if (!slot) slot = std::make_shared<NullAttribution>();
  return *slot;
}

}  // namespace platform
