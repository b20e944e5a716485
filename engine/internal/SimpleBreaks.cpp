// A small subset of the Unicode line breaking rules: enough for the game's Chinese and English texts.
#include "engine/internal/SimpleBreaks.h"

#include <cstdint>

namespace engine::internal {

namespace {

// The lead byte alone decides the length; bytes past the end of the text read as 0. "，" is EF BC
// 8C: 0xF000 | 0xF00 | 0x0C = 0xFF0C.
uint32_t decode(const std::string& s, size_t at, size_t& length) {
  auto byte = [&](size_t i) { return i < s.size() ? uint32_t(uint8_t(s[i])) : 0u; };
  uint32_t b = byte(at);
  if (b < 0x80) return length = 1, b;
  if ((b >> 5) == 0x6) return length = 2, ((b & 0x1F) << 6) | (byte(at + 1) & 0x3F);
  if ((b >> 4) == 0xE) return length = 3, ((b & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
  length = 4;
  return ((b & 0x07) << 18) | ((byte(at + 1) & 0x3F) << 12) | ((byte(at + 2) & 0x3F) << 6) | (byte(at + 3) & 0x3F);
}

bool ideographic(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Marks that may not begin a line.
bool closing(uint32_t c) {
  static const char32_t marks[] = U"，。、！？：；）」』】》〉〕］｝”’….,!?:;)]}%ー～";
  // The array ends with a terminating 0, which the test of m keeps from matching.
  for (char32_t m : marks)
    if (m && c == uint32_t(m)) return true;
  return false;
}

// Marks that may not end a line.
bool opening(uint32_t c) {
  static const char32_t marks[] = U"（「『【《〈〔［｛“‘([{";
  for (char32_t m : marks)
    if (m && c == uint32_t(m)) return true;
  return false;
}

// U+3000 also lies in the ideographic ranges, so callers must test for a space first.
bool space(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

// Looks at each character with the one after it and writes the verdict on the character's last
// byte. "Hi 你" gives 2, 2, 1, 3, 3, 0: the only optional break is after the space.
std::vector<char> SimpleBreakOpportunities(const std::string& text) {
  std::vector<char> out(text.size(), kInsideChar);
  size_t at = 0;
  while (at < text.size()) {
    size_t length = 0, nextLength = 0;
    uint32_t c = decode(text, at, length);
    // A character cut off at the end of the text claims more bytes than there are; the clamp keeps
    // the index inside out.
    size_t last = std::min(text.size(), at + length) - 1;
    size_t next = at + length;
    if (next >= text.size()) {
      out[last] = kMustBreak;
      break;
    }
    uint32_t n = decode(text, next, nextLength);
    bool allow = false;
    // Prohibitions come first because fullwidth marks such as "，" and "（" also count as
    // ideographic. In a run of spaces only the last one allows a break.
    if (closing(n) || space(n) || opening(c)) allow = false;
    else if (space(c)) allow = true;
    else if (ideographic(c) || ideographic(n) || opening(n)) allow = !(c == '-' && !ideographic(n));
    else if (c == '-' || c == 0x2014) allow = true;
    out[last] = allow ? kAllowBreak : kNoBreak;
    at = next;
  }
  return out;
}

}  // namespace engine::internal
