// The attribution stand-in.
#include "sdk/LocalAttribution.h"

#include <nlohmann/json.hpp>

#include "engine/Trace.h"
#include "sdk/DeviceId.h"

namespace sdk {

namespace {
// Records attribution calls as lines in an EventLog and traces each of them. The kind tells the
// calls apart, the id holds the account, event or advert concerned, and further values go into the
// map. Device id requests and deletions are traced but leave no line. The device id is read
// through DeviceId from the data directory, so a component given the same directory sees the same
// id.
std::string attributionJson(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

// The order of the members matters here: log_ reads dataDir_, which must already be filled from
// the moved parameter.
LocalAttribution::LocalAttribution(std::string dataDir)
    : dataDir_(std::move(dataDir)), log_(dataDir_ + "/attribution.jsonl") {}

void LocalAttribution::Start(const std::string& /*appKey*/, const std::string& channelId) {
  // nlohmann-json reads a braced list of pairs that start with a string as an object, giving
  // {"channel":"..."} and not an array.
  log_.Append("start", "", attributionJson({{"channel", channelId}}));
  engine::Trace::Write("sdk", "attribution.Start channel=" + channelId);
}

std::string LocalAttribution::DeviceId() {
  std::string id = DeviceId::Get(dataDir_);
  engine::Trace::Write("sdk", "attribution.DeviceId " + id);
  return id;
}

void LocalAttribution::Register(const std::string& accountId) {
  log_.Append("register", accountId, "{}");
  engine::Trace::Write("sdk", "attribution.Register " + accountId);
}

void LocalAttribution::Login(const std::string& accountId) {
  log_.Append("login", accountId, "{}");
  engine::Trace::Write("sdk", "attribution.Login " + accountId);
}

void LocalAttribution::SetEvent(const std::string& eventName) {
  log_.Append("event", eventName, "{}");
  engine::Trace::Write("sdk", "attribution.SetEvent " + eventName);
}

void LocalAttribution::SetTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess) {
  // The advert id appears both as the line's id and inside the map; success is stored as a JSON
  // boolean.
  log_.Append("adshow", adId, attributionJson({{"adPlatform", adPlatform}, {"adId", adId}, {"success", playSuccess}}));
  engine::Trace::Write(
      "sdk", "attribution.SetTrackAdShow " + adPlatform + " " + adId + " " + (playSuccess ? "true" : "false"));
}

void LocalAttribution::SetTrackAdClick(const std::string& adPlatform, const std::string& adId) {
  log_.Append("adclick", adId, attributionJson({{"adPlatform", adPlatform}, {"adId", adId}}));
  engine::Trace::Write("sdk", "attribution.SetTrackAdClick " + adPlatform + " " + adId);
}

void LocalAttribution::SetTrackAppDuration(int64_t seconds) {
  log_.Append("duration", "", attributionJson({{"seconds", seconds}}));
  engine::Trace::Write("sdk", "attribution.SetTrackAppDuration " + std::to_string(seconds));
}

// Forgetting the id affects everything that uses this data directory, not only attribution.
void LocalAttribution::DeleteLocalData() {
  log_.Delete();
  DeviceId::Forget(dataDir_);
  engine::Trace::Write("sdk", "attribution.DeleteLocalData");
}

}  // namespace sdk
