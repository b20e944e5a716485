// Records the run trace (Trace::Write lines: broadcasts, service calls, script commands) for a test.
#pragma once
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace velmora::test {

/// Holds the trace hook from construction to destruction, so the trace is on (Trace::enabled) while it
/// lives. The message center writes "msg <name>" lines and the service stand-ins "sdk ..." lines, so a
/// spy sees every broadcast and outside call with its game time. Thread-safe (services write from
/// their own threads).
class TraceSpy {
 public:
  struct Entry {
    double time = 0;
    std::string kind;
    std::string text;
  };

  TraceSpy();
  ~TraceSpy();
  TraceSpy(const TraceSpy&) = delete;
  TraceSpy& operator=(const TraceSpy&) = delete;

  std::vector<Entry> entries() const;
  /// Texts of one kind, in order ("msg" gives the broadcast names).
  std::vector<std::string> Texts(const std::string& kind) const;
  /// First words of the texts of one kind: for "msg" the message names without their arguments.
  std::vector<std::string> Names(const std::string& kind) const;
  /// Entries of `kind` whose text is exactly `text`.
  int Count(const std::string& kind, const std::string& text) const;
  /// Entries of `kind` whose text is the word `name`, alone or followed by arguments
  /// ("msg GameMainDragEnterRange2 Up" is named GameMainDragEnterRange2).
  int CountNamed(const std::string& kind, const std::string& name) const;
  testing::AssertionResult SawNamed(const std::string& kind, const std::string& name) const;
  /// Game time of the first such entry, or a negative number when there is none.
  double FirstTime(const std::string& kind, const std::string& text) const;
  /// EXPECT_TRUE(spy.Saw("msg", "GameMainControlComplete")); on failure lists the trace.
  testing::AssertionResult Saw(const std::string& kind, const std::string& text) const;
  testing::AssertionResult NotSaw(const std::string& kind, const std::string& text) const;
  void Clear();
  std::string Dump() const;

  /// "12.350 msg GameMainControlComplete" → {12.35, "msg", "GameMainControlComplete"}; a line that is
  /// not of that shape gives kind "" and the whole line as text.
  static Entry Parse(const std::string& line);

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace velmora::test
