// The banner placement: loads and shows the banner at the bottom of the screen, and forwards the
// banner callbacks that matter to the ad manager.
#pragma once
#include <memory>
#include <string>

#include "ads/ADCallbackForwarder.h"
#include "platform/ad_mediation.h"
#include "platform/engine.h"

namespace Velmora {

/// Decides nothing: the ad manager says when to load and show.
class BannerTopOn : public engine::Component {
 public:
  /// Every callback writes its console line on the main thread; loads and load failures go on to the
  /// ad manager.
  class BannerCallback : public platform::AdBannerListener, public ADCallbackForwarder {
   public:
    void OnAdLoad(const std::string& placementId) override;
    void OnAdLoadFail(const std::string& placementId, const std::string& code, const std::string& message) override;
    void OnAdImpress(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnAdClick(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnAdAutoRefresh(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnAdAutoRefreshFail(const std::string& placementId, const std::string& code,
                             const std::string& message) override;
    void OnAdClose(const std::string& placementId) override;
    void OnAdCloseButtonTapped(const std::string& placementId, const platform::AdCallbackInfo& info) override;
  };

  /// Banner placement id, set once from the deployment settings when the ad manager starts.
  static inline std::string mPlacementId_native_all;
  /// Pixels; read when the component starts and used for every request after.
  int screenWidth = 0;
  /// Made and registered by the first load; lives for the rest of the process.
  static inline std::shared_ptr<BannerCallback> bannerCallback;

  void Start() override;
  /// Registers the listener on the first call; asks for a banner of screenWidth × 150 pixels.
  void LoadBannerAD();
  void showBannerAD();
  /// Off the screen (a withdrawn consent); showBannerAD brings it back.
  void hideBannerAD();
};

}  // namespace Velmora
