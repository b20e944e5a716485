// The light-tip button and its close controls: a video for the first tip of a level, free tips after,
// relocking at the pass view, and arming again when a video does not come.
#include <gtest/gtest.h>

#include <string>

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "screen/BtnColseByTips.h"
#include "screen/BtnTips.h"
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

// Members are built in the order they are declared: the world first, then the spy, then the scene,
// and only then the pointers taken out of that scene. Moving btn or notice above scene would read
// a scene that does not exist yet.
class BtnTipsTest : public ::testing::Test {
 protected:
  TestWorld tw;
  TraceSpy spy;
  DataManager* dmg = Singleton<DataManager>::Instance();
  TipsScene scene{tw};
  BtnTips* btn = scene.btnTips;
  engine::GameObject* notice = scene.find("Marks/NoVideo");

  // The body runs before any member is destroyed, so the data manager is closed while the world
  // and the scene still stand.
  ~BtnTipsTest() override { dmg->Close(); }

  void press() { tw.TapObject("UIGameMain/BtnTips"); }
  // Counts everything since the fixture was built, so a test that presses in several rounds has to
  // compare with a count taken at the start of the round.
  int requests() const { return spy.Count("msg", "GameMainClickLightTipBtn"); }
  // Counts the broadcasts of grant() and those the button sends itself when a tip is free; the
  // second kind shows as a grant without a new request.
  int grants() const { return spy.Count("msg", "GameMainClickLightTipBtnReturn"); }
  /// What the ad manager sends when the player earned the tip.
  void grant() { MsgCenter::Broadcast(MessageEventType::GameMainClickLightTipBtnReturn); }
  // The failure names the request it answers, here the tip button's own, because the button
  // ignores failures of other requests.
  void fail(Messages::RewardedFailure why = Messages::RewardedFailure::NoVideo) {
    MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, MessageEventType::GameMainClickLightTipBtn, why);
  }
  /// The next-button sound source, if any sound of that name was asked for.
  bool clickSounded() const { return SoundManager::effects.count("Sounds/next button") > 0; }
};

TEST_F(BtnTipsTest, FirstTipCostsAVideoThenTheNextOpeningsOfTheLevelAreFree) {
  dmg->isDebugView = true;
  // Levels are indexed from 0, so index 4 is the "level 5" of the log line looked for at the end.
  dmg->SetCurrentLevel(4);
  press();
  EXPECT_EQ(requests(), 1);
  EXPECT_TRUE(clickSounded());
  // The two flags are separate: isClick says whether a press is accepted now, isClicked whether
  // the next tip still costs a video. One press clears both.
  EXPECT_FALSE(btn->isClick);
  EXPECT_FALSE(btn->isClicked) << "counts as unlocked from the press";
  EXPECT_FALSE(scene.panel->activeSelf());

  grant();
  EXPECT_TRUE(scene.panel->activeSelf());
  EXPECT_EQ(SoundManager::effects.count("Sounds/Genel - Konusma baloncuklari belirme"), 1u);
  tw.Seconds(0.5);
  EXPECT_FLOAT_EQ(scene.panel->transform()->localScale().x, 1.0f);

  tw.TapObject("UIGameMain/TipPanel/BtnClose");
  EXPECT_FALSE(scene.panel->activeSelf());
  // Closing puts the panel back to its small scale, so the next opening can grow from 0.01 to 1
  // again.
  EXPECT_FLOAT_EQ(scene.panel->transform()->localScale().x, 0.01f);
  EXPECT_TRUE(btn->isClick);

  press();
  EXPECT_EQ(requests(), 1);
  // The first grant came from grant() above, the second from the button during this press, while
  // the requests stay at 1.
  EXPECT_EQ(grants(), 2) << "granted at once";
  EXPECT_TRUE(scene.panel->activeSelf());
  std::vector<std::string> lines(dmg->logQueue.begin(), dmg->logQueue.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "直接提示 level 5"), lines.end());
}

TEST_F(BtnTipsTest, PressesWhileWaitingOrWhileThePanelIsOpenAreIgnoredSilently) {
  press();
  // Forgets the sound of the first press, so that clickSounded() can only be true if the ignored
  // press made one.
  SoundManager::ClearEffect("Sounds/next button");
  press();
  EXPECT_EQ(requests(), 1);
  EXPECT_FALSE(clickSounded());
  grant();
  tw.Seconds(0.5);
  // Calls the handler directly instead of tapping, so the refusal has to come from the button and
  // not from a panel lying over it.
  btn->OnPointerClick(*std::make_unique<engine::PointerEventData>());
  EXPECT_EQ(requests(), 1);
  EXPECT_EQ(grants(), 1);
  EXPECT_FALSE(clickSounded());
}

TEST_F(BtnTipsTest, CloseButtonAndBackgroundCloseAlike) {
  for (const char* control : {"UIGameMain/TipPanel/BtnClose", "UIGameMain/TipPanel/ImgBGMark"}) {
    SCOPED_TRACE(control);
    // Puts the button in its waiting state by hand; the first round leaves isClick true, and
    // without this the second round could not tell whether its control armed anything.
    btn->isClick = false;
    grant();
    tw.Seconds(0.5);
    SoundManager::ClearEffect("Sounds/next button");
    tw.TapObject(control);
    EXPECT_FALSE(scene.panel->activeSelf());
    EXPECT_FLOAT_EQ(scene.panel->transform()->localScale().x, 0.01f);
    EXPECT_TRUE(btn->isClick);
    EXPECT_TRUE(clickSounded());
  }
}

TEST_F(BtnTipsTest, APanelClosedDuringItsPopInStaysClosedAndSmall) {
  press();
  grant();
  // After 0.1 s the pop-in is still running. The 0.6 s after the close outlast it, so a pop-in
  // that went on would show as a scale above 0.01.
  tw.Seconds(0.1);
  tw.TapObject("UIGameMain/TipPanel/BtnClose");
  tw.Seconds(0.6);
  EXPECT_FALSE(scene.panel->activeSelf());
  EXPECT_FLOAT_EQ(scene.panel->transform()->localScale().x, 0.01f) << "the pop-in was stopped";
}

TEST_F(BtnTipsTest, CloseControlsWithoutWiringWarnAndStillRun) {
  auto* close = scene.find("TipPanel/BtnClose")->GetComponent<BtnColseByTips>();
  close->goHideView.reset();
  btn->isClick = false;
  close->OnPointerClick(*std::make_unique<engine::PointerEventData>());
  EXPECT_TRUE(tw.log().Logged("goHideView is null"));
  EXPECT_TRUE(btn->isClick) << "the button is still armed";
  // Now both references are gone; the handler must get past each of them with a warning.
  close->btnTips.reset();
  close->OnPointerClick(*std::make_unique<engine::PointerEventData>());
  EXPECT_TRUE(tw.log().Logged("btnTips is null"));
}

TEST_F(BtnTipsTest, ThePassViewLocksTheTipForTheNextLevel) {
  press();
  grant();
  tw.Seconds(0.5);
  tw.TapObject("UIGameMain/TipPanel/BtnClose");
  // Up to here the tip is unlocked and a press would be free. The broadcast sets isClicked again,
  // so the next press asks for a second video, and it leaves isClick alone so that the press is
  // accepted.
  MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
  EXPECT_TRUE(btn->isClicked);
  EXPECT_TRUE(btn->isClick);
  press();
  EXPECT_EQ(requests(), 2);
}

TEST_F(BtnTipsTest, TheUnsentCloseMessageArmsTheButton) {
  btn->isClick = false;
  MsgCenter::Broadcast(MessageEventType::ViewTipsClickCloseBtn);
  EXPECT_TRUE(btn->isClick);
}

TEST_F(BtnTipsTest, AFailedVideoArmsTheButtonUnlocksTheTipAndTellsThePlayer) {
  dmg->isDebugView = true;
  for (auto why : {Messages::RewardedFailure::NoVideo, Messages::RewardedFailure::NotWatchedToEnd,
                   Messages::RewardedFailure::TurnedAway}) {
    SCOPED_TRACE(int(why));
    MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);  // a new level: the tip is locked
    btn->isClick = true;
    // The counts run on through the three rounds, so each round measures from its own start:
    // requests go from 0 to 1 in the first and from 1 to 2 in the second.
    const int asked = requests();
    const int granted = grants();
    press();
    fail(why);
    EXPECT_TRUE(btn->isClick);
    EXPECT_FALSE(btn->isClicked) << "unlocked from the press, whether or not the video was watched";
    EXPECT_FALSE(btn->IsWaitingVideo());
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_FALSE(scene.panel->activeSelf());
    tw.Seconds(2.5);
    EXPECT_FALSE(notice->activeSelf());

    // Emptied so that the line found below was written by this round's press and not by an earlier
    // one.
    dmg->logQueue.clear();
    press();
    EXPECT_EQ(requests(), asked + 1) << "no second video";
    EXPECT_EQ(grants(), granted + 1) << "the tip at once";
    EXPECT_TRUE(scene.panel->activeSelf());
    EXPECT_NE(std::find(dmg->logQueue.begin(), dmg->logQueue.end(), "直接提示 level 1"), dmg->logQueue.end());
    tw.Seconds(0.5);
    // The next round expects a closed panel after its failure, so this one must not leave it open.
    tw.TapObject("UIGameMain/TipPanel/BtnClose");
  }
}

TEST_F(BtnTipsTest, FailuresOfVideosNobodyAskedForChangeNothing) {
  fail();  // a preload that failed
  EXPECT_FALSE(notice->activeSelf());
  press();
  grant();
  fail();  // late, after the grant
  EXPECT_FALSE(notice->activeSelf());
  EXPECT_FALSE(btn->isClick) << "the panel is open: presses wait for its close controls";
}

TEST_F(BtnTipsTest, AGrantAfterAFailureStillOpensThePanelOnce) {
  press();
  fail();
  // The failure had armed the button; the grant has to disarm it again, since an open panel leaves
  // the arming to its close controls.
  grant();  // a load that completed later showed the video after all
  EXPECT_TRUE(scene.panel->activeSelf());
  EXPECT_FALSE(btn->isClick);
  EXPECT_FALSE(btn->isClicked) << "the tip was earned";
}

TEST(BtnTipsWithAdManagerTest, WithoutNetworkThePressComesBackArmedAtOnce) {
  TestWorld tw;
  // Set before the ad manager is created, so that it never sees a network in this test.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  engine::GameObject::Create("ADManager")->AddComponent<ADManager>();
  TipsScene scene(tw);
  tw.Frames(1);
  // Made after the first frame, so the counts below hold only what the presses cause.
  TraceSpy spy;
  tw.TapObject("UIGameMain/BtnTips");
  EXPECT_TRUE(scene.btnTips->isClick);
  EXPECT_TRUE(scene.find("Marks/NoVideo")->activeSelf());
  tw.Seconds(3);
  tw.TapObject("UIGameMain/BtnTips");
  EXPECT_EQ(spy.Count("msg", "GameMainClickLightTipBtn"), 1) << "the second press asks for no video";
  EXPECT_EQ(spy.Count("msg", "GameMainClickLightTipBtnReturn"), 1) << "it shows the tip";
  EXPECT_TRUE(scene.panel->activeSelf());
  tw.Seconds(0.5);
  tw.TapObject("UIGameMain/TipPanel/BtnClose");
  // The help button is pressed without a network too and must likewise end up armed.
  tw.TapObject("UIGameMain/BtnHelp");
  EXPECT_TRUE(scene.btnHelp->isClick);
  // There is no fixture here to close the data manager, so the test does it while its world still
  // exists.
  Singleton<DataManager>::Instance()->Close();
}

TEST_F(BtnTipsTest, OnlyAFailureOfItsOwnRequestArmsItAndTheNoticeSaysWhy) {
  press();
  MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, MessageEventType::GameMainClickHelpBtn,
                       Messages::RewardedFailure::TurnedAway);
  // MessageTypeCount stands in the place of a request when the failure answers none, as with a
  // preload.
  MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, MessageEventType::MessageTypeCount,
                       Messages::RewardedFailure::NoVideo);
  EXPECT_FALSE(btn->isClick) << "the help button's request and a failed preload are not ours";
  EXPECT_FALSE(notice->activeSelf());
  fail(Messages::RewardedFailure::NotWatchedToEnd);
  EXPECT_TRUE(btn->isClick);
  EXPECT_EQ(scene.find("Marks/NoVideo/Text")->GetComponent<engine::Text>()->text, "看完整个视频才能获得奖励");
}

}  // namespace
