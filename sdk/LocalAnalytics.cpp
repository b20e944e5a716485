// The analytics stand-in.
#include "sdk/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include "engine/Trace.h"
#include "sdk/DeviceId.h"

namespace sdk {

namespace {
// Invalid UTF-8 in a string becomes the replacement character instead of making dump throw, so an
// odd value in an event's map cannot stop the caller. The indent of -1 keeps the JSON on one line.
std::string analyticsJson(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

// dataDir_ is declared before log_, so it is already filled when the log path is built from it;
// the parameter has been moved from by then.
LocalAnalytics::LocalAnalytics(std::string dataDir)
    : dataDir_(std::move(dataDir)), log_(dataDir_ + "/analytics.jsonl") {}

std::string LocalAnalytics::MapJson(const platform::AnalyticsMap& map) {
  // Starting from an object makes an empty map come out as {} and not null.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : map) {
    if (const auto* s = std::get_if<std::string>(&value)) j[key] = *s;
    else j[key] = std::get<int64_t>(value);
  }
  return analyticsJson(j);
}

void LocalAnalytics::Start(const std::string& /*appId*/, const std::string& channelId) {
  nlohmann::ordered_json map = {{"channel", channelId}};
  log_.Append("start", "", analyticsJson(map));
  engine::Trace::Write("sdk", "analytics.Start channel=" + channelId);
}

std::string LocalAnalytics::DeviceId() {
  // The id is asked for on each call and not kept in a member, so this object holds no copy of it
  // after DeleteLocalData.
  std::string id = DeviceId::Get(dataDir_);
  engine::Trace::Write("sdk", "analytics.DeviceId " + id);
  return id;
}

void LocalAnalytics::SetAccount(const std::string& accountId) {
  log_.Append("account", accountId, "{}");
  engine::Trace::Write("sdk", "analytics.SetAccount " + accountId);
}

void LocalAnalytics::OnEvent(const std::string& eventId, const platform::AnalyticsMap& map) {
  // Built once, so the log and the trace show the same text.
  const std::string mapJson = MapJson(map);
  log_.Append("event", eventId, mapJson);
  engine::Trace::Write("sdk", "analytics.OnEvent " + eventId + " " + mapJson);
}

void LocalAnalytics::OnEventAt(const std::string& eventId, const platform::AnalyticsMap& map, int64_t unixMillis) {
  const std::string mapJson = MapJson(map);
  log_.Append("event", eventId, mapJson, unixMillis);
  engine::Trace::Write("sdk", "analytics.OnEvent " + eventId + " " + mapJson + " at " + std::to_string(unixMillis));
}

void LocalAnalytics::DeleteLocalData() {
  log_.Delete();
  DeviceId::Forget(dataDir_);
  engine::Trace::Write("sdk", "analytics.DeleteLocalData");
}

}  // namespace sdk
