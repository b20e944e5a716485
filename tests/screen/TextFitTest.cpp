// Every text a player reads, in Chinese and in English, laid out in the box it is shown in: none may
// overflow its box or have a word cut inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "framework/StringTable.h"
#include "screen/GOTextControl.h"
#include "screen/LocalText.h"
#include "screen/TestTips.h"
#include "tests/e2e/LevelFiles.h"
#include "tests/support/TestWorld.h"

using Velmora::StringTable;

namespace {

class TextFitTest : public testing::TestWithParam<std::string> {
 protected:
  TextFitTest() : tw(options()) {}
  static velmora::test::TestWorldOptions options() {
    velmora::test::TestWorldOptions o;
    o.languages = {GetParam()};
    o.privacyConsent = -1;
    return o;
  }

  // `text` as `box` would show it; `scrolls`: the box grows with its text, only the width counts.
  void Fit(engine::Text* box, const std::string& text, const std::string& what, bool scrolls = false) {
    ASSERT_NE(box, nullptr) << what;
    if (text.empty()) return;
    auto* rt = box->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr) << what;
    const std::string shown = box->text;
    box->text = text;
    const engine::Rect r = rt->rect();
    const engine::TextMetrics m = box->Measure(r.width);
    const std::string font = box->FontFile();
    box->text = shown;
    ASSERT_TRUE(m.measured) << what << ": the font " << font << " cannot be opened";
    ++checked;
    EXPECT_FALSE(m.cutWord) << what << ": a word is cut in a box " << r.width << " wide: \"" << text << "\"";
    EXPECT_LE(m.width, r.width) << what << ": \"" << text << "\"";
    if (!scrolls) {
      EXPECT_LE(m.height, r.height + 0.5f)
          << what << ": " << m.lines.size() << " lines of \"" << text << "\" in a box " << r.width << " × " << r.height;
    }
  }
  // Under the scene root "Game", shown or hidden.
  engine::Text* TextAt(const std::string& path) {
    engine::Transform* at = tw.Find("Game")->transform()->Find(path);
    return at ? at->gameObject()->GetComponent<engine::Text>() : nullptr;
  }

  velmora::test::TestWorld tw;
  int checked = 0;
};

}  // namespace

TEST_P(TextFitTest, EveryTextFitsItsBox) {
  ASSERT_EQ(StringTable::Language(), GetParam());
  tw.LoadScene("Scenes/Game");
  tw.Frames(2);
  // The keyed texts of the game scene, the shown and the hidden panels alike.
  for (auto* local : engine::GameObject::FindObjectsOfType<Velmora::LocalText>(true))
    Fit(local->GetComponent<engine::Text>(), StringTable::Get(local->key), local->key);
  Fit(TextAt("UIGameMain/TopBar/TxtLevel"), StringTable::Format("main.level", {"999"}), "the level label");
  using Velmora::Messages::RewardedFailure;
  for (auto why : {RewardedFailure::NoVideo, RewardedFailure::TurnedAway, RewardedFailure::NotWatchedToEnd})
    Fit(TextAt("UIGameMain/TipNoVideo/Text"), Velmora::TestTips::NoticeText(why), "the no-video notice");
  // Whatever the game shows on its brief notice line.
  for (const std::string& key : StringTable::Keys(StringTable::kChinese))
    if (key.rfind("notice.", 0) == 0)
      Fit(TextAt("UIGameMain/Notice/View/Text"), StringTable::Get(key), "notice " + key);
  for (const char* key : {"privacy.withdrawn", "privacy.agreed"})
    Fit(TextAt("UIGameMain/Privacy/View/Panel/TxtNotice"), StringTable::Get(key), key);
  for (const char* key : {"privacy.withdraw", "privacy.agree"})
    Fit(TextAt("UIGameMain/Privacy/View/Panel/BtnConsent/Text"), StringTable::Get(key), key);
  for (const char* panel : {"Consent", "Privacy"})
    Fit(TextAt(std::string("UIGameMain/") + panel + "/View/Panel/PolicyBox/TxtPolicy"),
        StringTable::Document("privacy"), std::string(panel) + ": the policy", true);

  // Each level: its own keyed texts, its catalogue tip and note in the tip panel, and its speech lines
  // in their bubbles. (The answer text is never shown.)
  Velmora::DataManager* dmg = Velmora::Singleton<Velmora::DataManager>::Instance();
  engine::Text* tips = TextAt("UIGameMain/TipsView/Panel/TxtTips");
  engine::Text* note = TextAt("UIGameMain/TipsView/Panel/TxtNote");
  for (int n = 1; n <= velmora::test::LevelCount(); ++n) {
    const std::string name = velmora::test::LevelName(n);
    const Velmora::LevelInfo& entry = dmg->LevelInfoAt(n - 1);
    Fit(tips, entry.tips, name + " tips");
    Fit(note, entry.note, name + " note");
    engine::GameObject* level = tw.Instantiate("Levels/" + name);
    tw.Frames(1);
    for (auto* local : level->GetComponentsInChildren<Velmora::LocalText>(true))
      Fit(local->GetComponent<engine::Text>(), StringTable::Get(local->key), name + " " + local->key);
    for (auto* bubble : level->GetComponentsInChildren<Velmora::GOTextControl>(true)) {
      engine::GameObject* line =
          bubble->transform()->childCount() > 1 ? bubble->transform()->GetChild(1)->gameObject() : nullptr;
      ASSERT_NE(line, nullptr) << name << ": a speech bubble without its text";
      Fit(line->GetComponent<engine::Text>(), entry.says.Line(bubble->index),
          name + " says" + std::to_string(bubble->index));
    }
    engine::Destroy(level);
    tw.Frames(1);
  }
  EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, testing::Values("zh", "en"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
