// Console capture for tests.
#include "tests/support/LogCapture.h"

#include "engine/Application.h"

namespace velmora::test {

// Collects console lines through the debug hook into one vector, which the queries and assertion
// helpers search. The hook captures this, so the destructor clears it before the members go. Each
// access to the vector takes the mutex, as lines can arrive from other threads while a test reads.
LogCapture::LogCapture() {
  engine::Debug::SetHook([this](const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() { engine::Debug::SetHook(nullptr); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

int LogCapture::Count(const std::string& part) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  // Adds 0 or 1 per line, so a line holding the part twice counts once.
  for (const std::string& l : lines_) n += l.find(part) != std::string::npos;
  return n;
}

std::string LogCapture::Dump() const {
  std::lock_guard lock(mutex_);
  if (lines_.empty()) return "  (nothing was logged)\n";
  std::string out;
  for (const std::string& l : lines_) out += "  " + l + "\n";
  return out;
}

testing::AssertionResult LogCapture::Logged(const std::string& part) const {
  if (Count(part) > 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no console line contains \"" << part << "\"; the console had:\n" << Dump();
}

testing::AssertionResult LogCapture::LoggedLine(const std::string& line) const {
  {
    // The inner block frees the mutex before Dump() locks it again; std::mutex is not recursive,
    // so holding it there would deadlock.
    std::lock_guard lock(mutex_);
    for (const std::string& l : lines_)
      if (l == line) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "no console line reads \"" << line << "\"; the console had:\n" << Dump();
}

testing::AssertionResult LogCapture::NotLogged(const std::string& part) const {
  if (Count(part) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "a console line contains \"" << part << "\"; the console had:\n" << Dump();
}

}  // namespace velmora::test
