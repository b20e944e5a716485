// The help button: one video request per press, armed again by the answer or by a failed video.
#include <gtest/gtest.h>

#include <memory>

#include "data/DataManager.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "screen/BtnHelp.h"
#include "screen/SoundManager.h"
#include "tests/screen/TipsScene.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;
using velmora::test::TestWorld;
using velmora::test::TipsScene;
using velmora::test::TraceSpy;

namespace {

// Members are built in the order they are declared: the scene needs the world, and btn and notice
// are looked up in the finished scene. Moving either lookup above scene would read it before it is
// constructed.
class BtnHelpTest : public ::testing::Test {
 protected:
  TestWorld tw;
  TraceSpy spy;
  TipsScene scene{tw};
  BtnHelp* btn = scene.btnHelp;
  engine::GameObject* notice = scene.find("Marks/NoVideo");

  // A destructor's body runs before the members are destroyed, so the DataManager singleton is
  // closed while the world and the scene still stand.
  ~BtnHelpTest() override { Singleton<DataManager>::Instance()->Close(); }

  void press() { tw.TapObject("UIGameMain/BtnHelp"); }
  int requests() const { return spy.Count("msg", "GameMainClickHelpBtn"); }
};

TEST_F(BtnHelpTest, APressAsksOnceSilentlyUntilTheAnswerComes) {
  press();
  press();
  EXPECT_EQ(requests(), 1);
  // isClick is true while a press is accepted. The first press clears it, which is why the second
  // one adds no request.
  EXPECT_FALSE(btn->isClick);
  EXPECT_TRUE(SoundManager::effects.empty()) << "the help button plays no sound";
  MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn);
  EXPECT_TRUE(btn->isClick);
  press();
  EXPECT_EQ(requests(), 2);
}

TEST_F(BtnHelpTest, AFailedVideoArmsItAgainAndTellsThePlayer) {
  press();
  // The broadcast carries the request that failed and then the reason. The button compares the
  // first with its own request.
  MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, MessageEventType::GameMainClickHelpBtn,
                       Messages::RewardedFailure::NoVideo);
  EXPECT_TRUE(btn->isClick);
  EXPECT_TRUE(notice->activeSelf());
  press();
  EXPECT_EQ(requests(), 2);
}

TEST_F(BtnHelpTest, AFailureWhileArmedIsNoneOfItsBusiness) {
  // No press came before, so isClick is still true. The hidden notice shows that the failure was
  // ignored, since isClick alone would look the same either way.
  MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, MessageEventType::GameMainClickHelpBtn,
                       Messages::RewardedFailure::NoVideo);
  EXPECT_TRUE(btn->isClick);
  EXPECT_FALSE(notice->activeSelf());
}

TEST_F(BtnHelpTest, ATurnedAwayRequestArmsItAndTheNoticeSaysWhyWhileTheTipsFailureIsNotOurs) {
  press();
  // The tips button's request failed here, so the help button must go on waiting for its own
  // answer.
  MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, MessageEventType::GameMainClickLightTipBtn,
                       Messages::RewardedFailure::NoVideo);
  EXPECT_FALSE(btn->isClick);
  MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, MessageEventType::GameMainClickHelpBtn,
                       Messages::RewardedFailure::TurnedAway);
  EXPECT_TRUE(btn->isClick);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(scene.find("Marks/NoVideo/Text")->GetComponent<engine::Text>()->text, "上一个视频还没结束，请稍候");
}

TEST_F(BtnHelpTest, WithoutAWiredNoticeItFindsTheScreensTips) {
  auto* go = engine::GameObject::Create("BtnHelp2");
  auto* other = go->AddComponent<BtnHelp>();
  // The notice link is left empty, and by the end of this frame the component must have filled it
  // from the scene.
  tw.Frames(1);
  EXPECT_EQ(other->testTips.get(), scene.testTips);
}

}  // namespace
