// Tests of the log: exact line formats per operation, the debug gate, module loggers, levels, messages.
#include "framework/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/MoveInDistance.h"

using Velmora::Log;

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2026-01-01 10:00:07 on the virtual clock (read as UTC).
    engine::Clock::UseVirtual(std::chrono::system_clock::from_time_t(1767261607));
    engine::Debug::SetQuiet(true);
    engine::Debug::SetHook([this](const std::string& line) { lines.push_back(line); });
    // The switch outlives a single test and two tests turn it off, so it is set at both ends.
    Log::SetIsEnableLogOut(true);
  }
  void TearDown() override {
    // The hook writes into `lines`, which dies with the fixture, so it must not stay installed.
    engine::Debug::SetHook(nullptr);
    engine::Debug::SetFile("");
    engine::Debug::SetQuiet(false);
    engine::Clock::UseReal();
    Log::SetIsEnableLogOut(true);
  }
  std::vector<std::string> lines;
};

struct Case {
  const char* name;
  // Kept as a call to be made later, so that one table serves both the exact-line test and the
  // switch test.
  std::function<void()> write;
  const char* line;
  // True for the lines that disappear when the log switch is off.
  bool gated;
};

// Debug lines show the time with seconds, 10:00:07, and obey the switch; Info, Warn and Err lines
// stop at the minute, 10:00, and ignore it. A context object changes nothing in the text. The
// cases keep only its pointer, so the object must outlive them.
std::vector<Case> cases(engine::Object* context) {
  return {
      {"D", [] { Log::D("hi"); }, "10:00:07 |Log|<b><color=white> Debug|      hi</color></b>", true},
      {"D colour", [] { Log::D("hi", Log::Black); }, "10:00:07 |Log|<b><color=black> Debug|      hi</color></b>", true},
      {"D context", [=] { Log::D("hi", context); }, "10:00:07 |Log|<b><color=white> Debug|      hi</color></b>", true},
      {"DY", [] { Log::DY("hi"); }, "10:00:07 |Log|<b><color=yellow> Debug|      hi</color></b>", true},
      {"DB", [] { Log::DB("hi"); }, "10:00:07 |Log|<b><color=blue> Debug|      hi</color></b>", true},
      {"I", [] { Log::I("hi"); }, "10:00 |Log|<b><color=green> Info|      hi</color></b>", false},
      {"IY", [] { Log::IY("hi"); }, "10:00 |Log|<b><color=yellow> Info|      hi</color></b>", false},
      {"E", [] { Log::E("hi"); }, "10:00 |ERROR|<color=red>Err|   hi</color>", false},
      {"E context", [=] { Log::E("hi", context); }, "10:00 |ERROR|<color=red>Err|   hi</color>", false},
      {"W", [] { Log::W("hi"); }, "10:00 |WARNING|<color=yellow>Warn|   hi</color>", false},
      {"W context", [=] { Log::W("hi", context); }, "10:00 |WARNING|<color=yellow>Warn|   hi</color>", false},
      {"DebugLog", [] { Log::DebugLog("hi"); }, "10:00:07 |Log|<b><color=white> Debug|      hi</color></b>", true},
      {"DebugLog context", [=] { Log::DebugLog("hi", context); },
       "10:00:07 |Log|<b><color=white> Debug|      hi</color></b>", true},
      {"DebugLogY", [] { Log::DebugLogY("hi"); }, "10:00:07 |Log|<b><color=yellow> Debug|      hi</color></b>", true},
      {"DebugLogB", [] { Log::DebugLogB("hi"); }, "10:00:07 |Log|<b><color=blue> Debug|      hi</color></b>", true},
      {"Info", [] { Log::Info("hi"); }, "10:00 |Log|<b><color=green> Info|      hi</color></b>", false},
      {"InfoY", [] { Log::InfoY("hi"); }, "10:00 |Log|<b><color=yellow> Info|      hi</color></b>", false},
      {"Error", [] { Log::Error("hi"); }, "10:00 |ERROR|<color=red>Err|   hi</color>", false},
      {"Error context", [=] { Log::Error("hi", context); }, "10:00 |ERROR|<color=red>Err|   hi</color>", false},
      {"Warning", [] { Log::Warning("hi"); }, "10:00 |WARNING|<color=yellow>Warn|   hi</color>", false},
      {"Warning context", [=] { Log::Warning("hi", context); }, "10:00 |WARNING|<color=yellow>Warn|   hi</color>",
       false},
  };
}

struct Context : engine::Object {};

TEST_F(LogTest, EveryOperationWritesItsExactLine) {
  Context context;
  for (const Case& c : cases(&context)) {
    // Emptied for each case, so the size check catches an operation that writes nothing or writes
    // twice.
    lines.clear();
    c.write();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], c.line) << c.name;
  }
}

TEST_F(LogTest, OnlyTheDebugFamilyObeysTheSwitch) {
  Context context;
  Log::SetIsEnableLogOut(false);
  EXPECT_FALSE(Log::IsEnableLogOut());
  for (const Case& c : cases(&context)) {
    lines.clear();
    c.write();
    EXPECT_EQ(lines.size(), c.gated ? 0u : 1u) << c.name;
  }
}

TEST_F(LogTest, LinesGoOutAtTheirPlatformLevel) {
  std::string path = (std::filesystem::temp_directory_path() / ("velmora-log-" + std::to_string(getpid()))).string();
  // The hook receives the bare line, while the file gets it with "warning: " or "error: " in
  // front, so the level is checked through the file.
  engine::Debug::SetFile(path);
  Log::D("d");
  Log::I("i");
  Log::W("w");
  Log::E("e");
  Log::Format("{0} of {1}", 3, "x");
  Log::WarningFormat("warn {0}", 1.5);
  // A character and a bool are filled in as text: 'a' and true give "atrue".
  Log::ErrorFormat("err {0}{1}", 'a', true);
  Log::Exception(std::invalid_argument("bad"));
  // Ends the output to the file before it is read back.
  engine::Debug::SetFile("");
  std::ifstream in(path);
  std::vector<std::string> written;
  for (std::string line; std::getline(in, line);) written.push_back(line);
  std::filesystem::remove(path);
  // The whole list is compared, so the order and the number of lines count as well as their text.
  EXPECT_EQ(written, (std::vector<std::string>{
                         "10:00:07 |Log|<b><color=white> Debug|      d</color></b>",
                         "10:00 |Log|<b><color=green> Info|      i</color></b>",
                         "warning: 10:00 |WARNING|<color=yellow>Warn|   w</color>",
                         "error: 10:00 |ERROR|<color=red>Err|   e</color>",
                         "3 of x",
                         "warning: warn 1.5",
                         "error: err atrue",
                         "error: std::invalid_argument: bad",
                     }));
}

TEST_F(LogTest, ThePassThroughsIgnoreTheSwitch) {
  Log::SetIsEnableLogOut(false);
  // The format calls write the filled text alone, without time, tag or colour.
  Log::Format("{0}", 1);
  Log::WarningFormat("{0}", 2);
  Log::ErrorFormat("{0}", 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(LogTest, ModuleLoggersAreRegisteredOncePerModule) {
  // Even as the first use of the log, this finds the "Debug" logger of the static set-up.
  EXPECT_EQ(Log::Create("Debug", "black")->color, "white");
  // Both names lead to one logger, so together they take a single place in the registry.
  EXPECT_EQ(Log::modDebug(), Log::modDefault());
  EXPECT_EQ(Log::modDefault()->Module(), "Debug");
  EXPECT_EQ(Log::modDefault()->color, "white");
  // Creating a module that exists returns the first logger and drops the new colour; the first
  // caller's colour stays.
  EXPECT_EQ(Log::Create("Debug", "black"), Log::modDefault());
  EXPECT_EQ(Log::modDefault()->color, "white");
  EXPECT_EQ(Log::modInfo()->Module(), "Info");
  EXPECT_EQ(Log::modInfo()->color, "green");
  EXPECT_EQ(Log::modWarn()->Module(), "Warn");
  EXPECT_EQ(Log::modWarn()->color, "yellow");
  EXPECT_EQ(Log::modError()->Module(), "Err");
  EXPECT_EQ(Log::modError()->color, "red");

  Log* audio = Log::Create("Audio", Log::Pink);
  EXPECT_EQ(audio->color, "Pink");
  EXPECT_EQ(Log::Create("Audio", Log::Red), audio);
  EXPECT_EQ(audio->color, "Pink");
  // Debug, Info, Warn, Err and Audio. The registry is shared across the process, so another module
  // created earlier in the same run would raise this number.
  EXPECT_EQ(Log::Debugers().size(), 5u);
  EXPECT_EQ(Log::Debugers().at("Audio").get(), audio);
}

TEST_F(LogTest, ColourConstantsAreWrittenAsTheyAre) {
  EXPECT_STREQ(Log::Green, "Green");
  EXPECT_STREQ(Log::Pink, "Pink");
  // Compared letter by letter, odd spellings and capitals included, because a colour goes into the
  // log line's tag as plain text.
  EXPECT_STREQ(Log::Purple, "Pruple");
  EXPECT_STREQ(Log::Syan, "syan");
  EXPECT_STREQ(Log::Yellow, "yellow");
}

TEST_F(LogTest, MessagesOfAnyKindPrintTheirText) {
  // Typed as a char pointer so that it takes the route of a text message; null then prints as
  // nothing, just like the empty string.
  const char* none = nullptr;
  Log::D(42);
  Log::D(1.5f);
  Log::D(none);
  Log::D(std::string());
  // An enum value prints its name and not its number, and a vector prints its parts in brackets.
  Log::D(Velmora::Messages::MoveInDistance::Left);
  Log::D(engine::Vector3(1, 2, 3));
  std::vector<std::string> expected;
  for (const char* m : {"42", "1.5", "", "", "Left", "(1, 2, 3)"})
    expected.push_back(std::string("10:00:07 |Log|<b><color=white> Debug|      ") + m + "</color></b>");
  EXPECT_EQ(lines, expected);
}

TEST(CompositeFormatTest, FillsPlaceholdersInOrderAndKeepsTheRest) {
  using Velmora::CompositeFormat;
  // Placeholders go by index, so an argument can be used out of order and more than once.
  EXPECT_EQ(CompositeFormat("{1}-{0}-{1}", {"a", "b"}), "b-a-b");
  // Doubled braces become single ones and what they enclose is not filled: "{{0}}" turns into
  // "{0}" while the plain "{0}" becomes "x".
  EXPECT_EQ(CompositeFormat("{{0}} {0}", {"x"}), "{0} x");
  // An index without an argument, a placeholder that is not a number and a lone brace all stay as
  // written, and nothing is thrown.
  EXPECT_EQ(CompositeFormat("{2} {x} {", {"a"}), "{2} {x} {");
  EXPECT_EQ(CompositeFormat("", {}), "");
}

}  // namespace
