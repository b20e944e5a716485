// Text helpers of the framework.
#include "framework/Strings.h"

#include "engine/NumberFormat.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Velmora {

namespace {

// Turns values, formats and type names into text for logs and messages, and reads int32 values
// back from text. Both CompositeFormat overloads pass their arguments to one template as a pointer
// and a count. Type names go through a recursive-descent reader that consumes the mangled text
// from the front while growing a table of names that later back-references index, so the order of
// parsing and recording matters. An unreadable type name comes back as it was given, and
// TypeNameOf then shortens the result by text replacement. The number helpers supply the
// components for the vector and colour texts.
template <class Arg>
std::string compose(std::string_view format, const Arg* argv, size_t argc) {
  std::string out;
  out.reserve(format.size() + 32);
  for (size_t i = 0; i < format.size(); ++i) {
    char ch = format[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as the literal "{0}" and
    // no argument is used.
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
      // "{}" has nothing between its braces, so it is not a placeholder and is copied as it
      // stands.
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = format.substr(i + 1, close - i - 1);
        size_t index = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The whole text between the braces must be one number within the argument count. "{0:x}",
        // "{-1}" and "{1}" with a single argument all fail here and are copied unchanged.
        if (ec == std::errc() && end == digits.data() + digits.size() && index < argc) {
          out += argv[index];
          // Moves to the closing brace, and the loop's own increment steps past it. The inserted
          // argument is not scanned again, so braces inside it stay literal.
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

// Reads the part of the Itanium C++ ABI's mangling that type names use, and writes it as the C++
// demangler does (which is libc++abi's __cxa_demangle, 47 KB of code and 15 KB gzip of the page's
// module, for the few names logs, errors and singleton objects show). Every name and compound type
// that is not a builtin is a substitution candidate, in the order its parse ends (S_, S0_, S1_ ...).
class TypeNameReader {
 public:
  // Keeps only a view, so the text must outlive the reader. Reading uses up the view and fills the
  // candidate table, so one reader serves one name.
  explicit TypeNameReader(std::string_view text) : in_(text) {}
  // Text left over after a complete type counts as failure, so a name that was only partly
  // understood is not returned.
  std::optional<std::string> Whole() {
    std::optional<std::string> t = type();
    if (!t || !in_.empty()) return std::nullopt;
    return t;
  }

 private:
  bool take(char c) {
    if (in_.empty() || in_.front() != c) return false;
    in_.remove_prefix(1);
    return true;
  }
  char peek(size_t i = 0) const { return i < in_.size() ? in_[i] : '\0'; }

  static const char* builtin(char c) {
    switch (c) {
      case 'v': return "void";
      case 'w': return "wchar_t";
      case 'b': return "bool";
      case 'c': return "char";
      case 'a': return "signed char";
      case 'h': return "unsigned char";
      case 's': return "short";
      case 't': return "unsigned short";
      case 'i': return "int";
      case 'j': return "unsigned int";
      case 'l': return "long";
      case 'm': return "unsigned long";
      case 'x': return "long long";
      case 'y': return "unsigned long long";
      case 'n': return "__int128";
      case 'o': return "unsigned __int128";
      case 'f': return "float";
      case 'd': return "double";
      case 'e': return "long double";
      case 'g': return "__float128";
      case 'z': return "...";
      default: return nullptr;
    }
  }

  // Reads one type from the front of the input. Builtins return early because they are not
  // substitution candidates; recording one would shift the index of every later back-reference.
  // For "PKc", "char" is not recorded, "char const" becomes candidate 0 and "char const*"
  // candidate 1.
  std::optional<std::string> type() {
    if (const char* b = builtin(peek())) {
      in_.remove_prefix(1);
      return std::string(b);
    }
    if (peek() == 'D') {
      const char* name = nullptr;
      switch (peek(1)) {
        case 'i': name = "char32_t"; break;
        case 's': name = "char16_t"; break;
        case 'u': name = "char8_t"; break;
        default: return std::nullopt;
      }
      in_.remove_prefix(2);
      return std::string(name);
    }
    std::string result;
    if (peek() == 'r' || peek() == 'V' || peek() == 'K') {
      // The qualifiers are taken in the fixed order r, V, K, and the group as a whole adds one
      // candidate, not one per qualifier.
      bool restrict_ = take('r'), volatile_ = take('V'), const_ = take('K');
      std::optional<std::string> inner = type();
      if (!inner) return std::nullopt;
      result = *inner + (const_ ? " const" : "") + (volatile_ ? " volatile" : "") + (restrict_ ? " restrict" : "");
    } else if (peek() == 'P' || peek() == 'R' || peek() == 'O') {
      const char* mark = take('P') ? "*" : take('R') ? "&" : (take('O'), "&&");
      // A pointer to a function or an array is written around its inner type: not read here.
      if (peek() == 'F' || peek() == 'A') return std::nullopt;
      std::optional<std::string> inner = type();
      if (!inner) return std::nullopt;
      result = *inner + mark;
    } else if (peek() == 'S' && peek(1) != 't') {
      std::optional<std::string> s = substitution();
      if (!s) return std::nullopt;
      // A substitution is not a new candidate; with template arguments it makes one.
      if (peek() != 'I') return s;
      std::optional<std::string> args = templateArgs();
      if (!args) return std::nullopt;
      result = *s + *args;
    } else if (peek() == 'N') {
      std::optional<std::string> n = nested();
      if (!n) return std::nullopt;
      result = *n;
    } else {
      std::string name;
      if (take('S')) {
        if (!take('t')) return std::nullopt;
        name = "std::";
      }
      std::optional<std::string> own = sourceName();
      if (!own) return std::nullopt;
      name += *own;
      if (peek() == 'I') {
        // The bare template name must be recorded before its arguments are read, since they can
        // add candidates too. "St6vectorIiSaIiEE" records "std::vector", then
        // "std::allocator<int>", then the complete vector type.
        candidates_.push_back(name);
        std::optional<std::string> args = templateArgs();
        if (!args) return std::nullopt;
        name += *args;
      }
      result = name;
    }
    // Reached after any inner types have recorded themselves, which gives the order that the
    // back-references count in.
    candidates_.push_back(result);
    return result;
  }

  // Reads N...E one component at a time, extending the prefix read so far.
  // "N7Velmora8Messages14MoveInDistanceE" records "Velmora", then "Velmora::Messages", then the
  // full name, which is removed at the end because type() records it.
  std::optional<std::string> nested() {
    take('N');
    std::string soFar;
    bool first = true;
    while (!take('E')) {
      // A leading "St" is not a candidate, so this branch skips the recording at the end of the
      // loop; so does the back-reference below, which already has its entry.
      if (first && peek() == 'S' && peek(1) == 't') {
        in_.remove_prefix(2);
        soFar = "std";
        first = false;
        continue;
      }
      if (first && peek() == 'S') {
        std::optional<std::string> s = substitution();
        if (!s) return std::nullopt;
        soFar = *s;
        first = false;
        continue;
      }
      first = false;
      if (peek() == 'I') {
        // Template arguments need a name to attach to, so a nested name cannot begin with them.
        if (soFar.empty()) return std::nullopt;
        std::optional<std::string> args = templateArgs();
        if (!args) return std::nullopt;
        soFar += *args;
      } else {
        std::optional<std::string> own = sourceName();
        if (!own) return std::nullopt;
        soFar = soFar.empty() ? *own : soFar + "::" + *own;
      }
      candidates_.push_back(soFar);
    }
    if (soFar.empty() || candidates_.empty()) return std::nullopt;
    candidates_.pop_back();  // the whole name is the type's candidate, added once it is read
    return soFar;
  }

  // Reads a decimal length and then that many characters: "7Velmora" gives "Velmora". The 4096
  // limit stops the length from growing until it overflows.
  std::optional<std::string> sourceName() {
    size_t length = 0, digits = 0;
    while (digits < in_.size() && in_[digits] >= '0' && in_[digits] <= '9' && length < 4096)
      length = length * 10 + size_t(in_[digits++] - '0');
    // Rejects a missing or zero length and one that runs past the input, which keeps the substr
    // and remove_prefix below within range.
    if (digits == 0 || length == 0 || in_.size() - digits < length) return std::nullopt;
    std::string name(in_.substr(digits, length));
    in_.remove_prefix(digits + length);
    if (name.rfind("_GLOBAL__N", 0) == 0) return std::string("(anonymous namespace)");
    return name;
  }

  // "<a, b>", with a space between two closing brackets as the demangler writes them; a pack's
  // arguments (J...E, Callback<int>'s) stand in the list as if written one by one.
  std::optional<std::string> templateArgs() {
    take('I');
    std::string out = "<";
    // `any` decides whether a comma is due, while `pack` lets an empty pack through: "IJEE" gives
    // "<>", but "IE" is refused.
    bool any = false, pack = false;
    int packDepth = 0;
    for (;;) {
      // An E closes the open pack first; only an E outside a pack ends the list.
      if (take('E')) {
        if (packDepth == 0) break;
        --packDepth;
        continue;
      }
      if (take('J')) {
        if (packDepth > 0) return std::nullopt;
        ++packDepth;
        pack = true;
        continue;
      }
      std::optional<std::string> arg = take('L') ? literal() : type();
      if (!arg) return std::nullopt;
      out += (any ? ", " : "") + *arg;
      any = true;
    }
    if (!any && !pack) return std::nullopt;
    if (out.back() == '>') out += ' ';
    return out + ">";
  }

  // An integer or bool template argument: "3", "3u", "3ul", "-2", "true".
  std::optional<std::string> literal() {
    // The type letter picks the suffix, and a leading n marks a negative value: after the L, "j3E"
    // gives "3u" and "in2E" gives "-2". Types outside the switch, such as enums, make the whole
    // name unreadable.
    char kind = peek();
    const char* suffix = nullptr;
    switch (kind) {
      case 'b': suffix = ""; break;
      case 'i': suffix = ""; break;
      case 'j': suffix = "u"; break;
      case 'l': suffix = "l"; break;
      case 'm': suffix = "ul"; break;
      case 'x': suffix = "ll"; break;
      case 'y': suffix = "ull"; break;
      default: return std::nullopt;
    }
    in_.remove_prefix(1);
    std::string digits = take('n') ? "-" : "";
    size_t n = 0;
    while (n < in_.size() && in_[n] >= '0' && in_[n] <= '9') ++n;
    if (n == 0) return std::nullopt;
    digits += in_.substr(0, n);
    in_.remove_prefix(n);
    if (!take('E')) return std::nullopt;
    if (kind == 'b') {
      if (digits == "0") return std::string("false");
      if (digits == "1") return std::string("true");
      return std::nullopt;
    }
    return digits + suffix;
  }

  // Resolves a standard abbreviation or a numbered back-reference. It records nothing itself; the
  // caller adds a candidate only when template arguments follow.
  std::optional<std::string> substitution() {
    take('S');
    const char* known = nullptr;
    switch (peek()) {
      case 'a': known = "std::allocator"; break;
      case 'b': known = "std::basic_string"; break;
      case 's': known = "std::string"; break;
      case 'i': known = "std::istream"; break;
      case 'o': known = "std::ostream"; break;
      case 'd': known = "std::iostream"; break;
      default: break;
    }
    if (known) {
      in_.remove_prefix(1);
      return std::string(known);
    }
    // "S_" is index 0 and a number in base 36 means one more than its value: "S0_" is 1, "SA_" is
    // 11 and "S10_" is 37.
    size_t index = 0;
    if (!take('_')) {
      size_t seq = 0;
      for (;;) {
        char c = peek();
        if (c >= '0' && c <= '9') seq = seq * 36 + size_t(c - '0');
        else if (c >= 'A' && c <= 'Z') seq = seq * 36 + size_t(c - 'A' + 10);
        else break;
        in_.remove_prefix(1);
        // Checked after each digit, so a long run of digits fails before `seq` can overflow.
        if (seq > candidates_.size()) return std::nullopt;
      }
      if (!take('_')) return std::nullopt;
      index = seq + 1;
    }
    if (index >= candidates_.size()) return std::nullopt;
    return candidates_[index];
  }

  std::string_view in_;
  std::vector<std::string> candidates_;
};

std::string demangle(const char* mangled) { return TypeNameReader(mangled).Whole().value_or(std::string(mangled)); }

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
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
      // A name followed by "::" is skipped together with the colons, also inside template
      // arguments: "std::vector<Velmora::Item>" becomes "vector<Item>".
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

std::string DemangleTypeName(const char* mangled) { return demangle(mangled); }

std::string TypeNameOf(const std::type_info& type, bool qualified) {
  std::string name = demangle(type.name());
  // Must run before the next replacement, which would remove the "__cxx11::" this pattern looks
  // for. The space before the last bracket matches the way templateArgs writes nested brackets.
  replaceAll(name, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
  replaceAll(name, "std::__cxx11::", "std::");
  if (qualified) return name;
  // Removed as a whole first, because unqualified() sees names only as letters, digits and
  // underscores and would leave the parentheses and colons behind.
  replaceAll(name, "(anonymous namespace)::", "");
  return unqualified(name);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Writes `out` only on success, so a caller's default survives a failed parse.
bool TryParseInt32(std::string_view s, int32_t& out) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Catches empty text, blanks alone and a sign with no digits.
  if (s.empty()) return false;
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Allows one more than INT32_MAX so that "-2147483648" can pass; stopping here also keeps the
    // 64-bit value from overflowing on long input.
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  // With the sign applied, 2147483648 is refused while -2147483648 is accepted.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = int32_t(value);
  return true;
}

// Below 1e15 a whole double fits a long long exactly, so the cast loses nothing. NaN and the
// infinities fail the test and go to ShortestText.
std::string NumberText(double value) {
  // Whole numbers read as such ("3000000000", not "3e+09").
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  return engine::ShortestText(value);
}

// Kept separate from the double overload because 0.1f widened to double is about 0.10000000149,
// and the shortest text for that double is far longer than "0.1".
std::string NumberText(float value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15f) return std::to_string(static_cast<long long>(value));
  return engine::ShortestText(value);
}

std::string ToText(const engine::Vector2& v) { return "(" + NumberText(v.x) + ", " + NumberText(v.y) + ")"; }

std::string ToText(const engine::Vector3& v) {
  return "(" + NumberText(v.x) + ", " + NumberText(v.y) + ", " + NumberText(v.z) + ")";
}

// Components are printed as stored, without scaling to 0-255, for example "RGBA(1, 0.5, 0, 1)".
std::string ToText(const engine::Color& c) {
  return "RGBA(" + NumberText(c.r) + ", " + NumberText(c.g) + ", " + NumberText(c.b) + ", " + NumberText(c.a) + ")";
}

}  // namespace Velmora
