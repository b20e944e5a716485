// The main screen (label, tint, removing the finished level), the pop-in panel base, the pass view's
// staged celebration and reset, and the next-level button's guard and lookups.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataManager.h"
#include "flow/LevelManger.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "screen/BtnNext.h"
#include "screen/PassView.h"
#include "screen/SoundManager.h"
#include "screen/SpineEffectControl.h"
#include "screen/UIGameMain.h"
#include "screen/ViewShow.h"
#include "tests/screen/ScreenTest.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;
using velmora::test::InstantiateText;
using velmora::test::StoreTest;
using velmora::test::TestWorld;
using velmora::test::TraceSpy;

namespace {

// Builds small pieces of the game's screens from template text, drives them frame by frame in a
// headless world, and checks what they show and when. The main screen tests put a made-up
// catalogue and a level number into the shared DataManager, then read the label and tint. The
// pop-in and pass view tests step the world's clock to points just before and after each expected
// moment. The last tests wire button, level loader and main screen together and follow one press
// through the message centre, the store and the label.
engine::GameObject* child(engine::GameObject* root, const std::string& path) {
  engine::Transform* t = root->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

/// Frames for `seconds`, following the uniform scale of `t`: its peak, when the peak came (seconds from
/// the start of the watch) and where it ended.
struct ScaleWatch {
  float peak = 0;
  double peakAt = 0;
  float last = 0;
};
// Samples the scale after each frame, so the times are exact to about one frame and the watch may
// run slightly past `seconds`. The comparison is strict, so peakAt is the first frame that reached
// the peak, even if the scale holds there.
ScaleWatch watchScale(TestWorld& tw, engine::Transform* t, double seconds) {
  ScaleWatch w;
  double start = tw.world().time();
  while (tw.world().time() - start < seconds) {
    tw.Frames(1);
    float s = t->localScale().x;
    if (s > w.peak) {
      w.peak = s;
      w.peakAt = tw.world().time() - start;
    }
    w.last = s;
  }
  return w;
}

/// A catalogue of `count` levels whose colours differ per entry (red channel 10 × index).
void installCatalogue(int count) {
  auto catalogue = std::make_shared<LevelDataByUnity>();
  for (int i = 0; i < count; ++i) {
    LevelInfo info;
    // Levels are numbered from 1 while the catalogue is indexed from 0.
    info.lv = i + 1;
    // Index 0 gets red 0 and index 1 gets red 10, so the tint on screen tells which entry was
    // used. The factor keeps red within 255 up to index 25.
    info.color = CL{10 * i, 200, 100, 255};
    catalogue->levels.push_back(info);
  }
  DataManager::Instance()->SetLevelDataByUnity(catalogue, "test catalogue");
}

// The component's fields refer to the children by name, so the names in both places must agree.
// GameMainScene is the container from which passLevel removes the finished level.
constexpr const char* kMainScreen = R"({
  "name": "UIGameMain",
  "components": [ { "type": "UIGameMain", "goGameMainScene": "GameMainScene", "txtLevel": "TxtLevel", "imtLevelBG": "LevelBG" } ],
  "children": [
    { "name": "LevelBG", "rect": {}, "components": [ { "type": "Image" } ] },
    { "name": "TxtLevel", "rect": {}, "components": [ { "type": "Text" } ] },
    { "name": "GameMainScene" } ] })";

}  // namespace

using MainScreenTest = StoreTest;

TEST(UIGameMainTest, LabelIsTheUnwrappedNumber) {
  velmora::test::TestWorld tw;  // the string table under the resources root
  EXPECT_EQ(UIGameMain::LevelLabel(1), "关卡 1");
  EXPECT_EQ(UIGameMain::LevelLabel(6), "关卡 6");
  EXPECT_EQ(UIGameMain::LevelLabel(31), "关卡 31");
}

TEST_F(MainScreenTest, StartShowsTheFirstLevelLabelAndTint) {
  installCatalogue(2);
  engine::GameObject* screen = InstantiateText(kMainScreen);
  // Instantiating runs Awake and OnEnable at once; the label and tint are read after a frame, when
  // Start has run as well.
  tw.Frames(1);
  EXPECT_EQ(child(screen, "TxtLevel")->GetComponent<engine::Text>()->text, "关卡 1");
  // Worked out by hand instead of through CL::ToColor, so the conversion from 0..255 to 0..1 is
  // checked too: 200 becomes about 0.784 and 100 about 0.392.
  const engine::Color tint(0, 200 / 255.0f, 100 / 255.0f, 1);
  EXPECT_EQ(child(screen, "LevelBG")->GetComponent<engine::Image>()->color, tint);
  EXPECT_TRUE(screen->survivesSceneLoad());
}

TEST_F(MainScreenTest, AfterTheWrapTheLabelCountsOnAndTheTintRestarts) {
  installCatalogue(2);
  DataManager* dmg = DataManager::Instance();
  dmg->maxLevel = 2;
  // The stored level counts from 0 and keeps growing past maxLevel. The label shows 5 + 1 = 6,
  // while the tint uses the wrapped index 5 % 2 = 1, the entry with red 10. Level 6 below wraps to
  // index 0 and is labelled 7.
  dmg->SetCurrentLevel(5);
  engine::GameObject* screen = InstantiateText(kMainScreen);
  tw.Frames(1);
  EXPECT_EQ(child(screen, "TxtLevel")->GetComponent<engine::Text>()->text, "关卡 6");
  const engine::Color second = CL{10, 200, 100, 255}.ToColor(), first = CL{0, 200, 100, 255}.ToColor();
  EXPECT_EQ(child(screen, "LevelBG")->GetComponent<engine::Image>()->color, second);
  dmg->SetCurrentLevel(6);
  screen->GetComponent<UIGameMain>()->ResetAllDataAndState();
  EXPECT_EQ(child(screen, "TxtLevel")->GetComponent<engine::Text>()->text, "关卡 7");
  EXPECT_EQ(child(screen, "LevelBG")->GetComponent<engine::Image>()->color, first);
}

TEST_F(MainScreenTest, AMissingCatalogueEntryTintsWithTheBlankEntry) {
  installCatalogue(1);
  // With room for 30 levels, index 4 does not wrap, yet the catalogue holds a single entry. The
  // lookup therefore finds nothing and the blank entry's white is used.
  DataManager::Instance()->maxLevel = 30;
  DataManager::Instance()->SetCurrentLevel(4);
  engine::GameObject* screen = InstantiateText(kMainScreen);
  tw.Frames(1);
  EXPECT_EQ(child(screen, "TxtLevel")->GetComponent<engine::Text>()->text, "关卡 5");
  EXPECT_EQ(child(screen, "LevelBG")->GetComponent<engine::Image>()->color, engine::Color::white());
}

TEST_F(MainScreenTest, PassLevelRemovesOnlyTheFirstLevelAndNothingWhenEmpty) {
  installCatalogue(1);
  engine::GameObject* screen = InstantiateText(kMainScreen);
  tw.Frames(1);
  auto* main = screen->GetComponent<UIGameMain>();
  engine::Transform* container = child(screen, "GameMainScene")->transform();
  // The container is still empty here, so this call must cope with having no first child.
  main->passLevel();
  tw.Frames(1);
  EXPECT_EQ(container->childCount(), 0);
  engine::GameObject::Create("First", container);
  engine::GameObject::Create("Second", container);
  main->passLevel();
  // The removal is given a frame to take effect before the children are counted.
  tw.Frames(1);
  ASSERT_EQ(container->childCount(), 1);
  EXPECT_EQ(container->GetChild(0)->gameObject()->name(), "Second");
}

TEST(ViewShowTest, PopsInToTheMaximumThenSettles) {
  TestWorld tw;
  engine::GameObject* root =
      InstantiateText(R"({ "name": "Root", "components": [ { "type": "ViewShow", "goShowView": "Panel" } ],
    "children": [ { "name": "Panel", "active": false, "scale": 0.01 } ] })");
  engine::GameObject* panel = child(root, "Panel");
  root->GetComponent<ViewShow>()->showView();
  EXPECT_TRUE(panel->activeSelf());
  // The template sets no timings, so these are the component's defaults: up to 1.1 in 0.3 s, then
  // down to 1. The watch of 0.6 s is long enough to include the settling.
  ScaleWatch w = watchScale(tw, panel->transform(), 0.6);
  EXPECT_NEAR(w.peak, 1.1f, 0.005f);
  EXPECT_NEAR(w.peakAt, 0.3, 0.02);
  EXPECT_FLOAT_EQ(w.last, 1.0f);
  EXPECT_FLOAT_EQ(panel->transform()->localScale().y, 1.0f);
}

TEST(ViewShowTest, SceneSetTimingsAreUsedAndNoPanelDoesNothing) {
  TestWorld tw;
  engine::GameObject* root = InstantiateText(R"({ "name": "Root", "components": [
      { "type": "ViewShow", "goShowView": "Panel", "showTime": 1.0, "scaleMax": 2.0, "scaleSmallTime": 0.5, "scaleLast": 0.5 } ],
    "children": [ { "name": "Panel", "active": false, "scale": 0.01 } ] })");
  root->GetComponent<ViewShow>()->showView();
  // The rise takes 1.0 s and the fall to the final scale another 0.5 s, so the pop-in is over at
  // 1.5 s, inside the 1.7 s watched.
  ScaleWatch w = watchScale(tw, child(root, "Panel")->transform(), 1.7);
  EXPECT_NEAR(w.peak, 2.0f, 0.01f);
  EXPECT_NEAR(w.peakAt, 1.0, 0.02);
  EXPECT_FLOAT_EQ(w.last, 0.5f);

  // goShowView is left out, so showView has no panel to open; the empty log shows that it neither
  // warns nor fails.
  engine::GameObject* bare = InstantiateText(R"({ "name": "Bare", "components": [ { "type": "ViewShow" } ] })");
  bare->GetComponent<ViewShow>()->showView();
  tw.Frames(2);
  EXPECT_TRUE(tw.log().lines().empty());
}

namespace {

/// The pass view as the game scene builds it, with the real celebration skeleton (animation 1.4 s).
constexpr const char* kPassView = R"({
  "name": "PassView", "active": false, "rect": { "size": [640, 960] },
  "components": [ { "type": "PassView", "effPassLevel": "PassEffect", "effControl": "Celebration",
                    "btnWatchVideo": "BtnWatchVideo", "btnRemoveAD": "BtnRemoveAD", "btnNext": "BtnNext" } ],
  "children": [
    { "name": "Celebration", "active": false, "rect": { "size": [500, 500] },
      "components": [ { "type": "SkeletonGraphic", "skeletonDataAsset": "UI/pass/Celebration" },
                      { "type": "SpineEffectControl", "blinkAnimation": "animation" } ] },
    { "name": "PassEffect", "active": false, "rect": {},
      "components": [ { "type": "ParticleSystem", "playOnAwake": false, "burstCount": 20, "startLifetime": 1.0 } ] },
    { "name": "BtnWatchVideo", "rect": {}, "components": [ { "type": "Image" }, { "type": "Button" } ] },
    { "name": "BtnRemoveAD", "rect": {}, "components": [ { "type": "Image" }, { "type": "Button" } ] },
    { "name": "BtnNext", "active": false, "scale": 0.01, "rect": {},
      "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "BtnNext" } ] } ] })";

class PassViewTest : public StoreTest {
 protected:
  // The view's template is inactive, so building it does not start the timeline; a test starts it
  // with SetActive(true). The children are found even though some are inactive themselves.
  void SetUp() override {
    view = InstantiateText(kPassView);
    pass = view->GetComponent<PassView>();
    celebration = child(view, "Celebration");
    burst = child(view, "PassEffect")->GetComponent<engine::ParticleSystem>();
    next = child(view, "BtnNext");
  }
  // Uses find instead of the map's [] so that asking about a sound never played does not add an
  // empty entry. A missing or null source counts as not playing.
  bool playing(const std::string& url) {
    auto it = SoundManager::effects.find(url);
    return it != SoundManager::effects.end() && it->second && it->second->isPlaying();
  }
  engine::GameObject* view = nullptr;
  PassView* pass = nullptr;
  engine::GameObject* celebration = nullptr;
  engine::ParticleSystem* burst = nullptr;
  engine::GameObject* next = nullptr;
};

}  // namespace

TEST_F(PassViewTest, TheCelebrationMeasuresItsAnimationNamedAnimation) {
  engine::GameObject* alone = InstantiateText(R"({ "name": "Alone", "rect": {}, "components": [
      { "type": "SkeletonGraphic", "skeletonDataAsset": "UI/pass/Celebration" },
      { "type": "SpineEffectControl", "blinkAnimation": "animation" } ] })");
  auto* control = alone->GetComponent<SpineEffectControl>();
  EXPECT_FLOAT_EQ(control->Duration(), 1.4f);
  auto* graphic = alone->GetComponent<engine::SkeletonGraphic>();
  // Asserted, not merely expected, because the next line dereferences the entry.
  ASSERT_NE(graphic->animationState()->GetCurrent(SpineEffectControl::BlinkTrack), nullptr);
  EXPECT_FALSE(graphic->animationState()->GetCurrent(SpineEffectControl::BlinkTrack)->loop);
  // Runs past the end of the 1.4 s animation, so a track time of 0 after the second enable can
  // come from a restart alone.
  tw.Seconds(2.0);
  alone->SetActive(false);
  alone->SetActive(true);
  EXPECT_FLOAT_EQ(graphic->animationState()->GetCurrent(SpineEffectControl::BlinkTrack)->trackTime, 0.0f)
      << "every enable plays it from the start";
}

TEST_F(PassViewTest, WithoutASkeletonTheCelebrationDoesNothing) {
  engine::GameObject* alone =
      InstantiateText(R"({ "name": "Alone", "components": [ { "type": "SpineEffectControl" } ] })");
  EXPECT_FLOAT_EQ(alone->GetComponent<SpineEffectControl>()->Duration(), 0.0f);
}

TEST_F(PassViewTest, TheTimelineRunsBurstCelebrationThenTheNextButton) {
  view->SetActive(true);
  // No frame has passed yet, so the burst must be started by the enabling itself.
  EXPECT_TRUE(burst->gameObject()->activeSelf());
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_FALSE(celebration->activeSelf());
  // The celebration is still hidden at 0.45 s and showing at 0.55 s, which brackets its start
  // between the two.
  tw.Seconds(0.45);
  EXPECT_FALSE(celebration->activeSelf());
  tw.Seconds(0.1);
  EXPECT_TRUE(celebration->activeSelf());
  EXPECT_TRUE(playing("Sounds/Cheer_Applause1"));
  // The button comes 0.6 s plus the 1.4 s animation after the view opened.
  tw.Seconds(1.4);
  // This is 1.95 s after opening and the next check is at 2.05 s, on either side of the expected
  // 0.6 + 1.4 = 2.0 s.
  EXPECT_FALSE(next->activeSelf());
  tw.Seconds(0.1);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(playing("Sounds/next bounce"));
  EXPECT_TRUE(next->GetComponent<BtnNext>()->IsClick());
  ScaleWatch w = watchScale(tw, next->transform(), 0.8);
  EXPECT_NEAR(w.peak, 1.1f, 0.005f);
  EXPECT_FLOAT_EQ(w.last, 1.0f);
}

TEST_F(PassViewTest, TheWaitIsTheDurationReadAtPointSixSeconds) {
  view->SetActive(true);
  tw.Seconds(0.55);
  // A different celebration length set after it started but before 0.6 s is the one waited for.
  celebration->GetComponent<SpineEffectControl>()->duration = 0.2f;
  // At 0.65 s the button is still due, since the wait ends at 0.6 + 0.2 = 0.8 s. The next check,
  // at 0.87 s, finds it shown; with the animation's own 1.4 s it would have stayed hidden until
  // 2.0 s.
  tw.Seconds(0.1);
  EXPECT_FALSE(next->activeSelf());
  tw.Seconds(0.22);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(PassViewTest, ASecondEnableRestartsTheTimelineFromZero) {
  view->SetActive(true);
  tw.Seconds(1.0);
  view->SetActive(false);
  view->SetActive(true);
  EXPECT_TRUE(burst->isPlaying());
  // The burst was a second into its run before the view was hidden, so a time near zero shows it
  // began again.
  EXPECT_LT(burst->time(), 0.02f);
  // The first run would have shown the button 2.0 s after its start, i.e. 1.0 s from here.
  tw.Seconds(1.9);
  EXPECT_FALSE(next->activeSelf());
  tw.Seconds(0.2);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(PassViewTest, ResetPutsEverythingBackHiddenAndTheNextPopInGrowsFromTiny) {
  view->SetActive(true);
  // The button appears at about 2.0 s, so the reset below lands roughly 0.2 s into its pop-in,
  // while the scale is still changing.
  tw.Seconds(2.2);
  ASSERT_TRUE(next->activeSelf());
  pass->resetDatas();
  EXPECT_FALSE(celebration->activeSelf());
  EXPECT_FALSE(burst->gameObject()->activeSelf());
  EXPECT_FALSE(burst->isEmitting());
  for (const char* name : {"BtnWatchVideo", "BtnNext"}) {
    EXPECT_FALSE(child(view, name)->activeSelf()) << name;
    EXPECT_FLOAT_EQ(child(view, name)->transform()->localScale().x, 0.01f) << name;
  }
  // A pop-in that was still running would have moved the scale away from 0.01 during this time.
  tw.Seconds(0.5);
  EXPECT_FLOAT_EQ(next->transform()->localScale().x, 0.01f) << "the pop-in in progress was stopped";
  view->SetActive(true);
  // Called directly, so the pop-in starts now without waiting for the timeline.
  pass->initNextLevelButton();
  tw.Frames(1);
  float firstStep = next->transform()->localScale().x;
  EXPECT_GT(firstStep, 0.01f);
  // After one frame the scale has barely left its starting value; a pop-in that began from a
  // leftover scale near 1 would fail this bound.
  EXPECT_LT(firstStep, 0.2f) << "it grows from 0.01";
  ScaleWatch w = watchScale(tw, next->transform(), 0.8);
  EXPECT_NEAR(w.peak, 1.1f, 0.005f);
  EXPECT_FLOAT_EQ(w.last, 1.0f);
}

TEST_F(PassViewTest, AViewWithoutWiringRunsItsTimelineQuietly) {
  engine::GameObject* bare =
      InstantiateText(R"({ "name": "Bare", "active": false, "components": [ { "type": "PassView" } ] })");
  bare->SetActive(true);
  // One second takes the timeline past the points where it would show the celebration and read its
  // length, with none of the fields set.
  tw.Seconds(1.0);
  bare->GetComponent<PassView>()->resetDatas();
  EXPECT_TRUE(tw.log().NotLogged("error"));
}

TEST_F(MainScreenTest, NextButtonWarnsWhenItsCollaboratorsCannotBeFound) {
  engine::GameObject* go =
      InstantiateText(R"({ "name": "BtnNext", "rect": {}, "components": [ { "type": "BtnNext" } ] })");
  tw.Frames(1);
  EXPECT_TRUE(tw.log().Logged("BtnNext, not find UIGameMain."));
  // LevelManager is the name of the object, as the template in the press test below gives it; the
  // component type is spelled LevelManger.
  EXPECT_TRUE(tw.log().Logged("BtnNext, not find LevelManager."));
  EXPECT_FALSE(go->GetComponent<BtnNext>()->uiGameMain);
}

TEST_F(MainScreenTest, NextButtonFindsTheMainScreenByName) {
  installCatalogue(2);
  InstantiateText(kMainScreen);
  engine::GameObject* go =
      InstantiateText(R"({ "name": "BtnNext", "rect": {}, "components": [ { "type": "BtnNext" } ] })");
  tw.Frames(1);
  EXPECT_TRUE(go->GetComponent<BtnNext>()->uiGameMain);
  EXPECT_TRUE(tw.log().NotLogged("not find UIGameMain"));
}

TEST_F(MainScreenTest, OnePressPerAppearanceAdvancesTheLevel) {
  installCatalogue(2);
  TraceSpy spy;
  engine::GameObject* screen = InstantiateText(kMainScreen);
  // The press moves on through the level loader, which refreshes the main screen.
  auto* loader = InstantiateText(R"({ "name": "LevelManager", "components": [ { "type": "LevelManger" } ] })")
                     ->GetComponent<LevelManger>();
  // A press hides the button's parent, so the button gets a holder of its own and the main screen
  // stays visible.
  engine::GameObject* holder = InstantiateText(R"({ "name": "Holder", "children": [
      { "name": "BtnNext", "rect": {}, "components": [ { "type": "BtnNext" } ] } ] })");
  tw.Frames(1);
  auto* btn = child(holder, "BtnNext")->GetComponent<BtnNext>();
  // The press depends on this chain of button, loader and main screen, so the test stops here if a
  // link was not found.
  ASSERT_EQ(btn->uiGameMain.get(), screen->GetComponent<UIGameMain>());
  ASSERT_EQ(btn->levelManager.get(), loader);
  ASSERT_EQ(loader->uiGameMain.get(), screen->GetComponent<UIGameMain>());
  // -1 is no level number, so it stands for "no message heard".
  int heard = -1;
  struct Listener {
    int* out;
    void on(int level) { *out = level; }
  } listener{&heard};
  // The message centre is given the address of a local object, so the listener must be removed
  // before the test returns, as the last line does.
  MsgCenter::AddListener(MessageEventType::GameMainClickNextLevelBtn, &listener, &Listener::on);

  btn->clickNext();
  // The store starts at level 0, which the player sees as level 1. The message carries that 1, the
  // store moves to index 1, and the label becomes 1 + 1 = 2.
  EXPECT_EQ(heard, 1) << "the number of the level just passed";
  EXPECT_EQ(DataManager::Instance()->CurrentLevel(), 1);
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel", -1), 1);
  EXPECT_EQ(child(screen, "TxtLevel")->GetComponent<engine::Text>()->text, "关卡 2");
  EXPECT_FALSE(holder->activeSelf()) << "the button's parent is hidden";
  EXPECT_FALSE(btn->IsClick());

  // Showing the holder again does not arm the button, so the second press must send no message,
  // leave the level alone and play no sound.
  holder->SetActive(true);
  heard = -1;
  tw.Seconds(0.2);  // lets the click sound end, so a second one would show
  btn->clickNext();
  EXPECT_EQ(heard, -1);
  EXPECT_EQ(DataManager::Instance()->CurrentLevel(), 1);
  EXPECT_FALSE(SoundManager::effects["Sounds/next button"]->isPlaying());
  EXPECT_EQ(spy.CountNamed("msg", "GameMainClickNextLevelBtn"), 1);

  // This message arms the button for the next level.
  MsgCenter::Broadcast(MessageEventType::GameMainResetCurrentLevel);
  EXPECT_TRUE(btn->IsClick());
  MsgCenter::RemoveListener(MessageEventType::GameMainClickNextLevelBtn, &listener, &Listener::on);
}
