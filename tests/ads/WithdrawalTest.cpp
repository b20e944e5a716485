// A withdrawn consent stops every advert at once, retries and late answers included, until the player
// agrees again.
#include <gtest/gtest.h>

#include <functional>

#include "screen/ConsentView.h"
#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::ConsentView;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

/// What the stand-in was asked to load or show from call `from` on.
Lines askedSince(const Lines& calls, size_t from) {
  // Other calls are left out on purpose: the withdrawal itself hides the banner, and that must not
  // count as asking for an advert.
  Lines out;
  for (size_t i = from; i < calls.size(); ++i)
    if (calls[i].rfind("ads.Load", 0) == 0 || calls[i].rfind("ads.Show", 0) == 0) out.push_back(calls[i]);
  return out;
}

// One situation in which consent is withdrawn: how the network behaves, what the game was doing,
// and which messages follow at once or later.
struct Withdrawal {
  const char* name;
  std::function<void(sdk::AdNetworkSettings&)> setUp;
  /// Runs after the start (settled unless `early`), before the withdrawal.
  std::function<void(AdsTest&)> before = nullptr;
  /// Messages the withdrawal itself sends.
  Lines answers = {};
  // Passed inverted to StartGame, so an early row withdraws while the services or loads are still
  // unanswered.
  bool early = false;
  /// A video the player watched to its end still pays its reward; only the services hear nothing.
  Lines later = {};
};
void PrintTo(const Withdrawal& c, std::ostream* os) { *os << c.name; }

// Opens parts of the fixture to the table's functions, which lie outside the class and cannot
// reach its protected members.
class WithdrawalTest : public AdsTest, public testing::WithParamInterface<Withdrawal> {
 public:
  void Broadcast(MessageEventType m) { MsgCenter::Broadcast(m); }
  void Seconds(double s) { tw.Seconds(s); }
  Velmora::ADManager* manager() { return admg; }
};

TEST_P(WithdrawalTest, NothingIsAskedForAfterIt) {
  const Withdrawal& c = GetParam();
  // Has to come before StartGame, so that the first loads already meet the changed network.
  if (c.setUp) c.setUp(settings);
  StartGame(!c.early);
  if (c.before) c.before(*this);
  // Marks the end of the calls made while consent still held; only those after it are judged.
  const size_t from = sdkCalls().size();
  ClearMessages();
  journal.clear();
  ConsentView::WithdrawConsent();
  EXPECT_EQ(messages(), c.answers);
  EXPECT_FALSE(network->BannerShown());
  // Outlasts the longest waits in the table, a 30 s load and a close 40 s late, so late answers do
  // arrive while consent is withdrawn.
  tw.Seconds(600);
  EXPECT_EQ(askedSince(sdkCalls(), from), Lines{});
  EXPECT_FALSE(audio.paused());
  Lines all = c.answers;
  // The messages are not cleared after the withdrawal, so the list holds the immediate answers
  // followed by the later ones.
  all.insert(all.end(), c.later.begin(), c.later.end());
  EXPECT_EQ(messages(), all);
  EXPECT_EQ(journal, Lines{}) << "no report either";
}

INSTANTIATE_TEST_SUITE_P(
    Ads, WithdrawalTest,
    testing::Values(
        Withdrawal{"InterstitialLoadsThatFail", [](sdk::AdNetworkSettings& s) { s.interstitial.fillRate = 0; }},
        Withdrawal{
            "ATurnWaitingForALoad", [](sdk::AdNetworkSettings& s) { s.interstitial.fillRate = 0; },
            [](AdsTest& t) { static_cast<WithdrawalTest&>(t).Broadcast(MessageEventType::GamePassLevelSetCount); },
            Lines{"GameMainShowPassView"}},
        Withdrawal{
            "ARequestWaitingForALoad", [](sdk::AdNetworkSettings& s) { s.rewardedVideo.loadDelay = 30; },
            [](AdsTest& t) { static_cast<WithdrawalTest&>(t).Broadcast(MessageEventType::GameMainClickHelpBtn); },
            Lines{"ADVideoPlayFail"}, true},
        Withdrawal{"AVideoWhoseCloseComesAfterTheBound",
                   [](sdk::AdNetworkSettings& s) {
                     s.misbehave = sdk::Misbehaviour::Late;
                     s.misbehaveFormats = {sdk::AdFormat::RewardedVideo};
                     s.misbehaveStages = {sdk::AdStage::Close};
                     // The close comes 40 s late while the game waits 20 s at most. Consent is
                     // withdrawn after 25 s, between the two, so the withdrawal itself sends
                     // nothing and the reward follows during the long wait.
                     s.lateSeconds = 40;
                   },
                   [](AdsTest& t) {
                     // The cast holds because the test body passes itself, and it is a
                     // WithdrawalTest.
                     auto& w = static_cast<WithdrawalTest&>(t);
                     w.manager()->fullScreenTimeoutSeconds = 20;
                     w.Broadcast(MessageEventType::GameMainClickLightTipBtn);
                     w.Seconds(25);
                   },
                   Lines{}, false, Lines{"GameMainClickLightTipBtnReturn"}},
        Withdrawal{"TheServicesStartAnswerComingAfterIt", [](sdk::AdNetworkSettings& s) { s.initDelay = 2; }, nullptr,
                   Lines{}, true}),
    [](const testing::TestParamInfo<Withdrawal>& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AgreeingAgainBringsTheBannerAndTheAdvertsBack) {
  StartGame();
  ASSERT_TRUE(network->BannerShown());
  ConsentView::WithdrawConsent();
  EXPECT_EQ(SdkCount("ads.HideBanner"), 1);
  EXPECT_FALSE(network->BannerShown());
  // Time alone must not bring the banner back; only the new agreement does.
  tw.Seconds(5);
  EXPECT_FALSE(network->BannerShown());
  ConsentView::GiveConsent();
  tw.Seconds(2);
  EXPECT_TRUE(network->BannerShown());
  // One load from the first start and one after agreeing again, so adverts are fetched afresh.
  EXPECT_EQ(SdkCount("ads.LoadInterstitial"), 2);
  EXPECT_EQ(SdkCount("ads.LoadRewardedVideo"), 2);
  ClearMessages();
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpBtn);
  tw.Seconds(6);
  EXPECT_EQ(messages(), (Lines{"GameMainClickHelpBtn", "GameMainClickHelpReturn"}));
}

}  // namespace
