// The interstitial placement.
#include "ads/InterstitialTopOn.h"

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "framework/Log.h"

namespace Velmora {

// Loads, checks and shows the interstitial through the ad mediation SDK, and turns the SDK's
// callbacks into ADManager calls. The first load registers a static listener that all instances
// share; testReady then asks the SDK for the current state, and showInterstitialAd starts the
// advert. Load, show, click and close events are handed to Post with a call for ADManager, while
// the video playback events are only logged. The static placement and scenario ids are read at
// each call, so they must be filled in beforehand.
VELMORA_REGISTER(InterstitialTopOn) { registry.Add<InterstitialTopOn>("InterstitialTopOn"); }

void InterstitialTopOn::LoadInterstitialAD() {
  DataManager* dmg = Singleton<DataManager>::Instance();
  platform::AdMediation& sdk = platform::AdMediationService();
  // Only the first load in the process enters here, whichever component makes it. The listener has
  // to be in place before the request below, or that request's result would have no receiver.
  if (!callback) {
    callback = std::make_shared<InterstitalCallback>();
    sdk.SetInterstitialListener(callback);
    const std::string line = "Developer init interstitial....placementId:" + mPlacementId_interstitial_all;
    engine::Debug::Log(line);
    dmg->AddLog(line);
  }
  sdk.LoadInterstitial(mPlacementId_interstitial_all, {{"UseRewardedVideoAsInterstitial", "0"}});
  Log::D("load Interstitial ad");
  dmg->AddLog("load Interstitial ad");
}

// Makes two SDK queries: the first gives the returned answer, the second a status text that is
// stored and logged but does not affect the result. IsReady() comes here too, so asking repeatedly
// repeats both queries and their log lines.
bool InterstitialTopOn::testReady() {
  platform::AdMediation& sdk = platform::AdMediationService();
  isReady = sdk.HasInterstitialAdReady(mPlacementId_interstitial_all);
  const std::string line = std::string("Developer isReady interstitial....") + (isReady ? "True" : "False");
  engine::Debug::Log(line);
  Singleton<DataManager>::Instance()->AddLog(line);
  // Refreshed even when the answer above is false, so isReady and adStatus come from the same
  // call.
  adStatus = sdk.CheckInterstitialAdStatus(mPlacementId_interstitial_all);
  engine::Debug::Log("Developer checkAdStatus interstitial...." + adStatus);
  return isReady;
}

// Does not consult testReady or the stored isReady; a caller that needs a ready advert must ask
// first.
void InterstitialTopOn::showInterstitialAd() {
  platform::AdMediationService().ShowInterstitialAd(mPlacementId_interstitial_all, {{"Scenario", showingScenario}});
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdLoad(const std::string& p) {
  // The id is captured by value because p is a reference into the SDK's call and may be gone when
  // the lambda runs.
  Post("Developer callback onInterstitialAdLoad :" + p, [p](ADManager& m) { m.InterstitialAdLoadedEnd(p); });
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdLoadFail(const std::string& p, const std::string& code,
                                                                      const std::string& msg) {
  // Code and message go into the log line only; ADManager learns just that the load failed.
  Post("Developer callback onInterstitialAdLoadFail :" + p + "--code:" + code + "--msg:" + msg,
       [](ADManager& m) { m.InterstitialAdLoadFail(); });
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdShow(const std::string& p,
                                                                  const platform::AdCallbackInfo& info) {
  // The network and source id are taken out of info here, before Post is called, so the lambda
  // owns what it needs and keeps no reference to info.
  Post("Developer callback onInterstitialAdShow :" + p + "->" + info.json,
       [p, platform = AdPlatformOf(info), id = info.adsourceId](ADManager& m) {
         m.InterstitialAdShow(p, platform, id);
       });
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdFailedToShow(const std::string& p) {
  // A failed show has its own ADManager call, separate from a failed load, so the two can be
  // handled differently.
  Post("Developer callback onInterstitialAdFailedToShow :" + p, [](ADManager& m) { m.InterstitialAdFailedToShow(); });
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdClick(const std::string& p,
                                                                   const platform::AdCallbackInfo& info) {
  Post("Developer callback onInterstitialAdClick :" + p + "->" + info.json,
       [p, platform = AdPlatformOf(info), id = info.adsourceId](ADManager& m) {
         m.InterstitialAdClick(p, platform, id);
       });
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdClose(const std::string& p,
                                                                   const platform::AdCallbackInfo& info) {
  // The close passes no ids on: ADManager gets the bare event, unlike show and click.
  Post("Developer callback onInterstitialAdClose :" + p + "->" + info.json,
       [](ADManager& m) { m.InterstitialAdClose(); });
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdStartPlayingVideo(const std::string& p,
                                                                               const platform::AdCallbackInfo& info) {
  Post("Developer callback onInterstitialAdStartPlayingVideo :" + p + "->" + info.json);
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdEndPlayingVideo(const std::string& p,
                                                                             const platform::AdCallbackInfo& info) {
  Post("Developer callback onInterstitialAdEndPlayingVideo :" + p + "->" + info.json);
}

void InterstitialTopOn::InterstitalCallback::OnInterstitialAdFailedToPlayVideo(const std::string& p,
                                                                               const std::string& code,
                                                                               const std::string& msg) {
  // A playback failure is logged without telling ADManager; the listener's close and
  // failed-to-show callbacks are the ones that report an advert's end.
  Post("Developer callback onInterstitialAdFailedToPlayVideo :" + p + "--code:" + code + "--msg:" + msg);
}

}  // namespace Velmora
