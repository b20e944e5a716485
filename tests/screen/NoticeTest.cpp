// The brief notice line: one keyed text in the player's language for its time, over the game and under
// the privacy panels, taking no taps.
#include <gtest/gtest.h>

#include <string>

#include "framework/StringTable.h"
#include "screen/Notice.h"
#include "tests/support/TestWorld.h"

using Velmora::Notice;
using Velmora::StringTable;

namespace {

// Shows notices in a headless world and follows the view's visibility and text over time. The main
// path is a key passed to Notice::Show, looked up in the string table for the current language,
// and shown by the Game scene's notice view for 2.5 s. Further tests replace a notice, switch
// language under it, ask for one before the scene exists, and check its place among the panels.
// The last test reaches the notice through the escape key, once for each language.
constexpr const char* kView = "Game/UIGameMain/Notice/View";
constexpr const char* kKey = "notice.cannotSave";

class NoticeTest : public testing::Test {
 protected:
  NoticeTest() : tw(options()) {}
  // Static because it runs in the constructor's initialiser list, before tw exists.
  static velmora::test::TestWorldOptions options() {
    velmora::test::TestWorldOptions o;
    o.privacyConsent = 0;
    return o;
  }
  std::string Shown() {
    return tw.Find(kView)->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text;
  }

  velmora::test::TestWorld tw;
};

}  // namespace

TEST_F(NoticeTest, AKeysTextShowsForItsTimeAndThenGoes) {
  tw.LoadScene("Scenes/Game");
  tw.Frames(2);
  EXPECT_FALSE(tw.Active(kView));
  Notice::Show(kKey);
  ASSERT_TRUE(tw.Active(kView));
  // The expected text comes from the string table, so the check holds in whichever language the
  // world chose.
  EXPECT_EQ(Shown(), StringTable::Get(kKey));
  tw.Seconds(2.4);
  EXPECT_TRUE(tw.Active(kView)) << "up for 2.5 s";
  tw.Seconds(0.2);
  EXPECT_FALSE(tw.Active(kView));
  EXPECT_EQ(Notice::Find()->key(), "");
}

TEST_F(NoticeTest, ANewNoticeReplacesTheOneUpAndShowsForTheWholeTime) {
  tw.LoadScene("Scenes/Game");
  tw.Frames(2);
  Notice::Show("notice.noVideo");
  tw.Seconds(2);
  Notice::Show(kKey);
  EXPECT_EQ(Shown(), StringTable::Get(kKey));
  // The second notice began at 2 s, so it lasts until about 4.5 s. It is checked at 4.3 s, well
  // after the first would have ended at 2.5 s, and again at 4.7 s.
  tw.Seconds(2.3);
  EXPECT_TRUE(tw.Active(kView)) << "the first one's end does not take the second away";
  tw.Seconds(0.4);
  EXPECT_FALSE(tw.Active(kView));
}

TEST_F(NoticeTest, TheTextFollowsTheLanguageSwitchWhileItIsUp) {
  tw.LoadScene("Scenes/Game");
  tw.Frames(2);
  Notice::Show(kKey);
  std::string english;
  ASSERT_TRUE(StringTable::Lookup(StringTable::kEnglish, kKey, english));
  // Show is not called again: the notice already up has to look its key up anew.
  StringTable::SetLanguage(StringTable::kEnglish);
  tw.Frames(1);
  EXPECT_EQ(Shown(), english);
}

TEST_F(NoticeTest, ANoticeAskedForBeforeTheSceneCameUpShowsWhenItDoes) {
  // The store finds it cannot save while it loads, in the game manager's Awake.
  Notice::Show(kKey);
  tw.LoadScene("Scenes/Game");
  tw.Frames(1);
  ASSERT_TRUE(tw.Active(kView));
  EXPECT_EQ(Shown(), StringTable::Get(kKey));
}

TEST_F(NoticeTest, ItTakesNoTapsAndSitsUnderThePrivacyPanels) {
  tw.LoadScene("Scenes/Game");
  tw.Frames(2);
  Notice::Show(kKey);
  tw.Frames(1);
  for (const auto& hit : engine::EventSystem::RaycastAll(tw.ScreenPoint(kView)))
    EXPECT_EQ(hit.gameObject->transform()->IsChildOf(tw.Find("Game/UIGameMain/Notice")->transform()), false)
        << "the notice took the tap at its centre";

  // Drawn in sibling order: after the level and the main screen's panels, before the privacy panels.
  engine::Transform* main = tw.Find("Game/UIGameMain")->transform();
  auto index = [&](const char* name) {
    engine::Transform* at = main->Find(name);
    return at ? at->GetSiblingIndex() : -1;
  };
  for (const char* below : {"GameMainScene", "TipsView", "SetView", "PassView", "TipNoVideo"})
    EXPECT_LT(index(below), index("Notice")) << below;
  // A name that is not found gives index -1, which would pass the "below" check by itself; this
  // rules that out for GameMainScene.
  ASSERT_GE(index("GameMainScene"), 0);
  for (const char* above : {"Privacy", "Consent"}) EXPECT_GT(index(above), index("Notice")) << above;
}

class BackNoticeTest : public testing::TestWithParam<std::string> {};

TEST_P(BackNoticeTest, AFirstBackPressShowsThatASecondQuickOneQuits) {
  velmora::test::TestWorldOptions o;
  o.languages = {GetParam()};
  velmora::test::TestWorld tw(o);
  StringTable::Reset();  // chosen again from the languages above
  tw.LoadScene("Scenes/Game");
  tw.Seconds(0.5);
  tw.Run("key escape");
  ASSERT_TRUE(tw.Active(kView)) << "the first press shows on screen";
  std::string want;
  // The parameter serves both as the system language and as the string table's language, so the
  // wanted text is read without relying on the language the game chose.
  ASSERT_TRUE(StringTable::Lookup(GetParam(), "notice.backTwiceToQuit", want));
  EXPECT_EQ(tw.Find(kView)->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text, want);
  EXPECT_FALSE(engine::Application::isQuitting());
  tw.Seconds(2.6);
  EXPECT_FALSE(tw.Active(kView));

  // A press that closes an open panel is no first press: no notice.
  tw.TapObject("Game/UIGameMain/TopBar/BtnSet");
  tw.Seconds(0.5);
  tw.Run("key escape");
  EXPECT_FALSE(tw.Active(kView));
}

// The parameter becomes part of the test's name, so further values must stay within letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, BackNoticeTest, testing::Values("zh", "en"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
