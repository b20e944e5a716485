// Text helpers of the framework.
#include "framework/Strings.h"

#include "engine/NumberFormat.h"

#include <cxxabi.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace Velmora {

namespace {

// Shared body of both CompositeFormat overloads, making one pass from left to right. Inserted
// arguments are not scanned again, so an argument that itself contains "{1}" comes out literally.
// With arguments "a" and "b", "{0}{{{1}" gives "a{b".
template <class Arg>
std::string compose(std::string_view format, const Arg* argv, size_t argc) {
  std::string out;
  out.reserve(format.size() + 32);
  for (size_t i = 0; i < format.size(); ++i) {
    char ch = format[i];
    // Doubled braces are tested before placeholders: "{{0}}" has to come out as "{0}", not as the
    // first argument in braces.
    if (ch == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (ch == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (ch == '{') {
      size_t close = format.find('}', i + 1);
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = format.substr(i + 1, close - i - 1);
        size_t index = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The whole text between the braces must be a number below argc. For "{x}", "{0:x}" or an
        // index too large, only the "{" is copied below and the scan goes on right after it.
        if (ec == std::errc() && end == digits.data() + digits.size() && index < argc) {
          out += argv[index];
          i = close;
          continue;
        }
      }
    }
    out += ch;
  }
  return out;
}

}  // namespace

std::string CompositeFormat(std::string_view format, std::initializer_list<std::string_view> args) {
  return compose(format, args.begin(), args.size());
}

std::string CompositeFormat(std::string_view format, const std::vector<std::string>& args) {
  return compose(format, args.data(), args.size());
}

namespace {

std::string demangle(const char* mangled) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. On failure the
  // mangled name is returned instead.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

bool isNameChar(char c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Drops every "name::" qualifier, keeping the last component of each name.
std::string unqualified(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (isNameChar(s[i])) {
      size_t j = i;
      while (j < s.size() && isNameChar(s[j])) ++j;
      // A name followed by "::" is skipped together with the colons, while punctuation is copied.
      // Template arguments are therefore shortened too: "std::vector<engine::Vector2>" becomes
      // "vector<Vector2>".
      if (j + 1 < s.size() && s[j] == ':' && s[j + 1] == ':') {
        i = j + 2;
        continue;
      }
      out.append(s, i, j - i);
      i = j;
    } else {
      out += s[i++];
    }
  }
  return out;
}

}  // namespace

std::string TypeNameOf(const std::type_info& type, bool qualified) {
  std::string name = demangle(type.name());
  // This must run before the next replacement, which would remove the "__cxx11::" that this
  // pattern needs to match.
  replaceAll(name, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
  replaceAll(name, "std::__cxx11::", "std::");
  if (qualified) return name;
  // Parentheses are not name characters, so unqualified() would leave this qualifier in the text.
  replaceAll(name, "(anonymous namespace)::", "");
  return unqualified(name);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// `out` is written only on success. The sign must touch the digits: "- 5" fails, as do blank text
// and a lone sign.
bool TryParseInt32(std::string_view s, int32_t& out) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps `value` far from int64 overflow, however long the text is.
    // One past INT32_MAX is let through because "-2147483648" is valid; without the minus, the
    // range check below rejects it.
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = int32_t(value);
  return true;
}

// The 1e15 limit keeps the cast within long long. NaN fails the equality and infinity fails the
// limit, so both go to ShortestText.
std::string NumberText(double value) {
  // Whole numbers read as such ("3000000000", not "3e+09").
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  return engine::ShortestText(value);
}

std::string NumberText(float value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15f) return std::to_string(static_cast<long long>(value));
  return engine::ShortestText(value);
}

std::string ToText(const engine::Vector2& v) { return "(" + NumberText(v.x) + ", " + NumberText(v.y) + ")"; }

std::string ToText(const engine::Vector3& v) {
  return "(" + NumberText(v.x) + ", " + NumberText(v.y) + ", " + NumberText(v.z) + ")";
}

std::string ToText(const engine::Color& c) {
  return "RGBA(" + NumberText(c.r) + ", " + NumberText(c.g) + ", " + NumberText(c.b) + ", " + NumberText(c.a) + ")";
}

}  // namespace Velmora
