// The rewarded-video placement: loads, answers readiness and shows the video that unlocks the light
// tip or the help answer, and forwards its callbacks to the ad manager.
#pragma once
#include <memory>
#include <string>

#include "ads/ADCallbackForwarder.h"
#include "platform/ad_mediation.h"
#include "platform/engine.h"

namespace Velmora {

class VideoTopOn : public engine::Component {
 public:
  /// The reward is granted on the close that carries the reward flag, not on the separate reward
  /// callback. A close without the reward is forwarded too, so the ad manager knows the video has gone.
  class ATCallbackListener : public platform::AdRewardedVideoListener, public ADCallbackForwarder {
   public:
    void OnRewardedVideoAdLoaded(const std::string& placementId) override;
    void OnRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                   const std::string& message) override;
    void OnRewardedVideoAdPlayStart(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnRewardedVideoAdPlayEnd(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                   const std::string& message) override;
    void OnRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward,
                                     const platform::AdCallbackInfo& info) override;
    void OnRewardedVideoAdPlayClicked(const std::string& placementId, const platform::AdCallbackInfo& info) override;
    void OnReward(const std::string& placementId, const platform::AdCallbackInfo& info) override;
  };

  /// Placement and scenario ids, set once from the deployment settings when the ad manager starts.
  static inline std::string mPlacementId_rewardvideo_all;
  static inline std::string showingScenario;
  /// Answers of the last readiness query.
  bool isReady = false;
  std::string adStatus;
  /// Made and registered by the first load; lives for the rest of the process.
  static inline std::shared_ptr<ATCallbackListener> callbackListener;

  void loadVideo();
  /// Queries the SDK on every call (and logs it on the console).
  bool IsReady() { return testReady(); }
  bool testReady();
  void showVideo();
};

}  // namespace Velmora
