// The answer marks and the pass decision: one pass per level however many completions come, the
// interstitial-or-pass-view choice, the wrong mark's timing and the "no video" notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "flow/LevelControl.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "screen/SoundManager.h"
#include "screen/TestTips.h"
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

// Drives the answer marks by broadcasting game messages into a small scene and letting game time
// run, then checks what was shown, stored and sent. A completion shows the right mark at once and
// leads, 1.5 seconds later, to a decision that reaches the trace as messages. The level number and
// the pass count live in the shared DataManager, so a test moves on to another level by changing
// the store. The members build on one another: the world comes first, the spy is listening before
// the scene starts, and the object pointers are looked up in the finished scene.
class TestTipsTest : public ::testing::Test {
 protected:
  TestWorld tw;
  TraceSpy spy;
  DataManager* dmg = Singleton<DataManager>::Instance();
  TipsScene scene{tw};
  engine::GameObject* correct = scene.find("Marks/TipCorrect");
  engine::GameObject* wrong = scene.find("Marks/TipWrong");
  engine::GameObject* notice = scene.find("Marks/NoVideo");
  engine::Text* answer = scene.find("TxtAnswer")->GetComponent<engine::Text>();

  // The destructor body runs before the members are destroyed, so the store is closed while the
  // test world still exists.
  ~TestTipsTest() override { dmg->Close(); }

  void complete() { MsgCenter::Broadcast(MessageEventType::GameMainControlComplete); }
  /// What the next-level button does to the store.
  void nextLevel() { dmg->SetPlayerCurrentLevel(dmg->CurrentLevel() + 1); }
  // Keeps the three decision messages out of everything traced, in the order sent, so one
  // comparison checks both the choice and its order. A plain pass gives GameMainPassLevel, then
  // GameMainShowPassView.
  std::vector<std::string> decisions() const {
    std::vector<std::string> out;
    for (const std::string& name : spy.Names("msg"))
      if (name == "GameMainPassLevel" || name == "GamePassLevelSetCount" || name == "GameMainShowPassView")
        out.push_back(name);
    return out;
  }
};

TEST_F(TestTipsTest, ASolvedLevelShowsTheRightMarkThenDecidesAfterOneAndAHalfSeconds) {
  answer->text = "答案";
  complete();
  EXPECT_TRUE(correct->activeSelf());
  EXPECT_EQ(SoundManager::effects.count("Sounds/correctAnswer"), 1u);
  // The two waits bracket the delay: nothing may be decided at 1.45 s, and everything must be by
  // 1.55 s.
  tw.Seconds(1.45);
  EXPECT_TRUE(decisions().empty());
  tw.Seconds(0.1);
  EXPECT_EQ(decisions(), (std::vector<std::string>{"GameMainPassLevel", "GameMainShowPassView"}));
  EXPECT_EQ(dmg->playerData.lineLevelCount, 1);
  EXPECT_EQ(answer->text, "");
  EXPECT_FALSE(correct->activeSelf());
  EXPECT_FALSE(wrong->activeSelf());
}

TEST_F(TestTipsTest, CompletionsOfOneLevelMakeOnePassAndTheNextLevelCountsAgain) {
  complete();
  tw.Seconds(0.5);
  complete();  // e.g. the tip panel's copy of the level, or a second script of the help answer
  // The second completion arrives 0.5 s into the first one's wait. Three more seconds are enough
  // for a second 1.5 s wait to run out, so an extra pass would be seen here.
  tw.Seconds(3);
  EXPECT_EQ(decisions(), (std::vector<std::string>{"GameMainPassLevel", "GameMainShowPassView"}));
  EXPECT_EQ(dmg->playerData.lineLevelCount, 1);
  complete();  // late, after the pass view
  tw.Seconds(3);
  EXPECT_EQ(spy.Count("msg", "GameMainPassLevel"), 1);
  EXPECT_EQ(scene.testTips->PassedLevel(), 0);

  // Only the stored level number changes between the ignored completion and the counted one.
  nextLevel();
  complete();
  tw.Seconds(2);
  EXPECT_EQ(spy.Count("msg", "GameMainPassLevel"), 2);
  EXPECT_EQ(dmg->playerData.lineLevelCount, 2);
}

TEST_F(TestTipsTest, TheLiveLevelAndItsTipCopyCompletingTogetherPassOnce) {
  // Both controllers count the same step message and complete in the same frame.
  engine::GameObject::Create("Level00002")->AddComponent<LevelControl>();
  engine::GameObject::Create("Level00002 copy")->AddComponent<LevelControl>();
  tw.Frames(1);
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
  tw.Seconds(3);
  // Proves that both controllers did complete; without this, a single pass could simply mean that
  // one of them stayed silent.
  EXPECT_EQ(spy.Count("msg", "GameMainControlComplete"), 2);
  EXPECT_EQ(decisions(), (std::vector<std::string>{"GameMainPassLevel", "GameMainShowPassView"}));
}

TEST_F(TestTipsTest, EveryThirdPassOpensAnInterstitialTurnInsteadOfThePassView) {
  for (int level = 0; level < 4; ++level) {
    complete();
    // Two seconds outlast the 1.5 s delay, so the level is decided before nextLevel() changes the
    // number. The third round gives GamePassLevelSetCount and the fourth is back to the pass view.
    tw.Seconds(2);
    nextLevel();
  }
  EXPECT_EQ(decisions(), (std::vector<std::string>{"GameMainPassLevel", "GameMainShowPassView", "GameMainPassLevel",
                                                   "GameMainShowPassView", "GameMainPassLevel", "GamePassLevelSetCount",
                                                   "GameMainPassLevel", "GameMainShowPassView"}));
  EXPECT_FALSE(dmg->isShowAD) << "the decision consumes the flag";
}

TEST_F(TestTipsTest, APendingInterstitialFlagIsClearedAndLogged) {
  dmg->isDebugView = true;
  // This is the first pass, which would otherwise open the pass view, so the interstitial turn
  // comes from the flag and not from the count of three.
  dmg->isShowAD = true;
  complete();
  tw.Seconds(2);
  EXPECT_EQ(decisions(), (std::vector<std::string>{"GameMainPassLevel", "GamePassLevelSetCount"}));
  EXPECT_FALSE(dmg->isShowAD);
  std::vector<std::string> lines(dmg->logQueue.begin(), dmg->logQueue.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "显示插屏广告"), lines.end());
}

TEST_F(TestTipsTest, AWrongAnswerShowsItsMarkForOneSecondCountedFromTheFirst) {
  MsgCenter::Broadcast(MessageEventType::GameMainControlFail);
  EXPECT_TRUE(wrong->activeSelf());
  EXPECT_EQ(SoundManager::effects.count("Sounds/wrongAnswer"), 1u);
  tw.Seconds(0.6);
  MsgCenter::Broadcast(MessageEventType::GameMainControlFail);
  // Now 1.1 s after the first wrong answer but only 0.5 s after the second: the repeat does not
  // extend the mark.
  tw.Seconds(0.5);
  EXPECT_FALSE(wrong->activeSelf()) << "the first hide comes one second after the first wrong answer";
  tw.Seconds(1);
  EXPECT_FALSE(wrong->activeSelf());
  EXPECT_TRUE(decisions().empty());
}

TEST_F(TestTipsTest, ResetHidesBothMarks) {
  complete();
  MsgCenter::Broadcast(MessageEventType::GameMainControlFail);
  // No time passes between the messages and the checks, so the reset itself has to hide the marks,
  // not their timers.
  MsgCenter::Broadcast(MessageEventType::GameMainResetCurrentLevel);
  EXPECT_FALSE(correct->activeSelf());
  EXPECT_FALSE(wrong->activeSelf());
}

TEST_F(TestTipsTest, TheNoVideoNoticeShowsBrieflyAndARepeatKeepsItUp) {
  scene.testTips->ShowNoVideo();
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(scene.find("Marks/NoVideo/Text")->GetComponent<engine::Text>()->text, "暂时没有可看的视频，请稍后再试");
  tw.Seconds(1.5);
  scene.testTips->ShowNoVideo();
  // Three seconds after the first call and 1.5 after the repeat the notice is still up; at 2.1
  // after the repeat it is gone. Unlike the wrong mark, its time counts from the latest call.
  tw.Seconds(1.5);
  EXPECT_TRUE(notice->activeSelf());
  tw.Seconds(0.6);
  EXPECT_FALSE(notice->activeSelf());
}

TEST_F(TestTipsTest, WithoutANoticeObjectOnlyAWarningIsLogged) {
  scene.testTips->tipNoVideo.reset();
  EXPECT_NO_THROW(scene.testTips->ShowNoVideo());
  EXPECT_TRUE(tw.log().Logged("tipNoVideo is null"));
}

}  // namespace
