// Starting the outside services.
#include "ads/ServiceStart.h"

#include "ads/BannerTopOn.h"
#include "ads/InterstitialTopOn.h"
#include "ads/VideoTopOn.h"
#include "data/DataManager.h"
#include "framework/Log.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/engine.h"

namespace Velmora {

namespace {

// StartAnalytics asks for these in array order; its loop takes its length from the array, so a new
// entry needs no other change.
const char* const kAndroidPermissions[] = {
    "android.permission.INTERNET",
    "android.permission.ACCESS_NETWORK_STATE",
    "android.permission.ACCESS_WIFI_STATE",
    "android.permission.READ_PHONE_STATE",
    "android.permission.WRITE_EXTERNAL_STORAGE",
    "android.permission.READ_EXTERNAL_STORAGE",
};

}  // namespace

bool ServiceStart::LoadSettings() {
  try {
    // Load throws before the assignment, so a failed read leaves settings_ as it was and only
    // ready_ drops to false.
    settings_ = ServiceSettings::Load();
  } catch (const ServiceSettingsError& e) {
    // Without well-formed ids no service may be started; the game plays on without adverts.
    Log::E(std::string("广告与统计服务未启动: ") + e.what());
    ready_ = false;
    return false;
  }
  ready_ = true;
  // The banner id stands for all five: they are filled together, so once it is set, a later load
  // renews settings_ but leaves these class-wide ids alone.
  if (BannerTopOn::mPlacementId_native_all.empty()) {
    BannerTopOn::mPlacementId_native_all = settings_.bannerPlacementId;
    InterstitialTopOn::mPlacementId_interstitial_all = settings_.interstitialPlacementId;
    InterstitialTopOn::showingScenario = settings_.interstitialScenarioId;
    VideoTopOn::mPlacementId_rewardvideo_all = settings_.rewardedVideoPlacementId;
    VideoTopOn::showingScenario = settings_.rewardedVideoScenarioId;
  }
  return true;
}

// started_ is tested first, so the store is not touched before the start-up steps have run.
bool ServiceStart::Running() const { return started_ && store_->HasPrivacyConsent(); }

// The store pointer is null until the manager sets it, hence the test before consent is read.
bool ServiceStart::MayStart() const { return ready_ && store_ && store_->HasPrivacyConsent(); }

void ServiceStart::StartAnalytics() {
  for (const char* permission : kAndroidPermissions) engine::Application::RequestPermission(permission);
  LogBoth("TalkingData SDK  init begin ");
  platform::Analytics& analytics = platform::AnalyticsService();
  analytics.Start(settings_.talkingDataAppId, engine::Application::version());
  analytics.SetAccount(analytics.DeviceId());
  LogBoth("TalkingData SDK  init completed ");
}

void ServiceStart::StartAttribution() {
  LogBoth("Tracking SDK  init begin ");
  platform::AttributionService().Start(settings_.trackingIOAppKey, engine::Application::version());
  LogBoth("Tracking SDK  init completed ");
}

// Needs a successful LoadSettings for the id and key, and a store for LogBoth. The completed line
// only means that Init returned; the result comes through the listener.
void ServiceStart::StartAdMediation(std::shared_ptr<platform::AdInitListener> listener) {
  LogBoth("TopOn SDK  init begin ");
  Log::D("Developer Version of the runtime: " + engine::Application::engineVersion());
  Log::D("Developer init sdk");
  Log::D(" Developer Screen size : {" + std::to_string(engine::Screen::width()) + ", " +
         std::to_string(engine::Screen::height()) + "}");
  platform::AdMediation& sdk = platform::AdMediationService();
  sdk.SetLogDebug(true);
  sdk.Init(settings_.adAppId, settings_.adAppKey, std::move(listener));
  LogBoth("TopOn SDK  init completed ");
}

// A latch: the first call sets the flag and returns true, each later one returns false.
bool ServiceStart::AdMediationAnswered() {
  if (adMediationStarted_) return false;
  adMediationStarted_ = true;
  return true;
}

// Reads store_ without a null test, so the start-up steps may run only once the store is set.
void ServiceStart::LogBoth(const std::string& text) const {
  Log::D(text);
  store_->AddLog(text);
}

}  // namespace Velmora
