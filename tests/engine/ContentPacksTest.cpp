// Content packs: the list in the first pack, which pack is fetched when, and an arrived pack checked
// and unpacked under the resources root, or refused with the reason.
#include "engine/ContentPacks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "tests/support/Files.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;
using engine::ContentPacks;
using State = engine::ContentPacks::State;

namespace {

// 64-bit FNV-1a. The XOR comes before the multiplication, and the product wraps modulo 2^64, as
// unsigned arithmetic does. Reading through unsigned char keeps bytes from 0x80 up from being
// sign-extended into the high bits. The lists built here carry this value, so it must agree with
// the hash that ContentPacks takes of an arrived pack.
uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// Sixteen digits and the closing null fill the buffer exactly. The zero padding matters: a hash
// with a small top digit would otherwise come out shorter, and a list whose hash is not 16 digits
// long is refused.
std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

struct File {
  std::string path, bytes;
};

/// A list entry and the pack's bytes for `files`.
std::string entry(const std::string& url, const std::vector<File>& files, std::string* bytes) {
  std::string list;
  bytes->clear();
  // A pack is its files' bytes end to end, in list order, with no offsets written down. For the
  // Level00002 pack the sizes are 22 and 6, so the picture starts at byte 22 of 28. Paths go in
  // unescaped and must not need JSON escaping.
  for (const File& f : files) {
    if (!list.empty()) list += ",";
    list += R"({"path": ")" + f.path + R"(", "size": )" + std::to_string(f.bytes.size()) + "}";
    *bytes += f.bytes;
  }
  return R"({"url": ")" + url + R"(", "bytes": )" + std::to_string(bytes->size()) + R"(, "hash": ")" +
         hex(fnv1a(*bytes)) + R"(", "files": [)" + list + "]}";
}

std::vector<uint8_t> asBytes(const std::string& s) { return {s.begin(), s.end()}; }

class ContentPacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetQuiet(true);
    std::string tmpl = (fs::temp_directory_path() / "velmora-packs-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the root can be taken from `tmpl`
    // only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    engine::Resources::SetRoot(root);
  }
  // The installed fetcher captures this fixture by pointer and ContentPacks outlives the test, so
  // it is reset before the fixture goes. The error_code form of remove_all reports a failed
  // removal instead of throwing.
  void TearDown() override {
    ContentPacks::Reset();
    engine::Resources::ClearCache();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  /// Writes a list of two packs (level 2: a template and a picture; level 3: a template) and installs
  /// a fetcher that records what it is asked for.
  void installTwo() {
    // A pack is known by its place in this array: Level00002's is 0 and Level00003's is 1, the
    // numbers passed to Progress, Arrived and Failed. Building the list also fills `two` and
    // `three` with the bytes to deliver later.
    const std::string list =
        R"({"packs": [)" +
        entry("packs/Level00002.pack",
              {{"Levels/Level00002.json", R"({"name": "Level00002"})"}, {"LevelPics/L1/a.svg", "<svg/>"}}, &two) +
        "," + entry("packs/Level00003.pack", {{"Levels/Level00003.json", R"({"name": "Level00003"})"}}, &three) + "]}";
    velmora::test::WriteFile(fs::path(root) / "Packs.json", list);
    ContentPacks::Install(
        [this](int pack, const std::string& url) { asked.push_back(std::to_string(pack) + " " + url); });
  }
  std::string root, two, three;
  std::vector<std::string> asked;
};

// The root is an empty folder here, so Here means that no pack is awaited for the name, not that
// its file exists.
TEST_F(ContentPacksTest, WithoutAListEverythingIsHereAndNothingIsFetched) {
  ContentPacks::Install([this](int pack, const std::string&) { asked.push_back(std::to_string(pack)); });
  ContentPacks::FetchAll();
  ContentPacks::Want("Levels/Level00002");
  EXPECT_EQ(ContentPacks::Of("Levels/Level00002").state, State::Here);
  EXPECT_EQ(ContentPacks::Pending(), 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(ContentPacksTest, ABrokenListIsOneErrorLineAndEverythingCountsAsHere) {
  struct Case {
    const char* what;
    std::string list;
    const char* fault;
  };
  std::string bytes;
  const std::string good = entry("p.pack", {{"Levels/Level00002.json", "{}"}}, &bytes);
  // Changes one spot of a good entry, so that each case has a single fault. `from` must occur in
  // the entry: otherwise find gives npos and replace throws.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return R"({"packs": [)" + s + "]}";
  };
  const std::vector<Case> cases = {
      {"not JSON", "{", "Packs.json"},
      {"no packs", R"({"files": []})", "no \"packs\" array"},
      {"no url", replaced(R"("url": "p.pack", )", ""), "needs \"url\""},
      {"a path out of the root", replaced("Levels/Level00002.json", "../outside.json"), "../outside.json"},
      {"lengths that do not add up", replaced(R"("bytes": 2)", R"("bytes": 3)"), "add up to 2 bytes, not 3"},
      {"a short hash", replaced(R"("hash": ")" + hex(fnv1a("{}")), R"("hash": "12)"), "16 hexadecimal digits"},
  };
  for (const Case& c : cases) {
    velmora::test::LogCapture log;
    velmora::test::WriteFile(fs::path(root) / "Packs.json", c.list);
    // Each round rewrites the same path, so the cache is cleared to have Install read this case's
    // list and not the last one's.
    engine::Resources::ClearCache();
    ContentPacks::Install([this](int pack, const std::string&) { asked.push_back(std::to_string(pack)); });
    EXPECT_TRUE(log.Logged(c.fault)) << c.what;
    EXPECT_TRUE(log.Logged("content packs")) << c.what;
    EXPECT_EQ(ContentPacks::Of("Levels/Level00002").state, State::Here) << c.what;
    ContentPacks::FetchAll();
    EXPECT_TRUE(asked.empty()) << c.what;
  }
}

TEST_F(ContentPacksTest, OneAtATimeTheWantedFirstThenTheRestInOrder) {
  installTwo();
  // Names are asked for without the extension, while the list has "Levels/Level00002.json".
  EXPECT_EQ(ContentPacks::Of("Levels/Level00002").state, State::Coming);
  EXPECT_EQ(ContentPacks::Of("LevelPics/L1/a").state, State::Coming) << "every file of the pack";
  EXPECT_EQ(ContentPacks::Of("Levels/Level00001").state, State::Here) << "in the first pack";
  EXPECT_TRUE(asked.empty()) << "nothing before it is asked for";

  ContentPacks::Want("Levels/Level00003");
  ContentPacks::FetchAll();
  ContentPacks::Want("Levels/Level00003");  // asked again while it comes: no second fetch
  EXPECT_EQ(asked, std::vector<std::string>{"1 packs/Level00003.pack"});
  ContentPacks::Progress(1, 10);
  EXPECT_EQ(ContentPacks::Of("Levels/Level00003").got, 10u);
  EXPECT_EQ(ContentPacks::Of("Levels/Level00003").bytes, three.size());
  // The arrival itself starts the next fetch: pack 0 is asked for before this call returns,
  // because FetchAll left it queued behind the wanted one.
  ContentPacks::Arrived(1, asBytes(three));
  EXPECT_EQ(ContentPacks::Of("Levels/Level00003").state, State::Here);
  EXPECT_EQ(asked.back(), "0 packs/Level00002.pack") << "then the rest";
  EXPECT_EQ(ContentPacks::Pending(), 1);
  ContentPacks::Arrived(0, asBytes(two));
  EXPECT_EQ(ContentPacks::Pending(), 0);
  EXPECT_EQ(asked.size(), 2u);
  // The files are where Resources looks.
  EXPECT_EQ(engine::Resources::LoadText("Levels/Level00002").value_or(""), R"({"name": "Level00002"})");
  EXPECT_EQ(engine::Resources::FindFile("LevelPics/L1/a", std::vector<const char*>{".svg"}),
            root + "/LevelPics/L1/a.svg");
}

TEST_F(ContentPacksTest, APackThatIsNotTheListedOneIsRefusedAndFetchedAgainWhenWanted) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> arrive;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"cut short", [](const std::string& b) { ContentPacks::Arrived(1, asBytes(b.substr(1))); }, "bytes, not"},
      {"other bytes",
       [](const std::string& b) {
         // Flipping one bit keeps the length right, so the hash is what catches this pack; the
         // case above already fails on its length.
         std::string other = b;
         other[0] ^= 1;
         ContentPacks::Arrived(1, asBytes(other));
       },
       "not the ones listed"},
      {"a server error", [](const std::string&) { ContentPacks::Failed(1, "the server answered 404"); }, "404"},
  };
  for (const Case& c : cases) {
    velmora::test::LogCapture log;
    asked.clear();
    fs::remove_all(fs::path(root) / "Levels");  // the last case's pack came in the end
    // Level00003's files are gone and the list is installed again, so the pack has to be fetched
    // anew in each round.
    installTwo();
    ContentPacks::Want("Levels/Level00003");
    c.arrive(three);
    ContentPacks::Status st = ContentPacks::Of("Levels/Level00003");
    EXPECT_EQ(st.state, State::Failed) << c.what;
    EXPECT_NE(st.error.find(c.fault), std::string::npos) << c.what << ": " << st.error;
    EXPECT_TRUE(log.Logged("content pack packs/Level00003.pack failed")) << c.what;
    EXPECT_FALSE(fs::exists(fs::path(root) / "Levels/Level00003.json")) << c.what << ": nothing written";
    ContentPacks::Want("Levels/Level00003");
    EXPECT_EQ(ContentPacks::Of("Levels/Level00003").state, State::Coming) << c.what;
    // Exactly two requests: the failure alone starts no retry, and the second Want does.
    EXPECT_EQ(asked, (std::vector<std::string>{"1 packs/Level00003.pack", "1 packs/Level00003.pack"})) << c.what;
    ContentPacks::Arrived(1, asBytes(three));
    EXPECT_EQ(ContentPacks::Of("Levels/Level00003").state, State::Here) << c.what;
  }
}

}  // namespace
