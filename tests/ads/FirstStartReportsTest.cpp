// A first start's reports that come before the privacy answer wait in memory: sent on agreement, in
// their order and with their times, dropped on decline.
#include <gtest/gtest.h>

#include <chrono>

#include "screen/ConsentView.h"
#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;

namespace {

int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::Clock::Now().time_since_epoch()).count();
}

struct Answer {
  const char* name;
  bool agree;
};
void PrintTo(const Answer& c, std::ostream* os) { *os << c.name; }

/// A first start: the services are installed and the manager placed, the privacy panel not answered.
class FirstStartTest : public AdsTest {
 protected:
  void StartUnanswered() {
    network = std::make_shared<sdk::AdNetwork>(settings);
    platform::InstallAdMediation(network);
    platform::InstallAnalytics(analytics);
    platform::InstallAttribution(attribution);
    dmg = Velmora::Singleton<Velmora::DataManager>::Instance();
    ASSERT_FALSE(dmg->IsPrivacyConsentAsked());
    admg = engine::GameObject::Create("ADManager")->AddComponent<Velmora::ADManager>();
    tw.Seconds(0.2);
  }
};

class FirstStartReportsTest : public FirstStartTest, public testing::WithParamInterface<Answer> {};

TEST_P(FirstStartReportsTest, WaitForTheAnswer) {
  StartUnanswered();
  MsgCenter::Broadcast(MessageEventType::GameMainJoinNewLevel, 1);
  const int64_t enteredAt = nowMillis();
  tw.Seconds(0.3);
  MsgCenter::Broadcast(MessageEventType::GameStartSendToAD);
  const int64_t startedAt = nowMillis();
  tw.Seconds(4);
  EXPECT_TRUE(analytics->lines.empty()) << "nothing leaves the device before the answer";
  EXPECT_TRUE(attribution->lines.empty());

  if (GetParam().agree) {
    Velmora::ConsentView::GiveConsent();
  } else {
    dmg->SetPrivacyConsent(false);
    tw.Seconds(1);
    MsgCenter::Broadcast(MessageEventType::GameMainJoinNewLevel, 2);  // after the decline: dropped as well
    Velmora::ConsentView::GiveConsent();
  }
  tw.Seconds(1);
  if (GetParam().agree) {
    EXPECT_EQ(analytics->events(), (Lines{"level {\"0001\":\"enter\"}", "GameStart {\"level\":\"0001\"}"}));
    EXPECT_EQ(analytics->heldTimes, (std::vector<int64_t>{enteredAt, startedAt}));
    ASSERT_GE(analytics->lines.size(), 2u);
    EXPECT_EQ(analytics->lines[1].rfind("SetAccount ", 0), 0u) << "after the service's start and account";
    EXPECT_LT(std::find(journal.begin(), journal.end(), "tio Login fedcba9876543210fedcba9876543210"),
              std::find(journal.begin(), journal.end(), "td level {\"0001\":\"enter\"}"))
        << "after the whole start-up";
  } else {
    EXPECT_EQ(analytics->events(), Lines{}) << "a decline drops what was kept";
    EXPECT_TRUE(analytics->heldTimes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Ads, FirstStartReportsTest, testing::Values(Answer{"Agreed", true}, Answer{"Declined", false}),
                         [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// A player who leaves the panel open and plays on keeps a few events, not a growing list: the oldest.
TEST_F(FirstStartTest, ThePanelLeftOpenKeepsTheFirstThirtyTwoEvents) {
  StartUnanswered();
  for (int level = 1; level <= 40; ++level) MsgCenter::Broadcast(MessageEventType::GameMainJoinNewLevel, level);
  Velmora::ConsentView::GiveConsent();
  tw.Seconds(1);
  const Lines events = analytics->events();
  ASSERT_EQ(events.size(), 32u);
  EXPECT_EQ(events.front(), "level {\"0001\":\"enter\"}");
  EXPECT_EQ(events.back(), "level {\"0032\":\"enter\"}");
}

}  // namespace
