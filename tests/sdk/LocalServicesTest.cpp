// The analytics and attribution stand-ins: one JSON line per call in the data directory, a device id
// made once and kept, a trace line per call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Value.h"
#include "sdk/DeviceId.h"
#include "sdk/EventLog.h"
#include "sdk/LocalAnalytics.h"
#include "sdk/LocalAttribution.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

namespace {

std::vector<engine::Value> readLines(const std::string& path) {
  std::vector<engine::Value> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(engine::ParseJson(line, path));
  return out;
}

std::string text(const engine::Value& line, const char* key) {
  const engine::Value* v = line.find(key);
  return v ? (v->isString() ? v->asString() : engine::ToJson(*v)) : "<none>";
}

}  // namespace

TEST(LocalAnalytics, EachCallIsOneLineWithTimeKindIdAndMap) {
  velmora::test::TestWorld tw;
  sdk::LocalAnalytics a(tw.dataDir());
  a.Start("77097C4CE7C43CF86FECB097DE07EBA0", "1.0.0");
  a.SetAccount("dev-1");
  a.OnEvent("level", {{"0007", std::string("enter")}});
  a.OnEvent("level", {{"linetime", int64_t(42)}});
  a.OnEvent("AD", {{"tips", std::string("play")}, {"total", std::string("play")}});

  const auto lines = readLines(tw.dataDir() + "/analytics.jsonl");
  ASSERT_EQ(lines.size(), 5u);
  for (const auto& l : lines) {
    ASSERT_TRUE(l.find("time") && l.find("time")->isNumber()) << engine::ToJson(l);
    // The four members are time, kind, id and map; a call with no map of its own, such as
    // SetAccount, still writes all four.
    EXPECT_EQ(l.size(), 4u) << engine::ToJson(l);
  }
  EXPECT_EQ(text(lines[0], "kind"), "start");
  // Start's second argument is logged as the channel; its first, the application id, must stay out
  // of the file, as the end of this test checks.
  EXPECT_EQ(text(lines[0], "map"), R"({"channel":"1.0.0"})");
  EXPECT_EQ(text(lines[1], "kind"), "account");
  EXPECT_EQ(text(lines[1], "id"), "dev-1");
  EXPECT_EQ(text(lines[2], "kind"), "event");
  EXPECT_EQ(text(lines[2], "id"), "level");
  EXPECT_EQ(text(lines[2], "map"), R"({"0007":"enter"})");
  EXPECT_EQ(text(lines[3], "map"), R"({"linetime":42})") << "numbers stay numbers";
  EXPECT_EQ(text(lines[4], "map"), R"({"tips":"play","total":"play"})");

  // Searches the raw text of the file and not the parsed members, so the id would be found
  // wherever it stood.
  std::ifstream in(tw.dataDir() + "/analytics.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find("77097C4CE7C43CF86FECB097DE07EBA0"), std::string::npos) << "the application id is never written";
}

TEST(LocalAnalytics, TimesComeFromTheEngineClock) {
  velmora::test::TestWorld tw;
  sdk::LocalAnalytics a(tw.dataDir());
  a.OnEvent("x", {});
  tw.Seconds(2);
  a.OnEvent("y", {});
  const auto lines = readLines(tw.dataDir() + "/analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  // The first event is sent before any time passes, so its stamp must equal the headless clock's
  // fixed start exactly, in milliseconds since the epoch. A stamp from the system clock would not
  // match.
  const int64_t start =
      std::chrono::duration_cast<std::chrono::milliseconds>(engine::HeadlessBackend::DefaultStart().time_since_epoch())
          .count();
  EXPECT_EQ(int64_t(lines[0].find("time")->asNumber()), start);
  EXPECT_NEAR(lines[1].find("time")->asNumber() - double(start), 2000.0, 20.0);
}

TEST(LocalAttribution, EachReportIsOneLine) {
  velmora::test::TestWorld tw;
  sdk::LocalAttribution t(tw.dataDir());
  t.Start("ca33c0e8e11511a8918165e16c508b24", "");
  t.Register("dev-1");
  t.Login("dev-1");
  t.SetEvent("event_1");
  t.SetTrackAdShow("35", "src-1", true);
  t.SetTrackAdClick("35", "src-1");
  t.SetTrackAppDuration(95);

  const auto lines = readLines(tw.dataDir() + "/attribution.jsonl");
  ASSERT_EQ(lines.size(), 7u);
  std::vector<std::string> kinds;
  for (const auto& l : lines) kinds.push_back(text(l, "kind"));
  // Compares the whole list, so the lines must also stand in the order of the calls.
  EXPECT_EQ(kinds, (std::vector<std::string>{"start", "register", "login", "event", "adshow", "adclick", "duration"}));
  EXPECT_EQ(text(lines[0], "map"), R"({"channel":""})");
  EXPECT_EQ(text(lines[1], "id"), "dev-1");
  EXPECT_EQ(text(lines[3], "id"), "event_1");
  // The map is compared as text, so the order of its keys counts: adPlatform is written before
  // adId.
  EXPECT_EQ(text(lines[4], "map"), R"({"adPlatform":"35","adId":"src-1","success":true})");
  EXPECT_EQ(text(lines[5], "map"), R"({"adPlatform":"35","adId":"src-1"})");
  EXPECT_EQ(text(lines[6], "map"), R"({"seconds":95})");
}

TEST(LocalServices, EveryCallWritesATraceLine) {
  velmora::test::TestWorld tw;
  velmora::test::TraceSpy spy;
  sdk::LocalAnalytics a(tw.dataDir());
  sdk::LocalAttribution t(tw.dataDir());
  a.OnEvent("level", {{"0001", std::string("enter")}});
  t.SetEvent("event_2");
  t.SetTrackAppDuration(3);
  // The list must match exactly, so building the two services may not write an "sdk" trace line of
  // its own.
  EXPECT_EQ(spy.Texts("sdk"),
            (std::vector<std::string>{"analytics.OnEvent level {\"0001\":\"enter\"}", "attribution.SetEvent event_2",
                                      "attribution.SetTrackAppDuration 3"}));
}

TEST(DeviceId, IsMadeOnceAndKept) {
  velmora::test::TestWorld tw;
  const std::string first = sdk::DeviceId::Get(tw.dataDir());
  EXPECT_TRUE(sdk::DeviceId::IsWellFormed(first)) << first;
  EXPECT_EQ(sdk::DeviceId::Get(tw.dataDir()), first);
  // Both services are built after the id was made and must take the one already in the directory.
  sdk::LocalAnalytics a(tw.dataDir());
  sdk::LocalAttribution t(tw.dataDir());
  EXPECT_EQ(a.DeviceId(), first);
  EXPECT_EQ(t.DeviceId(), first);
}

TEST(DeviceId, ABrokenFileIsReplaced) {
  velmora::test::TestWorld tw;
  {
    // The inner block closes the stream, so the bad text is on disk before Get reads it.
    std::ofstream out(tw.dataDir() + "/device_id");
    out << "not-an-id\n";
  }
  const std::string id = sdk::DeviceId::Get(tw.dataDir());
  EXPECT_TRUE(sdk::DeviceId::IsWellFormed(id));
  std::ifstream in(tw.dataDir() + "/device_id");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, id);
  // No temporary file may be left beside the id once it has been replaced.
  EXPECT_FALSE(std::filesystem::exists(tw.dataDir() + "/device_id.tmp"));
}

TEST(DeviceId, FormIsChecked) {
  // A well-formed id is 32 lower-case hexadecimal digits; the cases below fail on capital letters,
  // on 31 digits and on no digits at all.
  EXPECT_TRUE(sdk::DeviceId::IsWellFormed("0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(sdk::DeviceId::IsWellFormed("0123456789ABCDEF0123456789abcdef"));
  EXPECT_FALSE(sdk::DeviceId::IsWellFormed("0123456789abcdef0123456789abcde"));
  EXPECT_FALSE(sdk::DeviceId::IsWellFormed(""));
}

TEST(LocalAnalytics, ItsOwnDeleteRemovesTheDeviceIdWithoutTheAttributionStandIn) {
  velmora::test::TestWorld tw;
  sdk::LocalAnalytics analytics(tw.dataDir());
  // Asking for the id first makes sure its file exists, so that the delete has something to
  // remove.
  const std::string id = analytics.DeviceId();
  analytics.OnEvent("level", {{"0001", std::string("enter")}});
  ASSERT_TRUE(std::filesystem::exists(tw.dataDir() + "/device_id"));
  analytics.DeleteLocalData();
  EXPECT_FALSE(std::filesystem::exists(tw.dataDir() + "/device_id"));
  EXPECT_FALSE(std::filesystem::exists(tw.dataDir() + "/analytics.jsonl"));
  // The same object is asked again, so it may not go on giving the id it handed out before the
  // delete.
  EXPECT_NE(analytics.DeviceId(), id) << "a new install id after the delete";
}

TEST(LocalAnalytics, AnEventSentLateKeepsItsOwnTime) {
  velmora::test::TestWorld tw;
  sdk::LocalAnalytics analytics(tw.dataDir());
  // The time is the caller's, in milliseconds. Its last digits, 123, would be lost if it were cut
  // to whole seconds or replaced by the current time.
  analytics.OnEventAt("GameStart", {{"level", std::string("0001")}}, 1767261600123);
  std::ifstream in(analytics.logPath());
  std::string line;
  std::getline(in, line);
  // Comparing the raw line fixes the order of the members and the absence of blanks as well.
  EXPECT_EQ(line, "{\"time\":1767261600123,\"kind\":\"event\",\"id\":\"GameStart\",\"map\":{\"level\":\"0001\"}}");
}

// The stand-ins' logs would grow by some 420 bytes a level for good: each is kept to its bound, the
// oldest lines going first, every line left whole.
TEST(EventLog, IsKeptToItsBoundOldestLinesFirst) {
  velmora::test::TestWorld tw;
  const std::string path = tw.dataDir() + "/events.jsonl";
  sdk::EventLog log(path, 2000);
  // A line is about 65 bytes, so 200 of them come to some 13,000, more than six times the bound;
  // the log has to trim repeatedly.
  for (int i = 0; i < 200; ++i) {
    log.Append("event", "level", "{\"n\":" + std::to_string(i) + "}");
    // The size is checked after each line, so trimming must happen within Append and not at some
    // later point.
    ASSERT_LE(std::filesystem::file_size(path), 2000u) << "after line " << i;
  }
  std::vector<engine::Value> lines = readLines(path);
  // Trimming has to leave a fair number of lines; a log that emptied itself at the bound would
  // fail here.
  ASSERT_GT(lines.size(), 10u);
  // With 25 lines left, the first must be number 200 - 25 = 175 and the last 199, so a gap or a
  // lost newest line shows up.
  for (size_t k = 0; k < lines.size(); ++k)
    EXPECT_EQ(text(lines[k].find("map") ? *lines[k].find("map") : engine::Value(), "n"),
              std::to_string(200 - lines.size() + k))
        << "the newest lines, in order";
  EXPECT_FALSE(std::filesystem::exists(path + ".trim"));

  // A log made again on the same file (the next start) goes on from its size.
  sdk::EventLog again(path, 2000);
  // Sixty more lines of about 67 bytes make some 4,000, so the second log has to trim too.
  for (int i = 200; i < 260; ++i) again.Append("event", "level", "{\"n\":" + std::to_string(i) + "}");
  EXPECT_LE(std::filesystem::file_size(path), 2000u);
  EXPECT_EQ(text(*readLines(path).back().find("map"), "n"), "259");
}

TEST(EventLog, TheStandInsLogsAreBounded) {
  velmora::test::TestWorld tw;
  sdk::LocalAnalytics a(tw.dataDir());
  a.Start("77097C4CE7C43CF86FECB097DE07EBA0", "1.0.0");
  // At roughly 74 bytes a line this writes about 740,000 bytes. No bound is passed in, so the
  // service has to apply one itself.
  for (int i = 0; i < 10000; ++i) a.OnEvent("level", {{"0007", std::string("enter")}});
  EXPECT_LE(std::filesystem::file_size(tw.dataDir() + "/analytics.jsonl"), sdk::EventLog::kMaxBytes);
}
