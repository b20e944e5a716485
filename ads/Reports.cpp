// Sending the analytics reports.
#include "ads/Reports.h"

#include <chrono>

#include "ads/ServiceStart.h"
#include "data/DataManager.h"
#include "framework/Log.h"
#include "platform/attribution.h"
#include "platform/engine.h"

namespace Velmora {

namespace {

// A player who never answers the panel keeps a few events, not a growing list.
constexpr size_t kHeldEventsBound = 32;

// Tries text first; anything else must be an int64_t, since std::get throws
// std::bad_variant_access for a different alternative.
std::string analyticsValueText(const platform::AnalyticsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::to_string(std::get<int64_t>(v));
}

}  // namespace

// Takes one of three routes: send now while the services run, hold while the first answer is still
// awaited, otherwise drop. The null check on the store matters only for the last two, because
// sending dereferences it.
void Reports::talkingDataOnEvent(const std::string& actionID, const platform::AnalyticsMap& dic) {
  if (services_.Running()) {
    sendAnalyticsEvent(actionID, dic, std::nullopt);
    return;
  }
  // "GameStart" and the first level's "enter" come before anybody can answer the panel of a first start.
  if (!services_.Ready() || !store_ || store_->IsPrivacyConsentAsked()) {
    // Whatever was kept earlier goes too, so a decline leaves nothing for SendHeldEvents to send.
    heldEvents_.clear();
    return;
  }
  // A full list refuses the newcomer and keeps the oldest: with 32 held, the 33rd event is lost
  // and the first start's opening events stay.
  if (heldEvents_.size() >= kHeldEventsBound) return;
  // The time is taken when the event happens, as it may be sent much later.
  const auto now = engine::Clock::Now().time_since_epoch();
  heldEvents_.push_back({actionID, dic, std::chrono::duration_cast<std::chrono::milliseconds>(now).count()});
}

// Sends without asking Running() again, so the services must be up and the store set before the
// call. The list is swapped out first, which leaves the member empty and the loop unaffected by an
// event held meanwhile.
void Reports::SendHeldEvents() {
  std::vector<HeldEvent> held;
  held.swap(heldEvents_);
  for (const HeldEvent& e : held) sendAnalyticsEvent(e.actionID, e.dic, e.unixMillis);
}

void Reports::sendAnalyticsEvent(const std::string& actionID, const platform::AnalyticsMap& dic,
                                 std::optional<int64_t> unixMillis) {
  store_->AddLog(actionID);
  if (store_->isDebug) {
    Log::D("Once TalkingData Event info out : ", Log::Black);
    for (const auto& [key, value] : dic) Log::D(actionID + "=> " + key + ":" + analyticsValueText(value));
  }
  // A held event carries its own time; a live one is sent without any.
  if (unixMillis) platform::AnalyticsService().OnEventAt(actionID, dic, *unixMillis);
  else platform::AnalyticsService().OnEvent(actionID, dic);
}

// Unlike analytics events, one that comes before the services run is dropped, not held.
void Reports::trackingIOOnEvent(const std::string& eventName) {
  if (!services_.Running()) return;
  platform::AttributionService().SetEvent(eventName);
  store_->AddLog("热云自定义事件");
}

void Reports::trackingIoSetTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess) {
  if (!services_.Running()) return;
  platform::AttributionService().SetTrackAdShow(adPlatform, adId, playSuccess);
  store_->AddLog("视频播放统计：" + adPlatform + " " + adId + " " + (playSuccess ? "True" : "False"));
}

void Reports::trackingIoSetTrackAdClick(const std::string& adPlatform, const std::string& adId) {
  if (!services_.Running()) return;
  platform::AttributionService().SetTrackAdClick(adPlatform, adId);
  store_->AddLog("热云视频点击：" + adPlatform + " " + adId);
}

// Registering logs in as well, so the first branch needs no separate login. A registered player
// who is still new gets neither call.
void Reports::RegisterOrLogin() {
  if (!store_->playerData.registerTackingIO) lineBackRegisterByTackingIO();
  else if (!store_->isNewPlayer) lineBackLoginByTackingIO();
}

void Reports::lineBackRegisterByTackingIO() {
  if (!services_.Running() || store_->playerData.registerTackingIO) return;
  platform::Attribution& attribution = platform::AttributionService();
  attribution.Register(attribution.DeviceId());
  // Saved as soon as the call returns: the registration goes out once per install.
  store_->SetRegisterTackingIO();
  lineBackLoginByTackingIO();
  store_->AddLog("热云注册");
}

void Reports::lineBackLoginByTackingIO() {
  if (!services_.Running()) return;
  platform::Attribution& attribution = platform::AttributionService();
  attribution.Login(attribution.DeviceId());
  store_->AddLog("热云登录");
}

// One value goes to both services: 90 becomes "linetime" 90 in the "level" event and an app
// duration of 90. Checking Running() first means that a time is never held for the agreement.
void Reports::SetTimeLine(int64_t timeLine) {
  if (!services_.Running()) return;
  store_->AddLog("time: " + std::to_string(timeLine));
  talkingDataOnEvent("level", {{"linetime", timeLine}});
  setTrackAppDuration(timeLine);
}

void Reports::setTrackAppDuration(int64_t druation) {
  if (services_.Running()) platform::AttributionService().SetTrackAppDuration(druation);
}

// Pads to four characters for levels from 0 up; a longer number is kept whole, so 12345 stays
// "12345".
std::string Reports::levelToString0000(int level) {
  if (level < 10) return "000" + std::to_string(level);
  if (level < 100) return "00" + std::to_string(level);
  if (level < 1000) return "0" + std::to_string(level);
  return std::to_string(level);
}

}  // namespace Velmora
