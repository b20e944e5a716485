// Greedy line filling over libunibreak's break opportunities.
#include "engine/internal/LineBreak.h"

#include <algorithm>
#include <mutex>

#ifdef VELMORA_NO_UNIBREAK
#include "engine/internal/SimpleBreaks.h"
#else
#include <linebreak.h>
#endif

namespace engine {

namespace {

#ifdef VELMORA_NO_UNIBREAK
constexpr char LINEBREAK_MUSTBREAK = internal::kMustBreak;
constexpr char LINEBREAK_ALLOWBREAK = internal::kAllowBreak;
void init_linebreak() {}
#endif

std::once_flag unibreakReady;

std::vector<char> breakOpportunities(const std::string& para, [[maybe_unused]] const std::string& language) {
#ifdef VELMORA_NO_UNIBREAK
  return internal::SimpleBreakOpportunities(para);
#else
  std::vector<char> brks(para.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(para.data()), para.size(), language.c_str(), brks.data());
  return brks;
#endif
}

// Byte offsets where the code points of `s` start, and s.size() at the end.
std::vector<size_t> codePointOffsets(const std::string& s) {
  std::vector<size_t> at;
  for (size_t i = 0; i < s.size(); ++i)
    if ((uint8_t(s[i]) & 0xC0) != 0x80) at.push_back(i);
  at.push_back(s.size());
  return at;
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

void breakParagraph(std::string para, size_t at, int wrapPx, const std::function<int(const std::string&)>& fitting,
                    const std::string& language, size_t maxLines, BrokenLines& out) {
  // Measuring shapes all it is given: the whole rest of a long paragraph for every line made its
  // breaking quadratic. A line holds only what fits, so `fitting` sees a window of
  // about twice the last line, grown while it all fits; the one after the last fitting code point is
  // inside it, so kerning at the edge measures as before.
  size_t window = 32;
  while (true) {
    std::vector<size_t> cps = codePointOffsets(para);
    const size_t total = cps.size() - 1;
    int count = -1;
    if (wrapPx > 0 && !para.empty()) {
      for (size_t w = std::min(window, total);; w = std::min(total, w * 2)) {
        count = fitting(w < total ? para.substr(0, cps[w]) : para);
        if (count < 0 || w >= total || size_t(count) + 1 < w) break;
      }
      if (count > 0) window = std::max<size_t>(16, size_t(count) * 2);
    }
    if (count < 0 || count >= int(cps.size()) - 1) {
      out.lines.push_back(para);
      out.starts.push_back(at);
      return;
    }
    // Spaces may hang past the edge: a line that fits up to a space breaks after it.
    size_t edge = cps[size_t(count)];
    while (edge < para.size() && isSpace(para[edge])) ++edge;
    std::vector<char> brks = breakOpportunities(para, language);
    // brks[i] tells about a break after byte i; the last opportunity whose line ends by the edge wins.
    size_t cut = 0;
    for (size_t i = 0; i + 1 < para.size() && i < edge; ++i)
      if (brks[i] == LINEBREAK_ALLOWBREAK || brks[i] == LINEBREAK_MUSTBREAK) cut = i + 1;
    if (cut == 0) {
      cut = cps[size_t(std::max(count, 1))];
      out.cutWord = true;
    }
    std::string line = para.substr(0, cut);
    while (!line.empty() && isSpace(line.back())) line.pop_back();
    out.lines.push_back(line);
    out.starts.push_back(at);
    size_t keep = cut;
    while (keep < para.size() && isSpace(para[keep])) ++keep;
    para = para.substr(keep);
    at += keep;
    if (para.empty() || (maxLines > 0 && out.lines.size() >= maxLines)) return;
  }
}

}  // namespace

BrokenLines BreakLines(const std::string& text, int wrapPx, const std::function<int(const std::string& line)>& fitting,
                       const std::string& language, size_t maxLines) {
  std::call_once(unibreakReady, [] { init_linebreak(); });
  BrokenLines out;
  size_t from = 0;
  while (from <= text.size()) {
    size_t nl = text.find('\n', from);
    breakParagraph(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from), from, wrapPx, fitting,
                   language, maxLines, out);
    if (nl == std::string::npos || (maxLines > 0 && out.lines.size() >= maxLines)) break;
    from = nl + 1;
  }
  return out;
}

BrokenLines PrefixOfLines(const BrokenLines& whole, size_t bytes) {
  BrokenLines out;
  for (size_t i = 0; i < whole.lines.size() && i < whole.starts.size(); ++i) {
    size_t start = whole.starts[i];
    // A line that starts past the end, but not the first one: an empty text is one empty line.
    if (i > 0 && start >= bytes) break;
    out.lines.push_back(whole.lines[i].substr(0, bytes > start ? bytes - start : 0));
    out.starts.push_back(start);
  }
  if (out.lines.empty()) {
    out.lines.push_back("");
    out.starts.push_back(0);
  }
  out.cutWord = whole.cutWord;
  return out;
}

}  // namespace engine
