// The rewarded-video placement.
#include "ads/VideoTopOn.h"

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "framework/Log.h"

namespace Velmora {

// Loads and shows the rewarded video through the ad mediation SDK and reports its outcome to
// ADManager. The first loadVideo registers a static listener shared by all instances; testReady
// queries the SDK, and showVideo starts playback. What the player has earned is decided in the
// close callback, whose flag selects one of two ADManager calls. The static placement and scenario
// ids must be set before these methods are used.
VELMORA_REGISTER(VideoTopOn) { registry.Add<VideoTopOn>("VideoTopOn"); }

void VideoTopOn::loadVideo() {
  DataManager* dmg = Singleton<DataManager>::Instance();
  platform::AdMediation& sdk = platform::AdMediationService();
  // Tested on the static pointer, so the listener is created and registered once per process,
  // ahead of the first request.
  if (!callbackListener) {
    callbackListener = std::make_shared<ATCallbackListener>();
    sdk.SetRewardedVideoListener(callbackListener);
    const std::string line = "Developer init video....placementId:" + mPlacementId_rewardvideo_all;
    engine::Debug::Log(line);
    dmg->AddLog(line);
  }
  sdk.LoadRewardedVideo(mPlacementId_rewardvideo_all,
                        {{"UserId", "test_user_id"}, {"UserExtraData", "test_user_extra_data"}});
  Log::D("load Video ad");
  dmg->AddLog("load Video ad");
}

// The returned answer comes from the first query alone; the status text is kept for the log and
// for readers of adStatus. These lines go to the console but not to DataManager's log, unlike
// those of loadVideo.
bool VideoTopOn::testReady() {
  platform::AdMediation& sdk = platform::AdMediationService();
  isReady = sdk.HasRewardedVideoAdReady(mPlacementId_rewardvideo_all);
  engine::Debug::Log(std::string("Developer isReady video....") + (isReady ? "True" : "False"));
  adStatus = sdk.CheckRewardedVideoAdStatus(mPlacementId_rewardvideo_all);
  engine::Debug::Log("Developer checkAdStatus video...." + adStatus);
  return isReady;
}

// Starts playback without a readiness check, so a caller should call IsReady() first if it depends
// on the answer.
void VideoTopOn::showVideo() {
  engine::Debug::Log("Developer show video....");
  platform::AdMediationService().ShowRewardedVideoAd(mPlacementId_rewardvideo_all, {{"Scenario", showingScenario}});
}

void VideoTopOn::ATCallbackListener::OnRewardedVideoAdLoaded(const std::string&) {
  // The placement id is ignored: this listener's load result reaches ADManager without saying
  // which placement it was for.
  Post("Developer onRewardedVideoAdLoaded------", [](ADManager& m) { m.RewardedVideoAdLoadedEnd(); });
}

void VideoTopOn::ATCallbackListener::OnRewardedVideoAdLoadFail(const std::string&, const std::string& code,
                                                               const std::string& msg) {
  Post("Developer onRewardedVideoAdLoadFail------:code" + code + "--message:" + msg,
       [](ADManager& m) { m.RewardedVideoAdLoadFail(); });
}

void VideoTopOn::ATCallbackListener::OnRewardedVideoAdPlayStart(const std::string&,
                                                                const platform::AdCallbackInfo& info) {
  // Network and source id are copied into the lambda, because info is only a reference to the
  // SDK's data.
  Post("Developer onRewardedVideoAdPlayStart------->" + info.json,
       [platform = AdPlatformOf(info), id = info.adsourceId](ADManager& m) {
         m.RewardedVideoAdPlayStart(platform, id);
       });
}

void VideoTopOn::ATCallbackListener::OnRewardedVideoAdPlayEnd(const std::string&,
                                                              const platform::AdCallbackInfo& info) {
  // The end of playback is not the end of the advert: ADManager is told nothing until the close
  // arrives.
  Post("Developer onRewardedVideoAdPlayEnd------->" + info.json);
}

void VideoTopOn::ATCallbackListener::OnRewardedVideoAdPlayFail(const std::string&, const std::string& code,
                                                               const std::string& msg) {
  // A playback failure does reach ADManager, but without the code and message, which stay in the
  // log line.
  Post("Developer onRewardedVideoAdPlayFail------code:" + code + "---message:" + msg,
       [](ADManager& m) { m.RewardedVideoAdPlayFail(); });
}

void VideoTopOn::ATCallbackListener::OnRewardedVideoAdPlayClosed(const std::string&, bool isReward,
                                                                 const platform::AdCallbackInfo& info) {
  Post(std::string("Developer onRewardedVideoAdPlayClosed------isReward:") + (isReward ? "True" : "False") + "->" +
           info.json,
       [isReward](ADManager& m) {
         // One close leads to exactly one of these calls: with isReward true the reward path runs,
         // with false ADManager only learns that the video was closed. Dropping the second branch
         // would leave it unaware of an early close.
         if (isReward) m.showADS_30s_end();
         else m.RewardedVideoAdClosedWithoutReward();
       });
}

void VideoTopOn::ATCallbackListener::OnRewardedVideoAdPlayClicked(const std::string& p,
                                                                  const platform::AdCallbackInfo& info) {
  // The click is the one event here that also passes the placement id on, so p is copied into the
  // lambda as well.
  Post("Developer onRewardVideoAdPlayClicked------->" + info.json,
       [p, platform = AdPlatformOf(info), id = info.adsourceId](ADManager& m) { m.clickVideoAd(p, platform, id); });
}

void VideoTopOn::ATCallbackListener::OnReward(const std::string&, const platform::AdCallbackInfo& info) {
  // Kept to a log line on purpose of the close rule: calling the reward path here too would run it
  // twice for a video that sends both this and a rewarded close.
  Post("Developer onReward------->" + info.json);
}

}  // namespace Velmora
