// Which font a text is drawn with: the Latin one for texts without CJK characters while it is set.
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/Text.h"
#include "tests/support/TestWorld.h"

TEST(TextFontTest, TextsWithoutCjkUseTheLatinFontWhileOneIsSet) {
  velmora::test::TestWorld tw;
  engine::Text text;
  text.text = "Level 1";
  EXPECT_EQ(text.FontFile(), engine::Renderer::FontPath()) << "no Latin font set";
  engine::Text::SetLatinFontPath(engine::Text::DefaultLatinFontPath());
  EXPECT_EQ(text.FontFile(), engine::Text::DefaultLatinFontPath());
  for (const char* cjk : {"关卡 1", "Level 1，", "ＡＢ", "かな"}) {
    text.text = cjk;
    EXPECT_EQ(text.FontFile(), engine::Renderer::FontPath()) << cjk;
  }
  engine::Text::SetLatinFontPath("");
}

TEST(TextFontTest, AMissingLatinFontLeavesEveryTextOnTheCjkFont) {
  velmora::test::TestWorld tw;
  engine::Text::SetLatinFontPath("/nowhere/Latin.ttf");
  EXPECT_EQ(engine::Text::LatinFontPath(), "");
  EXPECT_TRUE(tw.log().Logged("Latin font /nowhere/Latin.ttf not found"));
  engine::Text text;
  text.text = "Level 1";
  EXPECT_EQ(text.FontFile(), engine::Renderer::FontPath());
}

// A line typed out a character at a time is laid out as the whole line: a growing word does not jump
// to the next line when it no longer fits.
TEST(TextFontTest, ATextBeingTypedOutKeepsTheLinesItEndsWith) {
  velmora::test::TestWorld tw;
  engine::Text text;
  text.fontSize = 30;
  text.text = "I'm on my ph";
  const float box = text.Measure(0).width + 2;  // the partial line fits, the whole one does not
  text.text = "I'm on my phone";
  ASSERT_EQ(text.Measure(box).lines, (std::vector<std::string>{"I'm on my", "phone"}));
  text.text = "I'm on my ph";
  EXPECT_EQ(text.Measure(box).lines, (std::vector<std::string>{"I'm on my ph"})) << "laid out alone";
  text.layoutText = "I'm on my phone";
  EXPECT_EQ(text.Measure(box).lines, (std::vector<std::string>{"I'm on my", "ph"}));
  text.layoutText = "something else";
  EXPECT_EQ(text.Measure(box).lines, (std::vector<std::string>{"I'm on my ph"})) << "not its beginning: ignored";
}
