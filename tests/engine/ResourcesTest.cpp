// The resources root: paths that could leave it are refused, lookup by extension, the cache, text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "tests/support/Files.h"

using namespace engine;
namespace fs = std::filesystem;
using velmora::test::WriteFile;

namespace {

// A fresh root per test, with a file just outside it that no content path may reach.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes that run at the same time out of each
    // other's folders.
    base = fs::path(::testing::TempDir()) / ("velmora-res-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left files behind under the same name, so the folder is
    // emptied before use.
    fs::remove_all(base);
    root = base / "resources";
    fs::create_directories(root);
    WriteFile(base / "secret.txt", "outside");
    // The root is static state of Resources, so each test has to point it at its own folder before
    // loading.
    Resources::SetRoot(root.string());
  }
  void TearDown() override { fs::remove_all(base); }
  fs::path base, root;
};

}  // namespace

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefused) {
  // The last entry passes its length of 3, because a plain C string would stop at the zero byte
  // and become "a", which is an accepted path.
  const std::string refused[] = {"../secret", "/etc/passwd", "a/../../b",           "a\\b", "..", "", "a//b", "a/",
                                 "./a",       "C:/x",        std::string("a\0b", 3)};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    try {
      Resources::CheckPath(path);
      ADD_FAILURE() << "accepted";
    } catch (const ResourceError& e) {
      // The message spells a zero byte as backslash and 0. A raw one would end the text of what()
      // early, so the test looks for the spelled form.
      std::string printable = path.find('\0') == std::string::npos ? path : "a\\0b";
      EXPECT_NE(std::string(e.what()).find("\"" + printable + "\""), std::string::npos) << e.what();
    }
    // Every loading entry point checks, whether or not a file would be there.
    EXPECT_THROW(Resources::Load<TextAsset>(path), ResourceError);
    EXPECT_THROW(Resources::LoadText(path), ResourceError);
    EXPECT_THROW(Resources::FindFile(path, TextAsset::extensions()), ResourceError);
  }
  // Dots are refused only when they make up a whole segment: "..a" and "b.." are ordinary names,
  // while ".." and "." are not.
  for (const char* ok : {"Levels/Level00007", "a", "a.b/c_d-e", "..a/b..", "LevelPics/L000/L00/L6/piece"}) {
    SCOPED_TRACE(ok);
    EXPECT_NO_THROW(Resources::CheckPath(ok));
  }
}

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndMissingIsNull) {
  WriteFile(root / "Texts" / "hello.txt", "hi there");
  auto t = Resources::Load<TextAsset>("Texts/hello");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text, "hi there");
  EXPECT_EQ(t->resourcePath(), "Texts/hello");
  EXPECT_EQ(Resources::Load<TextAsset>("Texts/nothing"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("Texts"), nullptr);  // a directory is not a resource
  EXPECT_EQ(Resources::LoadText("Texts/hello"), std::optional<std::string>("hi there"));
  EXPECT_EQ(Resources::LoadText("Texts/nothing"), std::nullopt);
}

TEST_F(ResourcesTest, FirstExtensionInTheTypesOrderWins) {
  WriteFile(root / "levels.txt", "from txt");
  WriteFile(root / "levels.json", "[1]");
  // Both files exist, so the result shows that the json extension is tried before txt.
  EXPECT_EQ(Resources::FindFile("levels", TextAsset::extensions()), (root / "levels.json").string());
  EXPECT_EQ(Resources::Load<TextAsset>("levels")->text, "[1]");
  EXPECT_EQ(Resources::FindFile("levels", Template::extensions()), (root / "levels.json").string());
  // A valid path with no file gives an empty string, whereas a refused path throws.
  EXPECT_EQ(Resources::FindFile("missing", TextAsset::extensions()), "");
}

TEST_F(ResourcesTest, CacheKeepsOneObjectPerTypeAndPathUntilCleared) {
  WriteFile(root / "a.json", R"({"name": "A"})");
  auto t1 = Resources::Load<TextAsset>("a");
  auto t2 = Resources::Load<TextAsset>("a");
  EXPECT_EQ(t1, t2);
  auto tpl = Resources::Load<Template>("a");  // another type under the same path is its own entry
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->root().find("name")->asString(), "A");
  // The file changes on disk, yet the next load still returns "A", because a cached entry is not
  // compared with its file.
  WriteFile(root / "a.json", R"({"name": "B"})");
  EXPECT_EQ(Resources::Load<TextAsset>("a")->text, R"({"name": "A"})");
  Resources::ClearCache();
  auto t3 = Resources::Load<TextAsset>("a");
  // t1 is still held here, so its address cannot be reused and a different pointer proves that a
  // new object was made.
  EXPECT_NE(t3, t1);
  EXPECT_EQ(t3->text, R"({"name": "B"})");
}

TEST_F(ResourcesTest, ChangingTheRootDropsTheCache) {
  WriteFile(root / "x.txt", "first");
  WriteFile(base / "other" / "x.txt", "second");
  EXPECT_EQ(Resources::Load<TextAsset>("x")->text, "first");
  // The trailing slash is dropped, as the next check on Root() shows.
  Resources::SetRoot((base / "other").string() + "/");
  EXPECT_EQ(Resources::Root(), (base / "other").string());
  EXPECT_EQ(Resources::Load<TextAsset>("x")->text, "second");
}

TEST_F(ResourcesTest, BrokenTemplateFileNamesTheFile) {
  WriteFile(root / "Levels" / "Bad.json", "{\n  \"name\": \"Bad\",\n}");
  try {
    Resources::Load<Template>("Levels/Bad");
    FAIL();
  } catch (const std::exception& e) {
    std::string msg = e.what();
    EXPECT_NE(msg.find("Levels/Bad.json:3:"), std::string::npos) << msg;
  }
}

// The default root is read once per process, so it is checked in a fresh one.
TEST(ResourcesRootTest, DefaultRootComesFromTheEnvironmentElseResources) {
  // In the threadsafe style gtest starts the test program again for each death test, so Resources
  // has not yet read its default root in that child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("VELMORA_RESOURCES", "/opt/velmora/resources", 1);
        std::exit(Resources::Root() == "/opt/velmora/resources" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The variable set above lived only in the first child. This one removes it in case the
  // surrounding environment defines it.
  EXPECT_EXIT(
      {
        ::unsetenv("VELMORA_RESOURCES");
        std::exit(Resources::Root() == "resources" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ResourcesTest, TheReaderReadsWholeFilesOrTheirFirstBytes) {
  // The length of 8 keeps the zero byte inside the header. The file is 70008 bytes long, so a
  // reader that stops at a zero or after one 64 KiB block would fail.
  std::string bytes = std::string("PNG\0head", 8) + std::string(70000, 'x');
  WriteFile(root / "blob.bytes", bytes);
  std::string whole;
  ASSERT_TRUE(Resources::ReadFile((root / "blob.bytes").string(), whole));
  EXPECT_EQ(whole, bytes);
  std::vector<unsigned char> head;
  // The limit counts bytes, and the zero byte is one of them: P, N, G, zero, h.
  ASSERT_TRUE(Resources::ReadFile((root / "blob.bytes").string(), head, 5));
  EXPECT_EQ(std::string(head.begin(), head.end()), std::string("PNG\0h", 5));
  WriteFile(root / "empty.txt", "");
  // The old content shows that ReadFile replaces the string. An empty file is a successful read,
  // so callers must test the return value and not the text.
  std::string empty = "stale";
  EXPECT_TRUE(Resources::ReadFile((root / "empty.txt").string(), empty));
  EXPECT_EQ(empty, "");
}

TEST_F(ResourcesTest, AMissingFileOrAFolderIsNoFileToRead) {
  // The folder's name matches "Folder" plus an extension that lookup tries, so only a check for a
  // regular file keeps it from being taken as a resource.
  fs::create_directories(root / "Folder.json");
  std::string text;
  EXPECT_FALSE(Resources::ReadFile((root / "missing.txt").string(), text));
  EXPECT_FALSE(Resources::FileExists((root / "missing.txt").string()));
  EXPECT_FALSE(Resources::FileExists((root / "Folder.json").string()));
  EXPECT_FALSE(Resources::LoadText("Folder").has_value());
}
