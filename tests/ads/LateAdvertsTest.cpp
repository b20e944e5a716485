// Adverts that come after their wait ran out: on screen, so reported and with the game's sound paused,
// and a video watched to its end pays its reward in its level, whatever was pressed meanwhile.
#include <gtest/gtest.h>

#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

// One video whose start is late or missing, with what may still be reported and paid after its
// request was already answered with a play failure.
struct LateVideo {
  const char* name;
  MessageEventType request;
  /// The play start (and a play failure) comes 6 s after the show was asked, after the 5 s start
  /// bound; else it never comes, and only the close at 8 s says the video was up.
  bool startComes;
  // How the video ends. Reward is what the network does unasked; another value is set with EndShow
  // before the request.
  sdk::AdNetwork::Outcome outcome;
  // The exact journal after the bound, in order: "td" lines are analytics, "tio" lines
  // attribution.
  Lines reportsAfterTheBound;
  // The message that pays the reward. For a failing video it names the message that must stay
  // away.
  const char* grant;
};
// Lets gtest print the case by its name.
void PrintTo(const LateVideo& c, std::ostream* os) { *os << c.name; }

const char* const kTipPlay = "td AD {\"tips\":\"play\",\"total\":\"play\"}";
const char* const kShow = "tio SetTrackAdShow 35 standin-src-001 true";

class LateVideoTest : public AdsTest, public testing::WithParamInterface<LateVideo> {};

// Counted from the press: the wait ends at 5 s with one ADVideoPlayFail, the start or failure
// comes at 6 s, and the video closes at 8 s. The checks fall at about 5.2, 6.4 and 9.4 s, so each
// stage is seen on its own.
TEST_P(LateVideoTest, IsReportedAndPaysItsReward) {
  const LateVideo& c = GetParam();
  settings.misbehave = c.startComes ? sdk::Misbehaviour::Late : sdk::Misbehaviour::Never;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 6;
  settings.rewardedVideo.advertSeconds = 8;
  StartGame();
  // Called before the request, while no video is up, so it settles the end of the show to come.
  if (c.outcome != sdk::AdNetwork::Outcome::Reward) network->EndShow(c.outcome, sdk::AdFormat::RewardedVideo);
  ClearMessages();
  MsgCenter::Broadcast(c.request);
  tw.Seconds(admg->showStartSeconds + 0.2);
  EXPECT_EQ(Count("ADVideoPlayFail"), 1) << "the wait ran out";
  EXPECT_FALSE(audio.paused());
  // What was reported before the bound is dropped, so the comparison below holds the late reports
  // alone.
  journal.clear();
  tw.Seconds(1.2);
  // Left out when the start never comes, as nothing has told the game yet that a video is up, and
  // when the video fails, as none is.
  if (c.startComes && c.outcome == sdk::AdNetwork::Outcome::Reward) {
    EXPECT_TRUE(audio.paused()) << "the late video is on screen";
  }
  tw.Seconds(3);
  EXPECT_FALSE(audio.paused());
  EXPECT_EQ(journal, c.reportsAfterTheBound);
  EXPECT_EQ(Count(c.grant), c.outcome == sdk::AdNetwork::Outcome::Reward ? 1 : 0);
  // Neither the late failure nor the late close may answer the same request a second time.
  EXPECT_EQ(Count("ADVideoPlayFail"), 1) << "its request had its answer";
}

// When the start never came, the close alone must bring both the play and the over line, without
// the attribution line for the show. The late failure brings just its fail line and no reward.
INSTANTIATE_TEST_SUITE_P(
    Ads, LateVideoTest,
    testing::Values(LateVideo{"ATipVideoThatStartsLate", MessageEventType::GameMainClickLightTipBtn, true,
                              sdk::AdNetwork::Outcome::Reward,
                              Lines{kTipPlay, kShow, "td AD {\"tips\":\"over\",\"total\":\"over\"}"},
                              "GameMainClickLightTipBtnReturn"},
                    LateVideo{"AHelpVideoThatStartsLate", MessageEventType::GameMainClickHelpBtn, true,
                              sdk::AdNetwork::Outcome::Reward,
                              Lines{"td AD {\"pass\":\"play\",\"total\":\"play\"}", kShow,
                                    "td AD {\"pass\":\"over\",\"total\":\"over\"}"},
                              "GameMainClickHelpReturn"},
                    LateVideo{"ATipVideoWhoseStartNeverCame", MessageEventType::GameMainClickLightTipBtn, false,
                              sdk::AdNetwork::Outcome::Reward,
                              Lines{kTipPlay, "td AD {\"tips\":\"over\",\"total\":\"over\"}"},
                              "GameMainClickLightTipBtnReturn"},
                    LateVideo{"ATipVideoThatFailsLate", MessageEventType::GameMainClickLightTipBtn, true,
                              sdk::AdNetwork::Outcome::Fail, Lines{"td AD {\"tips\":\"fail\"}"},
                              "GameMainClickLightTipBtnReturn"}),
    [](const testing::TestParamInfo<LateVideo>& info) { return std::string(info.param.name); });

// The tip is asked at 0 s and given up at 5 s, help is pressed at 5.5 s, and the tip's video runs
// from 6 to 8 s. The reward must go to the request the video was shown for, not to the latest
// press.
TEST_F(AdsTest, APressWhileALateVideoMayStillComeLeavesItsRewardOwed) {
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 6;
  settings.rewardedVideo.advertSeconds = 8;
  StartGame();
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtn);
  tw.Seconds(admg->showStartSeconds + 0.5);
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // The refusal is sent within the press itself, so it is already the last message before time
  // moves.
  EXPECT_EQ(messagesWithArguments().back(), "ADVideoPlayFail GameMainClickHelpBtn TurnedAway")
      << "the first video may still come";
  tw.Seconds(3);
  EXPECT_EQ(messages(), (Lines{"GameMainClickLightTipBtn", "ADVideoPlayFail", "GameMainClickHelpBtn", "ADVideoPlayFail",
                               "GameMainClickLightTipBtnReturn"}))
      << "the video watched to its end paid the tip it was asked for";
  // The help press was turned away before it reached the SDK, so the tip's show is the only one.
  EXPECT_EQ(SdkCount("ads.ShowRewardedVideoAd"), 1);
  tw.Seconds(1);
  auto s = network->settings();
  s.misbehave = sdk::Misbehaviour::None;
  network->SetSettings(s);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  // Covers the whole 8 s video, now without the late start.
  tw.Seconds(10);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "GameMainClickHelpReturn"})) << "asking works again";
}

// The bound ends the turn at 5 s, the advert shows at 6 s and closes at 8 s. At about 6.4 s it
// must be reported, hold the sound and count as full screen, although its turn is over.
TEST_F(AdsTest, AnInterstitialShownAfterItsTurnEndedIsReportedAndHoldsTheSound) {
  settings.misbehave = sdk::Misbehaviour::Late;
  settings.misbehaveFormats = {sdk::AdFormat::Interstitial};
  settings.misbehaveStages = {sdk::AdStage::Show};
  settings.lateSeconds = 6;
  settings.interstitial.advertSeconds = 8;
  StartGame();
  MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  tw.Seconds(admg->showStartSeconds + 0.2);
  EXPECT_FALSE(audio.paused()) << "the turn ended by its start bound";
  // Anything reported before the late show is dropped, so the two lines expected next come from
  // that show.
  journal.clear();
  tw.Seconds(1.2);
  EXPECT_EQ(journal, (Lines{"td AD {\"total\":\"interstitial\"}", kShow}));
  EXPECT_TRUE(audio.paused()) << "the late advert is on screen";
  EXPECT_TRUE(admg->isFullScreenShowing());
  tw.Seconds(2);
  EXPECT_FALSE(audio.paused()) << "closed";
  EXPECT_EQ(journal.size(), 2u);
}

}  // namespace
