// Trace recording for tests.
#include "tests/support/TraceSpy.h"

#include <cstdlib>

#include "engine/Trace.h"

namespace velmora::test {

// Turns each trace line into an entry of time, kind and text, and keeps the entries in arrival
// order for the queries. The hook parses a line before taking the mutex, so the lock covers only
// the append; queries lock for their whole scan. The hook captures this, so the destructor removes
// it before the entries go.
TraceSpy::TraceSpy() {
  engine::Trace::SetHook([this](const std::string& line) {
    Entry e = Parse(line);
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(e));
  });
}

TraceSpy::~TraceSpy() { engine::Trace::SetHook(nullptr); }

TraceSpy::Entry TraceSpy::Parse(const std::string& line) {
  Entry e;
  size_t a = line.find(' ');
  size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
  char* end = nullptr;
  double t = a == std::string::npos ? 0 : std::strtod(line.c_str(), &end);
  // strtod must stop exactly at the first space: in "12.350 msg Foo" both are at index 6, while in
  // "12.3s msg Foo" it stops at 4 with the space at 5, so the whole line becomes the text.
  if (a == std::string::npos || end != line.c_str() + a) {
    e.text = line;
    return e;
  }
  e.time = t;
  // For "12.350 msg Foo Up", a is 6 and b is 10, giving kind "msg" and text "Foo Up". Without a
  // second space the kind runs to the end of the line and the text is empty.
  e.kind = line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  e.text = b == std::string::npos ? "" : line.substr(b + 1);
  return e;
}

std::vector<TraceSpy::Entry> TraceSpy::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> TraceSpy::Texts(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    if (e.kind == kind) out.push_back(e.text);
  return out;
}

namespace {

bool named(const std::string& text, const std::string& name) {
  // The character after the prefix must be a space or the end, so "Range2 Up" is named Range2 but
  // not Range.
  return text.compare(0, name.size(), name) == 0 && (text.size() == name.size() || text[name.size()] == ' ');
}

}  // namespace

std::vector<std::string> TraceSpy::Names(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // For a text without a space, find gives npos and substr keeps all of it.
  for (const Entry& e : entries_)
    if (e.kind == kind) out.push_back(e.text.substr(0, e.text.find(' ')));
  return out;
}

int TraceSpy::CountNamed(const std::string& kind, const std::string& name) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Entry& e : entries_) n += e.kind == kind && named(e.text, name);
  return n;
}

testing::AssertionResult TraceSpy::SawNamed(const std::string& kind, const std::string& name) const {
  // CountNamed() has released the mutex by the time Dump() locks it.
  if (CountNamed(kind, name) > 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the trace has no \"" << kind << " " << name << "\" line; it had:\n" << Dump();
}

int TraceSpy::Count(const std::string& kind, const std::string& text) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Entry& e : entries_) n += e.kind == kind && e.text == text;
  return n;
}

double TraceSpy::FirstTime(const std::string& kind, const std::string& text) const {
  std::lock_guard lock(mutex_);
  // Arrival order decides which entry is first, not the smallest time.
  for (const Entry& e : entries_)
    if (e.kind == kind && e.text == text) return e.time;
  return -1;
}

void TraceSpy::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

std::string TraceSpy::Dump() const {
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return "  (the trace is empty)\n";
  std::string out;
  for (const Entry& e : entries_) out += "  " + engine::Trace::Format(e.time, e.kind, e.text) + "\n";
  return out;
}

testing::AssertionResult TraceSpy::Saw(const std::string& kind, const std::string& text) const {
  if (Count(kind, text) > 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the trace has no \"" << kind << " " << text << "\"; it had:\n" << Dump();
}

testing::AssertionResult TraceSpy::NotSaw(const std::string& kind, const std::string& text) const {
  if (Count(kind, text) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the trace has \"" << kind << " " << text << "\"; it had:\n" << Dump();
}

}  // namespace velmora::test
