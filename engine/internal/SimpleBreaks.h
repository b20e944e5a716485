// Line break opportunities by a few of the Unicode rules, for a build without libunibreak (the web
// build: Debian's archive no longer serves its source package).
#pragma once
#include "engine/internal/Private.h"

#include <string>
#include <vector>

namespace engine::internal {

enum SimpleBreak : char { kMustBreak = 0, kAllowBreak = 1, kNoBreak = 2, kInsideChar = 3 };

/// One entry a byte of `text`, about a break after that byte, as libunibreak's set_linebreaks_utf8
/// gives them: after a space, between CJK characters, never before a closing mark ("，", "。", ")")
/// or after an opening one ("（", "“"); the last byte must break, the bytes inside a character are
/// kInsideChar.
std::vector<char> SimpleBreakOpportunities(const std::string& text);

}  // namespace engine::internal
