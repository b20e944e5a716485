// A rewarded request's routes: the message that asked, the return its reward is announced with, and
// the key of its analytics events always belong to the same button.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/RewardedRequest.h"

using Velmora::AskedBy;
using Velmora::RewardedRequest;
using Velmora::Messages::MessageEventType;

namespace {

// Each row ties one button's message to the three answers the request made from it must give.
// Keeping them together makes a crossed pair, such as the tip's message with the help's return,
// fail.
struct Route {
  MessageEventType asked;
  RewardedRequest::For what;
  MessageEventType reward;
  std::string reportKey;
};

const Route kRoutes[] = {
    {MessageEventType::GameMainClickLightTipBtn, RewardedRequest::For::LightTip,
     MessageEventType::GameMainClickLightTipBtnReturn, "tips"},
    {MessageEventType::GameMainClickHelpBtn, RewardedRequest::For::Help, MessageEventType::GameMainClickHelpReturn,
     "pass"},
};

}  // namespace

TEST(RewardedRequest, EachButtonsMessageAsksForItsOwnRewardAndReport) {
  for (const Route& r : kRoutes) {
    // The index is not 0, so a request that lost its level and fell back to a zero default would
    // fail the level check below.
    const std::optional<RewardedRequest> request = RewardedRequest::Of(r.asked, 6);
    // ASSERT leaves the test here, because reading an empty optional through -> in the next lines
    // would be undefined.
    ASSERT_TRUE(request.has_value()) << ToString(r.asked);
    EXPECT_EQ(request->what(), r.what) << ToString(r.asked);
    EXPECT_EQ(request->asked(), r.asked);
    EXPECT_EQ(request->reward(), r.reward) << ToString(r.asked);
    EXPECT_EQ(request->reportKey(), r.reportKey) << ToString(r.asked);
    EXPECT_EQ(request->level(), 6) << "the level index it was asked in";
    EXPECT_EQ(AskedBy(request), r.asked);
  }
}

// The two return messages are tried because taking one as a request would make a granted reward
// ask for another video.
TEST(RewardedRequest, NoOtherMessageIsARequest) {
  for (MessageEventType m :
       {MessageEventType::GameMainClickLightTipBtnReturn, MessageEventType::GameMainClickHelpReturn,
        MessageEventType::GamePassLevelSetCount, MessageEventType::MessageTypeCount})
    EXPECT_FALSE(RewardedRequest::Of(m, 0).has_value()) << ToString(m);
  // MessageTypeCount doubles as the value for no request, so an empty optional needs no separate
  // check by the caller.
  EXPECT_EQ(AskedBy(std::nullopt), MessageEventType::MessageTypeCount) << "a failed preload answers no request";
}
