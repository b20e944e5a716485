// Every SVG picture in resources uses only what our rasteriser draws: an arc whose two ends coincide is
// dropped (level 3's torch once lost its hole that way), and text, filters, masks, clip paths,
// patterns, CSS styles and unknown elements are not drawn or drawn wrongly.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/LevelFiles.h"

using velmora::test::ReadText;

namespace {

namespace fs = std::filesystem;

// What the rasteriser knows; anything else is skipped by it.
const std::set<std::string> kKnownElements = {"svg",  "g",        "path",    "rect", "circle",         "ellipse",
                                              "line", "polyline", "polygon", "defs", "linearGradient", "radialGradient",
                                              "stop"};

// Attributes that ask for something it does not do.
const std::vector<std::pair<std::string, std::string>> kUnsupportedAttributes = {
    {"filter", "a filter"}, {"mask", "a mask"}, {"clip-path", "a clip path"}, {"class", "a CSS class"}};

/// Arcs in one path's data whose end point is (almost) its start point: what "A" draws as nothing.
std::vector<std::string> closedArcs(const std::string& d) {
  std::vector<std::string> found;
  size_t i = 0;
  auto skip = [&] {
    while (i < d.size() && (std::isspace(uint8_t(d[i])) || d[i] == ',')) ++i;
  };
  auto number = [&](double& out) {
    skip();
    const char* start = d.c_str() + i;
    char* end = nullptr;
    out = std::strtod(start, &end);
    if (end == start) return false;
    i += size_t(end - start);
    return true;
  };
  // Arc flags may be written without separators ("0 01 1"), so they are read one digit each.
  auto flag = [&](double& out) {
    skip();
    if (i >= d.size() || (d[i] != '0' && d[i] != '1')) return false;
    out = d[i++] - '0';
    return true;
  };
  double x = 0, y = 0, startX = 0, startY = 0;
  char command = 0;
  while (true) {
    skip();
    if (i >= d.size()) break;
    if (std::isalpha(uint8_t(d[i]))) command = d[i++];
    const bool rel = std::islower(uint8_t(command));
    const char c = char(std::toupper(uint8_t(command)));
    double v[7] = {};
    auto read = [&](int n) {
      for (int k = 0; k < n; ++k)
        if (!number(v[k])) return false;
      return true;
    };
    if (c == 'Z') {
      x = startX;
      y = startY;
      continue;
    }
    bool ok = true;
    switch (c) {
      case 'M':
      case 'L':
      case 'T':
        ok = read(2);
        x = rel ? x + v[0] : v[0];
        y = rel ? y + v[1] : v[1];
        if (c == 'M') {
          startX = x;
          startY = y;
          command = rel ? 'l' : 'L';  // further pairs after a move are lines
        }
        break;
      case 'H':
        ok = read(1);
        x = rel ? x + v[0] : v[0];
        break;
      case 'V':
        ok = read(1);
        y = rel ? y + v[0] : v[0];
        break;
      case 'C':
        ok = read(6);
        x = rel ? x + v[4] : v[4];
        y = rel ? y + v[5] : v[5];
        break;
      case 'S':
      case 'Q':
        ok = read(4);
        x = rel ? x + v[2] : v[2];
        y = rel ? y + v[3] : v[3];
        break;
      case 'A': {
        ok = number(v[0]) && number(v[1]) && number(v[2]) && flag(v[3]) && flag(v[4]) && number(v[5]) && number(v[6]);
        double ex = rel ? x + v[5] : v[5], ey = rel ? y + v[6] : v[6];
        if (ok && std::hypot(ex - x, ey - y) < 0.5)
          found.push_back("an arc from (" + std::to_string(x) + ", " + std::to_string(y) +
                          ") that ends where it starts");
        x = ex;
        y = ey;
        break;
      }
      default: ok = false;
    }
    if (!ok) {
      found.push_back("path data it cannot read at \"" + d.substr(i, 20) + "\"");
      break;
    }
  }
  return found;
}

/// What in one SVG text the rasteriser would not draw as written.
std::vector<std::string> problems(const std::string& svg) {
  std::vector<std::string> out;
  // Comments are the author's; what is inside them is not drawn.
  std::string text = std::regex_replace(svg, std::regex("<!--[\\s\\S]*?-->"), "");
  std::set<std::string> unknown;
  static const std::regex element("<([A-Za-z][A-Za-z0-9:_-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1];
    if (name == "style") out.push_back("a CSS <style> element");
    else if (!kKnownElements.count(name) && unknown.insert(name).second) out.push_back("a <" + name + "> element");
  }
  for (const auto& [attribute, what] : kUnsupportedAttributes)
    if (std::regex_search(text, std::regex("\\s" + attribute + "\\s*="))) out.push_back(what + " (" + attribute + "=)");
  static const std::regex pathData("\\sd\\s*=\\s*\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pathData); it != std::sregex_iterator(); ++it)
    for (const std::string& arc : closedArcs((*it)[1])) out.push_back(arc);
  return out;
}

struct Construct {
  const char* what;
  const char* svg;
  const char* found;  // "" when nothing should be found
};
void PrintTo(const Construct& c, std::ostream* os) { *os << c.what; }

class SvgCheckTest : public testing::TestWithParam<Construct> {};

TEST_P(SvgCheckTest, FindsWhatTheRasteriserCannotDraw) {
  const Construct& c = GetParam();
  std::vector<std::string> got = problems(c.svg);
  if (std::string(c.found).empty()) {
    EXPECT_EQ(got, std::vector<std::string>{}) << c.what;
    return;
  }
  ASSERT_EQ(got.size(), 1u) << c.what;
  EXPECT_NE(got[0].find(c.found), std::string::npos) << c.what << ": " << got[0];
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, SvgCheckTest,
    testing::Values(
        // Level 3's torch hole as it was: one arc whose ends are 0.01 apart.
        Construct{"closed arc", R"s(<svg><path d="M0 0 H180 V180 H0 Z M90 6 A84 84 0 1 0 90.01 6 Z"/></svg>)s",
                  "ends where it starts"},
        Construct{"relative closed arc", R"s(<svg><path d="m10 10 a5 5 0 1 0 0.1 0"/></svg>)s", "ends where it starts"},
        Construct{"two half arcs", R"s(<svg><path d="M90 6 A84 84 0 0 0 90 174 A84 84 0 0 0 90 6 Z"/></svg>)s", ""},
        Construct{"packed arc flags", R"s(<svg><path d="M0 0a5 5 0 01 10 0"/></svg>)s", ""},
        Construct{"plain shapes",
                  R"s(<svg><g><rect x="1" y="1" width="4" height="4" rx="1"/><circle cx="1" cy="1" r="1"/></g></svg>)s",
                  ""},
        Construct{"comment", R"s(<svg><!-- <text> in a comment is not drawn --><rect width="1" height="1"/></svg>)s",
                  ""},
        Construct{"text", R"s(<svg><text x="0" y="10">hi</text></svg>)s", "<text>"},
        Construct{"filter", R"s(<svg><rect filter="url(#f)"/></svg>)s", "a filter"},
        Construct{"filter element", R"s(<svg><defs><filter id="f"/></defs></svg>)s", "<filter>"},
        Construct{"mask", R"s(<svg><rect mask="url(#m)"/></svg>)s", "a mask"},
        Construct{"clip path", R"s(<svg><rect clip-path="url(#c)"/></svg>)s", "a clip path"},
        Construct{"pattern", R"s(<svg><defs><pattern id="p"/></defs></svg>)s", "<pattern>"},
        Construct{"CSS style", R"s(<svg><style>rect{fill:red}</style></svg>)s", "<style>"},
        Construct{"CSS class", R"s(<svg><rect class="a"/></svg>)s", "a CSS class"},
        Construct{"unknown element", R"s(<svg><use href="#a"/></svg>)s", "<use>"}),
    [](const testing::TestParamInfo<Construct>& info) {
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(uint8_t(ch)) ? ch : '_';
      return name;
    });

TEST(SvgContentTest, EveryPictureInResourcesIsDrawnAsWritten) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "resources")) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    for (const std::string& p : problems(ReadText(entry.path())))
      ADD_FAILURE() << fs::relative(entry.path(), VELMORA_SOURCE_DIR).string() << ": " << p;
  }
  EXPECT_GT(files, 100) << "the pictures were found";
}

}  // namespace
