// The settings panel: the armed settings button, the three toggles (showing the stored switch when the
// panel opens) and the two identical close controls.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "platform/tween.h"
#include "screen/BtnColseBySet.h"
#include "screen/BtnMusicBySetView.h"
#include "screen/BtnNotifionBySetView.h"
#include "screen/BtnSetControl.h"
#include "screen/BtnSoundBySetView.h"
#include "screen/ImgBGMarkBySet.h"
#include "screen/SoundManager.h"
#include "tests/support/TestWorld.h"

using namespace Velmora;
using velmora::test::TestWorld;

namespace {

// The panel starts inactive at scale 0.01, the state the close controls must restore. Each
// toggle's image starts with its "on" sprite, so an "off" icon in a test shows that the component
// changed it. Both close controls are wired to the same panel and button by path.
constexpr const char* kSettings = R"({
  "name": "Settings", "rect": { "size": [640, 960] },
  "children": [
    { "name": "BtnSet", "rect": {}, "components": [ { "type": "Image" }, { "type": "BtnSetControl", "goShowView": "/SetView" } ] },
    { "name": "SetView", "active": false, "scale": 0.01, "rect": {},
      "children": [
        { "name": "BGMark", "rect": {}, "components": [ { "type": "Image" },
            { "type": "ImgBGMarkBySet", "goHideView": "/SetView", "btnSet": "/BtnSet" } ] },
        { "name": "BtnMusic", "rect": {}, "components": [ { "type": "Image", "sprite": "UI/set/music_on" },
            { "type": "BtnMusicBySetView", "spriteOpen": "UI/set/music_on", "spriteClose": "UI/set/music_off" } ] },
        { "name": "BtnSound", "rect": {}, "components": [ { "type": "Image", "sprite": "UI/set/sound_on" },
            { "type": "BtnSoundBySetView", "spriteOpen": "UI/set/sound_on", "spriteClose": "UI/set/sound_off" } ] },
        { "name": "BtnNotifion", "rect": {}, "components": [ { "type": "Image", "sprite": "UI/set/notice_on" },
            { "type": "BtnNotifionBySetView", "spriteOpen": "UI/set/notice_on", "spriteClose": "UI/set/notice_off" } ] },
        { "name": "BtnClose", "rect": {}, "components": [ { "type": "Image" },
            { "type": "BtnColseBySet", "goHideView": "/SetView", "btnSet": "/BtnSet" } ] } ] } ] })";

// googletest builds a new fixture for each test, so the panel, the button's armed state and the
// world start afresh every time.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::Instantiate(*engine::Template::FromText(kSettings, "settings scene"));
    btnSet = find("BtnSet")->GetComponent<BtnSetControl>();
    view = find("SetView");
    tw.Frames(1);
  }
  // Paths are relative to the template's root, as in "SetView/BtnMusic", and also reach objects
  // that are inactive, such as the closed panel.
  engine::GameObject* find(const std::string& path) const { return root->transform()->Find(path)->gameObject(); }
  template <class T>
  T* at(const std::string& path) const {
    return find(path)->GetComponent<T>();
  }
  const std::string& icon(const std::string& path) const {
    return find(path)->GetComponent<engine::Image>()->sprite->resourcePath();
  }
  // Gives false when the click was never requested, when its source is gone and when the clip has
  // ended. A true result therefore means that a press made the sound recently, since the clip
  // lasts only 0.07 s.
  bool clickPlaying() const {
    auto it = SoundManager::effects.find("Sounds/next button");
    return it != SoundManager::effects.end() && it->second && it->second->isPlaying();
  }
  // Half a second is enough for the pop-in to reach full scale and for the opening click to end,
  // so a click heard later belongs to the control under test.
  void open() {
    btnSet->OnPointerClick(event);
    tw.Seconds(0.5);
  }

  // Declared first, so the world exists before the other members and outlives them.
  TestWorld tw;
  engine::PointerEventData event;
  engine::GameObject* root = nullptr;
  BtnSetControl* btnSet = nullptr;
  engine::GameObject* view = nullptr;
};

}  // namespace

// The first press disarms the button and starts the pop-in. A press while disarmed still plays the
// click but leaves the open panel alone.
TEST_F(SettingsTest, APressOpensThePanelOnceAndAlwaysClicks) {
  btnSet->OnPointerClick(event);
  EXPECT_TRUE(clickPlaying());
  EXPECT_FALSE(btnSet->IsClick());
  EXPECT_TRUE(view->activeSelf());
  tw.Seconds(0.5);
  EXPECT_FLOAT_EQ(view->transform()->localScale().x, 1.0f);
  // The first click must have ended, or the check after the second press would pass on the old
  // sound.
  ASSERT_FALSE(clickPlaying());

  btnSet->OnPointerClick(event);
  EXPECT_TRUE(clickPlaying()) << "the click sound plays on every press";
  EXPECT_FALSE(btnSet->IsClick());
  EXPECT_FALSE(engine::tween::IsTweening(view->transform())) << "no second pop-in";
}

// This handler only shows the panel. The button starts armed and stays so, unlike after
// OnPointerClick.
TEST_F(SettingsTest, OnClickMeShowsWithoutSoundOrArming) {
  btnSet->onClickMe(event);
  EXPECT_TRUE(view->activeSelf());
  EXPECT_FALSE(clickPlaying());
  EXPECT_TRUE(btnSet->IsClick());
}

// SettingsTest is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SettingsCloseTest : public SettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsCloseTest, ClosingHidesAtTinyScaleAndArmsTheButton) {
  open();
  ASSERT_FALSE(clickPlaying());
  engine::GameObject* control = find(GetParam());
  // The parameter names an object, not a type. Looking for the click interface among its
  // components lets one test body drive two unrelated classes.
  for (auto& c : control->components())
    if (auto* h = dynamic_cast<engine::IPointerClickHandler*>(c.get())) h->OnPointerClick(event);
  EXPECT_TRUE(clickPlaying());
  EXPECT_FALSE(view->activeSelf());
  // The scale has to be put back on closing, because the next opening grows from whatever scale
  // the panel has.
  EXPECT_FLOAT_EQ(view->transform()->localScale().x, 0.01f);
  EXPECT_TRUE(btnSet->IsClick());
  tw.Frames(1);
  btnSet->OnPointerClick(event);
  EXPECT_TRUE(view->activeSelf()) << "the next press opens it again";
  tw.Frames(1);
  // One frame into the pop-in the panel must still be small; had closing left it at 1, this would
  // fail.
  EXPECT_LT(view->transform()->localScale().x, 0.2f) << "and it grows from 0.01";
}

INSTANTIATE_TEST_SUITE_P(Controls, SettingsCloseTest, ::testing::Values("SetView/BtnClose", "SetView/BGMark"));

TEST_F(SettingsTest, CloseControlsWithoutWiringWarnAndStillClick) {
  for (const char* type : {"BtnColseBySet", "ImgBGMarkBySet"}) {
    // Cleared in each round, so the second control cannot pass on the warnings of the first.
    tw.log().Clear();
    engine::GameObject* go = engine::GameObject::Create(type);
    auto* handler = dynamic_cast<engine::IPointerClickHandler*>(go->AddComponent(type));
    ASSERT_NE(handler, nullptr);
    // Longer than the 0.07 s click, so the sound checked below comes from this round's press and
    // not from the previous one.
    tw.Seconds(0.2);
    handler->OnPointerClick(event);
    EXPECT_TRUE(clickPlaying()) << type;
    EXPECT_TRUE(tw.log().Logged("goHideView is null")) << type;
    EXPECT_TRUE(tw.log().Logged("btnSet is null")) << type;
  }
}

// The stored value is the inverse of isOpen: 1 means muted and shows the "off" icon. Reading with
// a default of -1 tells a key that was never written from a stored 0.
TEST_F(SettingsTest, TwoMusicPressesReturnTheSwitchTheStoreAndTheIcon) {
  open();
  auto* music = at<BtnMusicBySetView>("SetView/BtnMusic");
  EXPECT_TRUE(music->isOpen);
  EXPECT_EQ(icon("SetView/BtnMusic"), "UI/set/music_on");
  music->OnPointerClick(event);
  EXPECT_FALSE(music->isOpen);
  EXPECT_EQ(icon("SetView/BtnMusic"), "UI/set/music_off");
  EXPECT_TRUE(SoundManager::MusicIsOff());
  EXPECT_EQ(engine::Prefs::GetInt("music_mute", -1), 1);
  EXPECT_FALSE(clickPlaying()) << "the switches make no click";
  music->OnPointerClick(event);
  EXPECT_TRUE(music->isOpen);
  EXPECT_EQ(icon("SetView/BtnMusic"), "UI/set/music_on");
  EXPECT_FALSE(SoundManager::MusicIsOff());
  EXPECT_EQ(engine::Prefs::GetInt("music_mute", -1), 0);
}

// The music switch is checked as well, to show that the two toggles do not share their state.
TEST_F(SettingsTest, TheEffectToggleFlipsTheEffectSwitch) {
  open();
  at<BtnSoundBySetView>("SetView/BtnSound")->OnPointerClick(event);
  EXPECT_TRUE(SoundManager::EffectIsOff());
  EXPECT_EQ(engine::Prefs::GetInt("effect_mute", -1), 1);
  EXPECT_FALSE(SoundManager::MusicIsOff());
  EXPECT_EQ(icon("SetView/BtnSound"), "UI/set/sound_off");
}

// The missing keys prove that this toggle writes neither sound switch, not even with an unchanged
// value.
TEST_F(SettingsTest, TheNotificationToggleChangesOnlyItsIcon) {
  open();
  auto* notice = at<BtnNotifionBySetView>("SetView/BtnNotifion");
  notice->OnPointerClick(event);
  EXPECT_EQ(icon("SetView/BtnNotifion"), "UI/set/notice_off");
  EXPECT_FALSE(notice->isOpen);
  EXPECT_FALSE(engine::Prefs::HasKey("music_mute"));
  EXPECT_FALSE(engine::Prefs::HasKey("effect_mute"));
  EXPECT_FALSE(SoundManager::MusicIsOff());
  EXPECT_FALSE(SoundManager::EffectIsOff());
  // Reopening keeps what it showed: nothing stored stands behind it.
  view->SetActive(false);
  view->SetActive(true);
  EXPECT_FALSE(notice->isOpen);
  EXPECT_EQ(icon("SetView/BtnNotifion"), "UI/set/notice_off");
}

// Does not use the SettingsTest fixture, whose SetUp builds the scene before the test body could
// store anything. Here the switches are written first.
TEST(SettingsStoredTest, TogglesShowTheStoredSwitchesWhenThePanelFirstOpens) {
  TestWorld tw;
  engine::Prefs::SetInt("effect_mute", 1);
  engine::Prefs::SetInt("music_mute", 0);
  engine::GameObject* root = engine::Instantiate(*engine::Template::FromText(kSettings, "settings scene"));
  tw.Frames(1);
  engine::PointerEventData event;
  // No frame runs between this press and the checks, so the toggles must take the stored values
  // while the panel is being activated.
  root->transform()->Find("BtnSet")->gameObject()->GetComponent<BtnSetControl>()->OnPointerClick(event);
  engine::GameObject* sound = root->transform()->Find("SetView/BtnSound")->gameObject();
  engine::GameObject* music = root->transform()->Find("SetView/BtnMusic")->gameObject();
  EXPECT_TRUE(SoundManager::EffectIsOff());
  EXPECT_FALSE(sound->GetComponent<BtnSoundBySetView>()->isOpen);
  EXPECT_EQ(sound->GetComponent<engine::Image>()->sprite->resourcePath(), "UI/set/sound_off");
  EXPECT_TRUE(music->GetComponent<BtnMusicBySetView>()->isOpen);
  EXPECT_EQ(music->GetComponent<engine::Image>()->sprite->resourcePath(), "UI/set/music_on");

  // Starting from a stored 1, a press must flip to 0 and turn the icon on, so the toggle works
  // from the stored state and not from the template's.
  sound->GetComponent<BtnSoundBySetView>()->OnPointerClick(event);
  EXPECT_FALSE(SoundManager::EffectIsOff());
  EXPECT_EQ(engine::Prefs::GetInt("effect_mute", -1), 0);
  EXPECT_TRUE(sound->GetComponent<BtnSoundBySetView>()->isOpen);
  EXPECT_EQ(sound->GetComponent<engine::Image>()->sprite->resourcePath(), "UI/set/sound_on");
}
