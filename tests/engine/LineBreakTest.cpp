// Line breaking by the Unicode rules, with every code point one unit wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/internal/LineBreak.h"

namespace {

using Lines = std::vector<std::string>;

// How many code points of `line` fit in `units`.
engine::BrokenLines Break(const std::string& text, int units) {
  return engine::BreakLines(text, units, [units](const std::string& line) {
    int n = 0;
    for (char c : line)
      if ((uint8_t(c) & 0xC0) != 0x80) ++n;
    return std::min(n, units);
  });
}

}  // namespace

TEST(LineBreakTest, LinesBreakWhereTheRulesAllowAndNeverCutAWordThatFits) {
  struct Case {
    std::string text;
    int units;
    Lines lines;
    bool cut;
  };
  const Case cases[] = {
      {"hello world", 8, {"hello", "world"}, false},
      {"ab cd", 2, {"ab", "cd"}, false},  // the space hangs past the edge
      {"Tap the star", 20, {"Tap the star"}, false},
      {"a\nb", 10, {"a", "b"}, false},                   // "\n" always breaks
      {"well-known", 6, {"well-", "known"}, false},      // after a hyphen
      {"你好，世界", 2, {"你", "好，", "世界"}, false},  // never before "，"
      {"谁自己会发光？点一下它", 7, {"谁自己会发光？", "点一下它"}, false},
      {"supercalifragilistic", 8, {"supercal", "ifragili", "stic"}, true},
  };
  for (const Case& c : cases) {
    engine::BrokenLines got = Break(c.text, c.units);
    EXPECT_EQ(got.lines, c.lines) << c.text;
    EXPECT_EQ(got.cutWord, c.cut) << c.text;
  }
}

TEST(LineBreakTest, ALineThatCannotBeMeasuredOrNeedsNoBreakingStaysWhole) {
  auto unmeasured = engine::BreakLines("one two three", 3, [](const std::string&) { return -1; });
  EXPECT_EQ(unmeasured.lines, Lines{"one two three"});
  EXPECT_EQ(Break("one two three", 0).lines, Lines{"one two three"});
  EXPECT_EQ(Break("", 5).lines, Lines{""});
}

TEST(LineBreakTest, EachLineKnowsWhereItStartsAndAPrefixKeepsTheWholeTextsLines) {
  engine::BrokenLines whole = Break("I'm on my phone\nnow", 12);
  ASSERT_EQ(whole.lines, (Lines{"I'm on my", "phone", "now"}));
  EXPECT_EQ(whole.starts, (std::vector<size_t>{0, 10, 16}));
  struct Case {
    size_t bytes;
    Lines lines;
  };
  const Case cases[] = {
      {0, {""}},
      {5, {"I'm o"}},
      {10, {"I'm on my"}},  // the space before the next line
      {12, {"I'm on my", "ph"}},
      {17, {"I'm on my", "phone", "n"}},
      {19, {"I'm on my", "phone", "now"}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::PrefixOfLines(whole, c.bytes).lines, c.lines) << c.bytes;
  // The same prefix broken alone moves "ph" with the rest of the line.
  EXPECT_EQ(Break("I'm on my ph", 12).lines, Lines{"I'm on my ph"});
}
