// The web build's line breaks: its subset of the rules agrees with libunibreak on texts like the game's.
#include <gtest/gtest.h>
#include <linebreak.h>

#include <string>
#include <vector>

#include "engine/internal/SimpleBreaks.h"

namespace {

// Feeds the same strings to libunibreak and to SimpleBreakOpportunities and compares the two
// arrays whole, one break code per UTF-8 byte.
std::vector<char> unibreak(const std::string& text) {
  init_linebreak();
  std::vector<char> brks(text.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), "zh", brks.data());
  return brks;
}

TEST(SimpleBreaks, AgreeWithLibunibreakOnTheGamesKindsOfText) {
  const std::string texts[] = {
      "谁自己会发光？点一下它", "把小猫（它很怕冷）放到火炉旁边。", "Tap the star that shines", "关卡 12",
      "“你好”，他说：“再见！”", "Drag the cat, then the dog.",      "横幅广告 · 测试广告",      "a well-known word",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(engine::internal::SimpleBreakOpportunities(text), unibreak(text)) << text;
  }
}

TEST(SimpleBreaks, TheLastByteMustBreakAndInnerBytesAreInsideACharacter) {
  // 猫 takes three UTF-8 bytes and "a" one, so there are four entries: indexes 0 and 1 lie inside
  // 猫, index 2 allows a break after it, and index 3 is the forced break that ends the text. Empty
  // text has no last byte, so it gives no entries.
  std::vector<char> b = engine::internal::SimpleBreakOpportunities("猫a");
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0], engine::internal::kInsideChar);
  EXPECT_EQ(b[1], engine::internal::kInsideChar);
  EXPECT_EQ(b[2], engine::internal::kAllowBreak);
  EXPECT_EQ(b[3], engine::internal::kMustBreak);
  EXPECT_TRUE(engine::internal::SimpleBreakOpportunities("").empty());
}

}  // namespace
