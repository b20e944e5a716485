// Line breaking by the Unicode rules (libunibreak): where a text may break to fit a box.
#pragma once
#include "engine/internal/Private.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct BrokenLines {
  std::vector<std::string> lines;
  /// Where each line starts in the text, in bytes.
  std::vector<size_t> starts;
  /// A word wider than the box had to be cut inside.
  bool cutWord = false;
};

/// The lines of `text` in a box `wrapPx` wide (≤ 0: no breaking). "\n" always breaks; elsewhere a
/// line ends at the last place the Unicode line breaking rules allow that still fits: between words,
/// between CJK characters, never before a closing mark such as "，" or "!". Spaces at a break are
/// dropped. A line with no such place that fits (one word wider than the box) breaks at its last
/// fitting character and sets cutWord. `fitting(line)` says how many code points from the start of
/// `line` fit in wrapPx, or a negative number when it cannot measure (the line is then kept whole).
/// `language` ("en", "zh") tunes a few rules; empty for the defaults. `maxLines` > 0 stops after that
/// many lines: what a box can show, however long the text (a 100 kB text is not broken to its end).
BrokenLines BreakLines(const std::string& text, int wrapPx, const std::function<int(const std::string& line)>& fitting,
                       const std::string& language = "", size_t maxLines = 0);

/// The lines of the first `bytes` bytes of a text broken as `whole` (BreakLines of the whole text):
/// a text being typed out keeps the lines it will end with, instead of moving a word to the next line
/// once it has grown too long.
BrokenLines PrefixOfLines(const BrokenLines& whole, size_t bytes);

}  // namespace engine
