// The banner placement.
#include "ads/BannerTopOn.h"

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "framework/Log.h"

namespace Velmora {

// Loads, shows and hides the banner through the ad mediation SDK and carries the SDK's answers
// back to the ad manager. LoadBannerAD registers the shared listener and sends the request; a
// completed load is posted to the main thread, where the manager decides whether to call
// showBannerAD. The placement id must be set before the first load, since each SDK request here
// uses it.
VELMORA_REGISTER(BannerTopOn) {
  registry.Add<BannerTopOn>("BannerTopOn").Field("screenWidth", &BannerTopOn::screenWidth);
}

// Replaces any width set in the scene, although the field is registered there.
void BannerTopOn::Start() { screenWidth = engine::Screen::width(); }

void BannerTopOn::LoadBannerAD() {
  DataManager* dmg = Singleton<DataManager>::Instance();
  platform::AdMediation& sdk = platform::AdMediationService();
  // The listener is static, so a banner component made later reuses it instead of registering a
  // second one. It is set before LoadBanner, so the first answer already has a receiver.
  if (!bannerCallback) {
    bannerCallback = std::make_shared<BannerCallback>();
    sdk.SetBannerListener(bannerCallback);
    const std::string line = "Developer init banner....placementId:" + mPlacementId_native_all;
    engine::Debug::Log(line);
    dmg->AddLog(line);
  }
  // A component added after the first frame may load before its Start.
  if (screenWidth <= 0) screenWidth = engine::Screen::width();
  platform::BannerLoadOptions extras;
  // On a screen 1080 pixels wide this asks for 1080 by 150, with 1080 as the adaptive width too;
  // sizeInPixels marks the size as pixels.
  extras.width = screenWidth;
  extras.height = 150;
  extras.sizeInPixels = true;
  extras.adaptiveWidth = screenWidth;
  extras.adaptiveOrientation = platform::AdOrientation::Portrait;
  sdk.LoadBanner(mPlacementId_native_all, extras);
  Log::D("load Banner ad");
  dmg->AddLog("load Banner ad");
}

void BannerTopOn::showBannerAD() {
  platform::AdMediationService().ShowBanner(mPlacementId_native_all, platform::BannerPosition::Bottom);
}

void BannerTopOn::hideBannerAD() { platform::AdMediationService().HideBanner(mPlacementId_native_all); }

void BannerTopOn::BannerCallback::OnAdLoad(const std::string& p) {
  Post("Developer callback onAdLoad :" + p, [](ADManager& m) { m.loadedBannerSuccess(); });
}

void BannerTopOn::BannerCallback::OnAdLoadFail(const std::string& p, const std::string& code, const std::string& msg) {
  std::string line = "Developer callback onAdLoadFail : : " + p + "--code:" + code + "--msg:" + msg;
  // The lambda keeps its own copy of the text, because the SDK's string references may be gone
  // when the main thread runs it.
  Post(line, [line](ADManager& m) { m.loadedBannerFailed(line); });
}

void BannerTopOn::BannerCallback::OnAdImpress(const std::string& p, const platform::AdCallbackInfo& info) {
  // With no forward function, Post writes the console line and the ad manager is not called.
  Post("Developer callback onAdImpress :" + p + "->" + info.json);
}

void BannerTopOn::BannerCallback::OnAdClick(const std::string& p, const platform::AdCallbackInfo& info) {
  Post("Developer callback onAdClick :" + p + "->" + info.json);
}

void BannerTopOn::BannerCallback::OnAdAutoRefresh(const std::string& p, const platform::AdCallbackInfo& info) {
  // A refresh is not passed on, so it does not lead to another showBannerAD.
  Post("Developer callback onAdAutoRefresh :" + p + "->" + info.json);
}

void BannerTopOn::BannerCallback::OnAdAutoRefreshFail(const std::string& p, const std::string& code,
                                                      const std::string& msg) {
  Post("Developer callback onAdAutoRefreshFail : " + p + "--code:" + code + "--msg:" + msg);
}

// Only logged: closing the banner neither hides it through hideBannerAD nor asks for a new load
// here.
void BannerTopOn::BannerCallback::OnAdClose(const std::string& p) { Post("Developer callback onAdClose :" + p); }

void BannerTopOn::BannerCallback::OnAdCloseButtonTapped(const std::string& p, const platform::AdCallbackInfo& info) {
  Post("Developer callback onAdCloseButtonTapped :" + p + "->" + info.json);
}

}  // namespace Velmora
