// The three placements: listener registration, readiness queries, the console lines of each SDK
// callback and what is forwarded to the ad manager.
#include <gtest/gtest.h>

#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {
// Compared as text, so the key order matters as well as the values. The unit id is that of the
// rewarded video, and the constant is used for video lines.
const std::string kInfo =
    "{\"network_firm_id\":35,\"adsource_id\":\"standin-src-001\",\"adunit_id\":\"46e465c5818712\",\"adunit_format\":\"video\"}";
}

// StartGame has already loaded each placement once, so these are second loads. The interstitial
// load line counts 2 while its init line and listener registration stay at 1: the load is
// repeated, the setup is not.
TEST_F(AdsTest, LaterLoadsReuseTheListenerAndWriteNoSecondInitLine) {
  StartGame();
  admg->interstitialTopOn->LoadInterstitialAD();
  admg->videoTopOn->loadVideo();
  admg->bannerTopOn->LoadBannerAD();
  tw.Seconds(1);
  EXPECT_EQ(tw.log().Count("Developer init interstitial....placementId:f630e7ae0d24ec"), 1);
  EXPECT_EQ(tw.log().Count("Developer init video....placementId:46e465c5818712"), 1);
  EXPECT_EQ(tw.log().Count("Developer init banner....placementId:05e2a1e32667e5"), 1);
  EXPECT_EQ(SdkCount("ads.SetInterstitialListener"), 1);
  EXPECT_EQ(SdkCount("ads.SetRewardedVideoListener"), 1);
  EXPECT_EQ(SdkCount("ads.SetBannerListener"), 1);
  EXPECT_EQ(tw.log().Count("load Interstitial ad"), 2);
}

TEST_F(AdsTest, EveryReadinessReadQueriesTheSdkAndLogs) {
  StartGame();
  // Both logs are emptied so that the counts below belong to the two reads and not to the start.
  tw.log().Clear();
  dmg->logQueue.clear();
  EXPECT_TRUE(admg->interstitialTopOn->IsReady());
  // The repeated read is the point: an answer kept from the first read would leave the query and
  // log counts at 1.
  EXPECT_TRUE(admg->interstitialTopOn->IsReady());
  EXPECT_EQ(SdkCount("ads.HasInterstitialAdReady"), 2);
  EXPECT_EQ(tw.log().Count("Developer isReady interstitial....True"), 2);
  EXPECT_EQ(tw.log().Count("Developer checkAdStatus interstitial....{\"isLoading\":false,\"isReady\":true}"), 2);
  // The exact list shows that the ready line goes to the add log as well as the console, while the
  // status line stays on the console.
  EXPECT_EQ(addLog(), (Lines{"Developer isReady interstitial....True", "Developer isReady interstitial....True"}));
  EXPECT_EQ(admg->interstitialTopOn->adStatus, "{\"isLoading\":false,\"isReady\":true}");

  dmg->logQueue.clear();
  EXPECT_TRUE(admg->videoTopOn->IsReady());
  EXPECT_TRUE(admg->videoTopOn->IsReady());
  EXPECT_EQ(tw.log().Count("Developer isReady video....True"), 2);
  EXPECT_EQ(tw.log().Count("Developer checkAdStatus video...."), 2);
  EXPECT_TRUE(addLog().empty()) << "video readiness goes to the console only";
}

// The start is forwarded once to attribution although the video earns nothing; the reward depends
// on the isReward value of the close, which is False here.
TEST_F(AdsTest, AVideoStartedAndClosedWithoutRewardForwardsTheStartButGrantsNothing) {
  StartGame();
  // Set before the click, because it decides how the coming show ends.
  network->EndShow(sdk::AdNetwork::Outcome::CloseEarly);
  tw.log().Clear();
  ClearMessages();
  journal.clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(1);
  EXPECT_TRUE(tw.log().LoggedLine("Developer show video...."));
  EXPECT_TRUE(tw.log().LoggedLine("Developer onRewardedVideoAdPlayStart------->" + kInfo));
  EXPECT_TRUE(tw.log().LoggedLine("Developer onRewardedVideoAdPlayClosed------isReward:False->" + kInfo));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "tio SetTrackAdShow 35 standin-src-001 true"), 1);
  EXPECT_EQ(Count("GameMainClickHelpReturn"), 0);
}

TEST_F(AdsTest, EachCallbackWritesItsConsoleLine) {
  StartGame();
  // These four lines come from the loads made at the start, before the player has done anything.
  // The banner also reports its impression there.
  EXPECT_TRUE(tw.log().LoggedLine("Developer callback onAdLoad :05e2a1e32667e5"));
  EXPECT_TRUE(tw.log().Logged("Developer callback onAdImpress :05e2a1e32667e5->{"));
  EXPECT_TRUE(tw.log().LoggedLine("Developer callback onInterstitialAdLoad :f630e7ae0d24ec"));
  EXPECT_TRUE(tw.log().LoggedLine("Developer onRewardedVideoAdLoaded------"));

  // Emptying the log between the groups ties each set of lines to the one action that follows.
  tw.log().Clear();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  // Long enough for the interstitial to run from show to close, so the start, end and close lines
  // are all present.
  tw.Seconds(4);
  EXPECT_TRUE(tw.log().Logged("Developer callback onInterstitialAdShow :f630e7ae0d24ec->{\"network_firm_id\":35"));
  // The text stops at the opening brace: the check is that the advert info follows, not what it
  // contains.
  EXPECT_TRUE(tw.log().Logged("Developer callback onInterstitialAdStartPlayingVideo :f630e7ae0d24ec->{"));
  EXPECT_TRUE(tw.log().Logged("Developer callback onInterstitialAdEndPlayingVideo :f630e7ae0d24ec->{"));
  EXPECT_TRUE(tw.log().Logged("Developer callback onInterstitialAdClose :f630e7ae0d24ec->{"));

  tw.log().Clear();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(6);
  EXPECT_TRUE(tw.log().LoggedLine("Developer onRewardedVideoAdPlayEnd------->" + kInfo));
  EXPECT_TRUE(tw.log().LoggedLine("Developer onReward------->" + kInfo));
  EXPECT_TRUE(tw.log().LoggedLine("Developer onRewardedVideoAdPlayClosed------isReward:True->" + kInfo));
}

TEST_F(AdsTest, FailureCallbacksCarryTheCodeAndMessageInTheirLines) {
  // Both fill rates are zero before the start, so the loads made by StartGame itself produce the
  // two failure lines.
  settings.interstitial.fillRate = 0;
  settings.rewardedVideo.fillRate = 0;
  StartGame();
  EXPECT_TRUE(
      tw.log().LoggedLine("Developer callback onInterstitialAdLoadFail :f630e7ae0d24ec--code:3001--msg:no fill"));
  EXPECT_TRUE(tw.log().LoggedLine("Developer onRewardedVideoAdLoadFail------:code3001--message:no fill"));
  network->EndShow(sdk::AdNetwork::Outcome::Fail);
  // Calls the placement directly, without a request through the manager. No video could load, so
  // the show fails with code 4001 and its own message, distinct from the 3001 of a failed load.
  admg->videoTopOn->showVideo();
  tw.Frames(3);
  EXPECT_TRUE(tw.log().LoggedLine("Developer onRewardedVideoAdPlayFail------code:4001---message:no advert ready"));
}
