// The interstitial placement: loads, answers readiness and shows the full-screen advert between
// levels, and forwards its callbacks to the ad manager.
#pragma once
#include <memory>
#include <string>

#include "ads/ADCallbackForwarder.h"
#include "platform/ad_mediation.h"
#include "platform/engine.h"

namespace Velmora {

class InterstitialTopOn : public engine::Component {
 public:
  class InterstitalCallback : public platform::AdInterstitialListener, public ADCallbackForwarder {
   public:
    void OnInterstitialAdLoad(const std::string& placementId) override;
    void OnInterstitialAdLoadFail(const std::string& placementId, const std::string& code,
                                  const std::string& message) override;
    void OnInterstitialAdShow(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnInterstitialAdFailedToShow(const std::string& placementId) override;
    void OnInterstitialAdClick(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnInterstitialAdClose(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnInterstitialAdStartPlayingVideo(const std::string& placementId,
                                           const platform::AdCallbackInfo& info) override;
    void OnInterstitialAdEndPlayingVideo(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnInterstitialAdFailedToPlayVideo(const std::string& placementId, const std::string& code,
                                           const std::string& message) override;
  };

  /// Placement and scenario ids, set once from the deployment settings when the ad manager starts.
  static inline std::string mPlacementId_interstitial_all;
  static inline std::string showingScenario;
  /// Answers of the last readiness query.
  bool isReady = false;
  std::string adStatus;
  /// Made and registered by the first load; lives for the rest of the process.
  static inline std::shared_ptr<InterstitalCallback> callback;

  void LoadInterstitialAD();
  /// Queries the SDK on every call (and logs it).
  bool IsReady() { return testReady(); }
  bool testReady();
  void showInterstitialAd();
};

}  // namespace Velmora
