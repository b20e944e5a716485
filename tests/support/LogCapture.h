// Captures the debug console's lines for a test (through Debug::SetHook), with assertion helpers.
#pragma once
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace velmora::test {

/// Records every console line from construction to destruction (lines come without the "error: " or
/// "warning: " prefix the console adds). One at a time: it owns the console hook. Thread-safe.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  void Clear();
  /// Lines containing `part`.
  int Count(const std::string& part) const;
  /// EXPECT_TRUE(log.Logged("...")): some line contains `part`; on failure lists what was logged.
  testing::AssertionResult Logged(const std::string& part) const;
  /// Some line is exactly `line`.
  testing::AssertionResult LoggedLine(const std::string& line) const;
  /// No line contains `part`.
  testing::AssertionResult NotLogged(const std::string& part) const;
  /// Every line, one a line, for failure messages.
  std::string Dump() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace velmora::test
