// Whole-file reads and writes on disk, and the SVG size read from a viewBox.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/FileIo.h"
#include "engine/Sprite.h"
#include "tests/support/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time apart. Ids come round again, so a folder
    // left by an earlier process is removed first.
    dir = fs::path(::testing::TempDir()) / ("velmora-fileio-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};

}  // namespace

TEST_F(FileIoTest, AFileReadsWholeWithItsZeroBytesAndPastOneReadsPiece) {
  // The zero byte would end a C string early, and the different last byte shows a lost or repeated
  // tail.
  std::string bytes(40000, 'x');
  bytes[3] = '\0';
  bytes[16384] = '\n';
  bytes.back() = 'z';
  velmora::test::WriteFile(at("big"), bytes);
  // The old content must be replaced, not added to.
  std::string got = "left over";
  ASSERT_TRUE(ReadDiskFile(at("big"), got));
  EXPECT_EQ(got, bytes);
  // The comma operator writes the empty file first and then yields its path. `got` still holds the
  // big file, so an empty read has to clear it.
  ASSERT_TRUE(ReadDiskFile((velmora::test::WriteFile(at("empty"), ""), at("empty")), got));
  EXPECT_EQ(got, "");
  EXPECT_FALSE(ReadDiskFile(at("missing"), got));
  EXPECT_FALSE(ReadDiskFile(dir.string(), got));  // a folder
}

TEST_F(FileIoTest, WritesReplaceOrAppendAndAFailureIsReported) {
  // The length is given because the text holds a zero byte: 5 + 1 + 4 = 10. Without it the view
  // would end after "first".
  ASSERT_TRUE(WriteDiskFile(at("f"), std::string_view("first\0line", 10)));
  EXPECT_EQ(velmora::test::ReadFile(at("f")), std::string("first\0line", 10));
  ASSERT_TRUE(WriteDiskFile(at("f"), "two"));
  EXPECT_EQ(velmora::test::ReadFile(at("f")), "two");
  ASSERT_TRUE(WriteDiskFile(at("f"), "+three", /*append=*/true));
  ASSERT_TRUE(WriteDiskFile(at("new"), "made", /*append=*/true));
  EXPECT_EQ(velmora::test::ReadFile(at("f")), "two+three");
  EXPECT_EQ(velmora::test::ReadFile(at("new")), "made");

  EXPECT_FALSE(WriteDiskFile(at("no/such/folder/f"), "x"));
  // A disk without room: the bytes do not all reach the file, and the write says so.
  velmora::test::FileSizeLimit full(100);
  EXPECT_FALSE(WriteDiskFile(at("full"), std::string(1000, 'y')));
  // The file already holds the 9 bytes of "two+three", so an append can run out of room partway
  // too.
  EXPECT_FALSE(WriteDiskFile(at("f"), std::string(1000, 'y'), /*append=*/true));
}

TEST(SvgSizeTest, WidthAndHeightElseTheViewBoxsLastTwoOfFourNumbers) {
  struct Case {
    const char* svg;
    bool found;
    float width, height;
  };
  // Width and height win over the viewBox. Its numbers may be parted by commas, spaces, tabs or
  // newlines. Zero, negative and nan sizes are refused, as is 1e39, which is beyond the largest
  // float, about 3.4e38.
  const Case cases[] = {
      {R"(<svg width="30" height="20" viewBox="0 0 300 200">)", true, 30, 20},
      {R"(<svg viewBox="0 0 300 200">)", true, 300, 200},
      {R"(<svg viewBox="-5,-5, 40.5 ,12">)", true, 40.5f, 12},
      {"<svg viewBox=\"\t0 0\n64 48 \">", true, 64, 48},
      {R"(<svg viewBox="0 0 300">)", false, 0, 0},
      {R"(<svg viewBox="0 0 300 0">)", false, 0, 0},
      {R"(<svg viewBox="0 0 -3 4">)", false, 0, 0},
      {R"(<svg viewBox="0 0 wide 4">)", false, 0, 0},
      {R"(<svg viewBox="0 0 1e39 4">)", false, 0, 0},
      {R"(<svg viewBox="0 0 nan 4">)", false, 0, 0},
      {R"(<svg>)", false, 0, 0},
  };
  for (const Case& c : cases) {
    float w = -1, h = -1;
    EXPECT_EQ(ParseSvgSize(c.svg, &w, &h), c.found) << c.svg;
    if (c.found) {
      EXPECT_FLOAT_EQ(w, c.width) << c.svg;
      EXPECT_FLOAT_EQ(h, c.height) << c.svg;
    }
  }
}
