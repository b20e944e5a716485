// The test harness itself: fresh worlds with their own data folder, captured console, trace spy,
// registered layers, gestures on objects by path and the service stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Registry.h"
#include "engine/Trace.h"
#include "tests/support/Layers.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using velmora::test::TestWorld;
using velmora::test::TestWorldOptions;
using velmora::test::TraceSpy;

namespace fs = std::filesystem;

// The path is copied out because the world is gone when the folder is checked. The file written
// into it shows that a folder with content is removed too.
TEST(TestWorld, HasItsOwnDataFolderRemovedAfterwards) {
  std::string dir;
  {
    TestWorld tw;
    dir = tw.dataDir();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(engine::Application::persistentDataPath(), dir);
    std::ofstream(fs::path(dir) / "prefs.db") << "x";
  }
  EXPECT_FALSE(fs::exists(dir));
}

// The registry is global and outlives a world, while each test makes a new world, so registering
// has to bear repetition.
TEST(TestWorld, RegistersEveryLinkedLayerOnce) {
  TestWorld first;
  velmora::test::RegisterAllComponents();  // a second call must not register names twice
  EXPECT_NE(engine::Registry::Global().Find("Image"), nullptr);
  EXPECT_NE(engine::Registry::Global().Find("Button"), nullptr);
}

// One second is 60 frames: 4 + 60 = 64 frames, or 64 / 60 = 1.067 s.
TEST(TestWorld, AdvancesByFramesAndSeconds) {
  TestWorld tw;
  tw.Frames(4);
  tw.Seconds(1);
  EXPECT_EQ(tw.world().frameCount(), 64);
  EXPECT_NEAR(tw.world().time(), 64 / 60.0, 1e-6);
}

// Builds the least a tap needs: a camera, a canvas that names it, and a button with an image. The
// tap position is worked out from the object, which is placed off the origin.
TEST(TestWorld, TapsAnObjectByPathThroughThePointerDispatch) {
  TestWorld tw;
  engine::GameObject* cam = engine::GameObject::Create("UI Camera");
  cam->AddComponent<engine::Camera>()->orthographicSize = 4.8f;
  engine::GameObject* canvas = engine::GameObject::Create("Game", nullptr, true);
  canvas->AddComponent<engine::Canvas>()->cameraName = "UI Camera";
  engine::GameObject* panel = engine::GameObject::Create("Panel", canvas->transform(), true);
  engine::GameObject* btn = engine::GameObject::Create("BtnNext", panel->transform(), true);
  btn->rectTransform()->SetAnchoredPosition({-150, -300});
  btn->AddComponent<engine::Image>();
  int clicks = 0;
  btn->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  tw.TapObject("Game/Panel/BtnNext");
  EXPECT_EQ(clicks, 1);
  // A leading slash in the path makes no difference.
  EXPECT_EQ(tw.Find("/Game/Panel/BtnNext"), btn);
  // Switching off the parent is enough to make the button untappable; the tap then throws instead
  // of missing silently.
  panel->SetActive(false);
  EXPECT_THROW(tw.TapObject("Game/Panel/BtnNext"), engine::ScriptError);
  EXPECT_THROW(tw.Find("Game/Nothing"), engine::ScriptError);
}

// Both loaders throw on an unknown name, and the scene's error must contain the name asked for.
TEST(TestWorld, MissingTemplatesAreNamed) {
  TestWorld tw;
  try {
    tw.LoadScene("Scenes/NoSuchScene");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Scenes/NoSuchScene"), std::string::npos) << e.what();
  }
  EXPECT_THROW(tw.Instantiate("Levels/NoSuchLevel"), std::runtime_error);
}

// Logged looks for a part of a line, LoggedLine for a whole one, so "level 7" satisfies only the
// first. Count counts lines, not occurrences: "level 7 loaded" has three of the letter l but adds
// one, which gives 2 with the other line.
TEST(LogCapture, FindsLinesAndReportsWhatWasLogged) {
  TestWorld tw;
  engine::Debug::Log("level 7 loaded");
  engine::Debug::LogError("broken template");
  EXPECT_TRUE(tw.log().Logged("level 7"));
  EXPECT_TRUE(tw.log().LoggedLine("broken template"));
  EXPECT_EQ(tw.log().Count("l"), 2);
  // The failed result carries the lines that were logged, so a failing test shows what was there
  // instead.
  testing::AssertionResult missing = tw.log().Logged("level 8");
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("level 7 loaded"), std::string::npos);
  EXPECT_FALSE(tw.log().NotLogged("broken"));
  EXPECT_FALSE(tw.log().LoggedLine("level 7"));
  tw.log().Clear();
  EXPECT_TRUE(tw.log().NotLogged("level"));
}

struct ParseCase {
  const char* line;
  double time;
  const char* kind;
  const char* text;
};
// Names a failing row by its input line.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.line; }

class TraceSpyParse : public testing::TestWithParam<ParseCase> {};

// The first word is the time, the second the kind, and the rest is the text with its spaces kept.
// A line with no time stamp becomes text as a whole, with time 0 and no kind.
TEST_P(TraceSpyParse, SplitsTimeKindAndText) {
  TraceSpy::Entry e = TraceSpy::Parse(GetParam().line);
  EXPECT_DOUBLE_EQ(e.time, GetParam().time);
  EXPECT_EQ(e.kind, GetParam().kind);
  EXPECT_EQ(e.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TraceSpyParse,
    testing::Values(ParseCase{"12.350 msg GameMainControlComplete", 12.35, "msg", "GameMainControlComplete"},
                    ParseCase{"0.000 sdk ads.Load video extra=1", 0, "sdk", "ads.Load video extra=1"},
                    ParseCase{"3.000 cmd", 3, "cmd", ""}, ParseCase{"no stamp here", 0, "", "no stamp here"},
                    ParseCase{"", 0, "", ""}));

// Writes a broadcast-like line when told.
class Announcer : public engine::Component {
 public:
  // Writes on each frame whose number is a multiple of 30, that is, twice a second.
  void Update() override {
    if (engine::Time::frameCount() % 30 == 0) engine::Trace::Write("msg", "GameMainPassLevel");
  }
};

TEST(TraceSpy, SeesTracedLinesWithTheirGameTime) {
  TestWorld tw;
  TraceSpy spy;
  EXPECT_TRUE(engine::Trace::enabled());
  engine::GameObject::Create("A")->AddComponent<Announcer>();
  tw.Seconds(1.1);
  EXPECT_TRUE(spy.Saw("msg", "GameMainPassLevel"));
  EXPECT_FALSE(spy.Saw("msg", "GameMainShowPassView"));
  EXPECT_TRUE(spy.NotSaw("msg", "GameMainShowPassView"));
  EXPECT_EQ(spy.Count("msg", "GameMainPassLevel"), 2);
  EXPECT_DOUBLE_EQ(spy.FirstTime("msg", "GameMainPassLevel"), 0.5);
  EXPECT_LT(spy.FirstTime("msg", "GameMainShowPassView"), 0);
  EXPECT_EQ(spy.Texts("msg").size(), 2u);
  // The Named calls compare the first word of the text as a whole. "GameMainDragEnterRange2 Up"
  // counts for GameMainDragEnterRange2 but not for GameMainDragEnterRange, although it begins with
  // it.
  engine::Trace::Write("msg", "GameMainDragEnterRange2 Up");
  engine::Trace::Write("msg", "GameMainDragEnterRange");
  EXPECT_EQ(spy.CountNamed("msg", "GameMainDragEnterRange2"), 1);
  EXPECT_EQ(spy.CountNamed("msg", "GameMainDragEnterRange"), 1);
  EXPECT_TRUE(spy.SawNamed("msg", "GameMainPassLevel"));
  EXPECT_FALSE(spy.SawNamed("msg", "GameMain"));
  EXPECT_EQ(spy.Names("msg"), (std::vector<std::string>{"GameMainPassLevel", "GameMainPassLevel",
                                                        "GameMainDragEnterRange2", "GameMainDragEnterRange"}));
  spy.Clear();
  EXPECT_TRUE(spy.entries().empty());
}

// The spy is destroyed at the closing brace and takes its listener with it. A listener left behind
// by another test would fail this one.
TEST(TraceSpy, TraceIsOffWithoutListeners) {
  { TraceSpy spy; }
  EXPECT_FALSE(engine::Trace::enabled());
}

TEST(TestWorld, ServiceStandInsAddTheirScriptCommands) {
  TestWorldOptions options;
  options.serviceStandIns = true;
  TestWorld tw(options);
  ASSERT_TRUE(tw.script().HasCommand("ad"));
  EXPECT_TRUE(tw.RunScript("ad behave\nframes 1\n"));
  // The second argument is the name that errors give the script, so the message starts with name,
  // line and command.
  EXPECT_FALSE(tw.RunScript("ad juggle\n", "ads.txt"));
  EXPECT_EQ(tw.script().error().rfind("ads.txt:1: ad: ", 0), 0u) << tw.script().error();
}

TEST(TestWorld, WithoutStandInsThereIsNoAdCommand) {
  TestWorld tw;
  EXPECT_FALSE(tw.script().HasCommand("ad"));
}
