// A returning player on a disk with no room: the saved level and answers are read as they are, the
// player is told once that progress cannot be saved, and the play of that session is saved as soon
// as there is room again.
#include <gtest/gtest.h>

#include <string>

#include "data/DataManager.h"
#include "framework/StringTable.h"
#include "platform/engine.h"
#include "tests/support/Files.h"
#include "tests/support/TestWorld.h"

using velmora::test::FileSizeLimit;

namespace {

constexpr const char* kNotice = "Game/UIGameMain/Notice/View";

std::string solution(int number) {
  return std::string(VELMORA_SOURCE_DIR) + "/resources/Solutions/Level0000" + std::to_string(number) + ".txt";
}

class FullDiskTest : public testing::Test {
 protected:
  FullDiskTest() : tw(options()) {}
  static velmora::test::TestWorldOptions options() {
    velmora::test::TestWorldOptions o;
    o.privacyConsent = -1;  // stored below, before the disk fills
    return o;
  }
  // A player who agreed and is on level 2, the store closed (its journal is made anew at the start).
  void SaveAReturningPlayer() {
    engine::Prefs::SetInt("newplayer", 0);
    engine::Prefs::SetInt("currentlevel", 1);
    engine::Prefs::SetInt("privacyconsent", 1);
    engine::Prefs::SetString("leveljoin", "1|2");
    engine::Prefs::Close();
  }
  std::string Label() { return tw.Find("Game/UIGameMain/TopBar/TxtLevel")->GetComponent<engine::Text>()->text; }
  int Told() { return tw.log().Count("显示提示: notice.cannotSave"); }

  velmora::test::TestWorld tw;
};

}  // namespace

TEST_F(FullDiskTest, AReturningPlayerPlaysOnFromTheirLevelIsToldOnceAndThePlayIsSavedWhenThereIsRoom) {
  SaveAReturningPlayer();
  FileSizeLimit full(16 * 1024);
  tw.LoadScene("Scenes/Game");
  tw.Seconds(1);
  EXPECT_EQ(Label(), "关卡 2") << "the saved level, not level 1";
  EXPECT_FALSE(tw.Active("Game/UIGameMain/Consent/View")) << "the stored answer holds";
  ASSERT_TRUE(tw.Active(kNotice));
  EXPECT_EQ(tw.Find(kNotice)->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text,
            Velmora::StringTable::Get("notice.cannotSave"));
  EXPECT_EQ(tw.log().Count("preference store"), 1) << "one line about the store";

  // Level 2 solved and the next pressed: every save fails, the player is not told again.
  ASSERT_TRUE(tw.RunScriptFile(solution(2)));
  ASSERT_TRUE(tw.WaitFor([&] { return tw.Active("Game/UIGameMain/PassView/BtnNext"); }, 10));
  tw.Seconds(1.5);
  tw.TapObject("Game/UIGameMain/PassView/BtnNext");
  tw.Seconds(1);
  EXPECT_EQ(Label(), "关卡 3");
  EXPECT_EQ(Told(), 1);
  EXPECT_EQ(tw.log().Count("preference store"), 1);

  // Room again: the next save (level 3 solved) writes all that waited.
  full.Lift();
  ASSERT_TRUE(tw.RunScriptFile(solution(3)));
  tw.Seconds(2);
  engine::Prefs::Close();
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel"), 2);
  EXPECT_EQ(engine::Prefs::GetString("leveljoin"), "1|2|3");
  EXPECT_EQ(engine::Prefs::GetInt("solvedlevel"), 2);
  EXPECT_EQ(engine::Prefs::GetInt("privacyconsent"), 1);
}
