// The level step controller: counting, the single delayed completion, selection steps, the help hand-off
// of the level forms, and reading its fields from a level template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/LevelControl.h"
#include "flow/LevelControl_00014.h"
#include "flow/LevelControl_00015.h"
#include "flow/LevelControl_00017.h"
#include "flow/LevelControl_00029.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "puzzles/ImgClick.h"
#include "puzzles/ImgShow.h"
#include "screen/SoundManager.h"
#include "screen/SpineBlinkPlayer1.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;
using velmora::test::TestWorld;
using velmora::test::TraceSpy;

namespace {

/// A reveal picture that only counts its reveals.
struct CountingShow : ImgShow {
  int reveals = 0;
  // Optional and borrowed: several pictures can share one list, which then shows the order of
  // their calls. Null means that only the count matters.
  std::vector<std::string>* order = nullptr;

 protected:
  void move() override {}
  void scale() override {}
  // The only counted route. The other three effects are silent, so a reveal that went through one
  // of them would not raise the count.
  void moveAndScale() override {
    ++reveals;
    if (order) order->push_back("reveal " + name());
  }
  void showByCDEffect() override {}
};

/// An answer picture that only counts ShowSource calls.
struct CountingClick : ImgClick {
  int shown = 0;
  std::vector<std::string>* order = nullptr;
  void ShowSource() override {
    ++shown;
    if (order) order->push_back("source");
  }

 protected:
  void pointClick(engine::PointerEventData&) override {}
};

// A global because the listener is a plain function with no arguments. It starts true so that the
// later check for false also fails if the listener never ran.
bool g_soundAtBroadcast = true;
// Records whether the win sound already exists at the moment of the broadcast, which a check after
// the frame could no longer tell.
void noteSoundAtBroadcast() { g_soundAtBroadcast = SoundManager::effects.count("Sounds/win") > 0; }

// Steps, selections and help go out as broadcasts, not as calls on one controller, so each started
// controller that is still alive reacts. Tests that make several must destroy the earlier ones
// first, unless the sharing is the point.
class LevelControlTest : public ::testing::Test {
 protected:
  TestWorld tw;
  TraceSpy spy;

  template <class T = LevelControl>
  T* make(const std::string& name = "Level") {
    // Creates the object with the exact form T, which the engine owns. Without the frame run here,
    // a broadcast sent right after make() would not be heard.
    auto* go = engine::GameObject::Create(name);
    T* c = go->AddComponent<T>();
    tw.Frames(1);  // Start subscribes
    return c;
  }
  void step() { MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete); }
  void stepDown() { MsgCenter::Broadcast(MessageEventType::GameMainControlStepCompleteD); }
  void select() { MsgCenter::Broadcast(MessageEventType::GameMainControlStepSelect); }
  void help() { MsgCenter::Broadcast(MessageEventType::GameMainClickHelpReturn); }
  // Counts completion broadcasts from all controllers since the spy was last cleared, not those of
  // one controller.
  int completions() const { return spy.Count("msg", "GameMainControlComplete"); }
};

// completeCount is left at its default, and a single step is enough to reach it.
TEST_F(LevelControlTest, OneStepCompletesOnceASecondLaterThenPlaysTheSound) {
  LevelControl* lc = make();
  lc->completeEffectSoundName = "win";
  MsgCenter::AddListener(MessageEventType::GameMainControlComplete, &noteSoundAtBroadcast);
  const double stepTime = tw.world().time();
  step();
  EXPECT_TRUE(tw.log().Logged("completeCurrent: 1"));
  tw.Seconds(0.95);
  EXPECT_EQ(completions(), 0);
  tw.Seconds(0.1);
  ASSERT_EQ(completions(), 1);
  // The delay is counted in frames of 1/60 second, so the broadcast may land up to one frame away
  // from the exact second. The small extra term absorbs floating-point error.
  EXPECT_NEAR(spy.FirstTime("msg", "GameMainControlComplete") - stepTime, 1.0, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(g_soundAtBroadcast) << "the sound starts after the broadcast";
  EXPECT_EQ(SoundManager::effects.count("Sounds/win"), 1u);
  EXPECT_TRUE(lc->isSendComplete);
  tw.Seconds(2);
  EXPECT_EQ(completions(), 1);
  // The listener belongs to no component whose destruction would unsubscribe it, so it is taken
  // off by hand.
  MsgCenter::RemoveListener(MessageEventType::GameMainControlComplete, &noteSoundAtBroadcast);
}

TEST_F(LevelControlTest, ThresholdSchedulesOnlyWhenReachedAndExtraStepsAreAbsorbed) {
  struct Case {
    int completeCount;
    int steps;
    bool scheduled;
  };
  // With a threshold of 3, two steps schedule nothing and the third schedules the completion.
  // Steps four and five still raise the count to 5 but add no second completion.
  for (Case c : {Case{3, 2, false}, Case{3, 3, true}, Case{3, 5, true}, Case{1, 4, true}}) {
    SCOPED_TRACE("completeCount " + std::to_string(c.completeCount) + ", steps " + std::to_string(c.steps));
    spy.Clear();
    LevelControl* lc = make();
    lc->completeCount = c.completeCount;
    for (int i = 0; i < c.steps; ++i) step();
    EXPECT_EQ(lc->CountCompleteCurrent(), c.steps);
    // The pending call is looked up by its method name, so renaming that method means changing
    // this string too.
    EXPECT_EQ(lc->IsInvoking("controlStepCompleteAfter"), c.scheduled);
    tw.Seconds(1.5);
    EXPECT_EQ(completions(), c.scheduled ? 1 : 0);
    // Otherwise this controller would also count the next case's steps and could send completions
    // of its own.
    engine::Destroy(lc->gameObject());
    tw.Frames(1);
  }
}

TEST_F(LevelControlTest, CountDownStopsAtZeroAndDoesNotCancelACompletion) {
  LevelControl* lc = make();
  // A step down at zero leaves the count at zero instead of going negative.
  stepDown();
  EXPECT_EQ(lc->CountCompleteCurrent(), 0);
  // The log line for counting down uses a full-width colon, unlike the one for counting up, so the
  // two texts are not interchangeable.
  EXPECT_TRUE(tw.log().Logged("completeCurrent： 0"));
  lc->completeCount = 2;
  step();
  step();
  // The count goes 1, 2, 1, 0. The completion was scheduled when it reached 2 and still arrives,
  // because counting down does not withdraw it.
  stepDown();
  stepDown();
  EXPECT_EQ(lc->CountCompleteCurrent(), 0);
  tw.Seconds(1.1);
  EXPECT_EQ(completions(), 1);
}

TEST_F(LevelControlTest, DestroyedWithACompletionPendingSendsNothing) {
  LevelControl* lc = make();
  step();
  // Destroyed inside the one-second delay, so the pending call has to go with the object.
  engine::Destroy(lc->gameObject());
  tw.Seconds(1.5);
  EXPECT_EQ(completions(), 0);
  step();  // nobody listens any more
  tw.Seconds(1.5);
  EXPECT_EQ(completions(), 0);
}

TEST_F(LevelControlTest, DestroyedBeforeItStartedLeavesTheBusAlone) {
  auto* go = engine::GameObject::Create("Copy");
  go->AddComponent<LevelControl>();
  // No frame has run, so the controller has never subscribed. Its teardown must cope with that
  // without throwing or logging anything.
  engine::Destroy(go);
  EXPECT_NO_THROW(tw.Frames(2));
  EXPECT_TRUE(tw.log().NotLogged("LevelControl"));
}

TEST_F(LevelControlTest, EveryControllerCountsEveryStep) {
  LevelControl* live = make("Level");
  LevelControl* copy = make("Copy");
  step();
  EXPECT_EQ(live->CountCompleteCurrent(), 1);
  EXPECT_EQ(copy->CountCompleteCurrent(), 1);
  tw.Seconds(1.1);
  // One step reached both controllers and each scheduled its own completion, so a leftover copy of
  // a level doubles the message.
  EXPECT_EQ(completions(), 2) << "each copy completes on its own";
}

TEST_F(LevelControlTest, SelectionIsOverOnlyWithAPreconditionThatWasMet) {
  struct Case {
    int countStep;
    int selections;
    bool over;
  };
  // A countStep of -1 means that there is no precondition, and selection is then never over, even
  // after five selections. A countStep of 0 is met at once, and 2 is met by the second selection
  // and stays met after a third.
  for (Case c : {Case{-1, 0, false}, Case{-1, 5, false}, Case{2, 0, false}, Case{2, 1, false}, Case{2, 2, true},
                 Case{2, 3, true}, Case{0, 0, true}}) {
    SCOPED_TRACE("countStep " + std::to_string(c.countStep) + ", selections " + std::to_string(c.selections));
    LevelControl* lc = make();
    lc->countStep = c.countStep;
    for (int i = 0; i < c.selections; ++i) select();
    EXPECT_EQ(lc->CountStepCurrent(), c.selections);
    EXPECT_EQ(lc->isSelectOver(), c.over);
    engine::Destroy(lc->gameObject());
    tw.Frames(1);
  }
  EXPECT_TRUE(tw.log().Logged("Count： 1"));
}

TEST_F(LevelControlTest, TheBaseHelpDoesNothing) {
  LevelControl* lc = make();
  help();
  tw.Seconds(2);
  EXPECT_EQ(completions(), 0);
  // Help is not counted as a step either.
  EXPECT_EQ(lc->CountCompleteCurrent(), 0);
}

TEST_F(LevelControlTest, FormsRevealTheEvidenceThenShowTheAnswerOneAndAHalfSecondsLater) {
  std::vector<std::string> order;
  auto* picture = engine::GameObject::Create("Answer")->AddComponent<CountingClick>();
  picture->order = &order;
  auto* clueA = engine::GameObject::Create("ClueA")->AddComponent<CountingShow>();
  auto* clueB = engine::GameObject::Create("ClueB")->AddComponent<CountingShow>();
  clueA->order = clueB->order = &order;

  auto* lc15 = make<LevelControl_00015>("Level15");
  lc15->imgClick0 = picture;
  // The empty entry in the middle must be skipped without stopping the walk: ClueB, after it, is
  // still revealed, and in array order.
  lc15->arrImgShow = {clueA, nullptr, clueB};
  help();
  EXPECT_EQ(order, (std::vector<std::string>{"reveal ClueA", "reveal ClueB"}));
  // The checks at 1.45 and 1.55 seconds bracket the delay of one and a half seconds.
  tw.Seconds(1.45);
  EXPECT_EQ(picture->shown, 0);
  tw.Seconds(0.1);
  EXPECT_EQ(picture->shown, 1);
  // If it stayed alive, the second help message would reach it as well, revealing ClueA again and
  // showing the answer a third time.
  engine::Destroy(lc15->gameObject());
  tw.Frames(1);

  // Level 17 reveals imgClock0, also with no evidence at all.
  auto* lc17 = make<LevelControl_00017>("Level17");
  lc17->imgClock0 = picture;
  help();
  tw.Seconds(1.55);
  // Both forms share this picture, so 2 is the running total: one showing from level 15 and one
  // from level 17.
  EXPECT_EQ(picture->shown, 2);
  EXPECT_EQ(clueA->reveals, 1);
}

TEST_F(LevelControlTest, FormsCountSelectionsWithoutLogging) {
  auto* lc = make<LevelControl_00017>();
  lc->countStep = 1;
  select();
  EXPECT_TRUE(lc->isSelectOver());
  // The base controller logs a line with this text for a selection; this form counts silently.
  EXPECT_TRUE(tw.log().NotLogged("Count："));
}

TEST_F(LevelControlTest, Level14HelpRunsItsRevealAndStillCountsSteps) {
  auto* clue = engine::GameObject::Create("Clue")->AddComponent<CountingShow>();
  auto* lc = make<LevelControl_00014>();
  lc->showObject = clue;
  help();
  EXPECT_EQ(clue->reveals, 1);
  // Help has revealed the clue without using up the completion, so an ordinary step still
  // completes the level a second later.
  step();
  tw.Seconds(1.1);
  EXPECT_EQ(completions(), 1);
}

TEST_F(LevelControlTest, Level29HelpUncoversThePictureTurnsTheCharacterForGoodThenShowsTheAnswer) {
  auto* hidden = engine::GameObject::Create("Hidden", nullptr, true);
  auto* image = hidden->AddComponent<engine::Image>();
  image->raycastTarget = false;
  // The object starts inactive and its image ignores raycasts, the opposite of what is checked
  // below, so both checks prove that help made the change.
  hidden->SetActive(false);
  auto* player = engine::GameObject::Create("Player")->AddComponent<SpineBlinkPlayer1>();
  player->isAutoReset = true;  // as a wrong answer may have left it
  auto* picture = engine::GameObject::Create("Answer")->AddComponent<CountingClick>();
  auto* lc = make<LevelControl_00029>("Level29");
  lc->showObject = hidden;
  lc->player = player;
  lc->imgClock0 = picture;

  help();
  EXPECT_TRUE(tw.log().Logged("点击了帮助"));
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_TRUE(image->raycastTarget);
  EXPECT_FALSE(player->isAutoReset);
  // No pending call may be left that would turn the character back after help has run.
  EXPECT_FALSE(player->IsInvoking("changeFace1")) << "the second face stays";
  tw.Seconds(1.55);
  EXPECT_EQ(picture->shown, 1);
}

TEST_F(LevelControlTest, FieldsAndStepMethodComeFromATemplate) {
  auto level = engine::Template::FromText(R"({
    "name": "Level",
    "components": [ { "type": "LevelControl_00017", "completeCount": 2, "countStep": 1,
                      "completeEffectSoundName": "win", "arrImgShow": [], "imgClock0": null } ],
    "children": [ { "name": "Tap", "rect": { "pos": [0, 0], "size": [10, 10] },
                    "components": [ { "type": "Button", "onClick": [
                      { "target": "..", "component": "LevelControl", "method": "OnMsgControlStepComplete" } ] } ] } ]
  })",
                                          "test level");
  engine::GameObject* go = engine::Instantiate(*level);
  tw.Frames(1);
  // The button in the template names the base type LevelControl with its parent as target, and
  // still finds this derived form.
  auto* lc = go->GetComponent<LevelControl_00017>();
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->CompleteCount(), 2);
  EXPECT_EQ(lc->countStep, 1);
  EXPECT_EQ(lc->completeEffectSoundName, "win");
  auto* button = go->transform()->Find("Tap")->gameObject()->GetComponent<engine::Button>();
  // The click calls the step handler directly instead of broadcasting. Two clicks reach the
  // completeCount of 2 read from the template.
  button->onClick.Invoke();
  button->onClick.Invoke();
  EXPECT_EQ(lc->CountCompleteCurrent(), 2);
  tw.Seconds(1.1);
  EXPECT_EQ(completions(), 1);
}

TEST_F(LevelControlTest, EveryCountingFormIsRegisteredWithTheBaseFieldsAndCompletes) {
  // LevelControl_00008 is not in this list: it does not count towards completeCount, and has a
  // test file of its own.
  for (const char* form :
       {"LevelControl", "LevelControl_00005", "LevelControl_00006", "LevelControl_00013", "LevelControl_00014",
        "LevelControl_00015", "LevelControl_00016", "LevelControl_00017", "LevelControl_00029"}) {
    SCOPED_TRACE(form);
    spy.Clear();
    auto level = engine::Template::FromText(std::string(R"({ "name": "Level", "components": [ { "type": ")") + form +
                                                R"(", "completeCount": 2, "countStep": 3 } ] })",
                                            form);
    engine::GameObject* go = engine::Instantiate(*level);
    tw.Frames(1);
    // Asks for the base type, which also finds the derived forms, so one loop body serves them
    // all.
    auto* lc = go->GetComponent<LevelControl>();
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->countStep, 3);
    // Two steps are needed because the template sets completeCount to 2. A form that ignored the
    // field would not be told apart by the final count alone.
    step();
    step();
    tw.Seconds(1.1);
    EXPECT_EQ(completions(), 1);
    engine::Destroy(go);
    tw.Frames(1);
  }
}

TEST_F(LevelControlTest, AnUnknownFieldIsATemplateErrorNamingIt) {
  auto level = engine::Template::FromText(
      R"({ "name": "Level", "components": [ { "type": "LevelControl", "completeCont": 2 } ] })", "bad level");
  try {
    engine::Instantiate(*level);
    FAIL() << "no error";
  } catch (const engine::TemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("completeCont"), std::string::npos) << e.what();
  }
}

}  // namespace
