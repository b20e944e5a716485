// Script runner: parsing, every built-in command, errors naming file, line and command, the trace.
#include "engine/ScriptRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Trace.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

using engine::GameObject;
using engine::ScriptError;
using engine::ScriptRunner;
using engine::Vector2;
using velmora::test::TestWorld;
using velmora::test::TraceSpy;

namespace {

// Records the pointer events that reach its object, with their screen positions.
class PointerRecorder : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  // Filled in step with positions: add() appends one entry to each, so an index found in one list
  // is valid in the other.
  std::vector<std::string> events;
  std::vector<Vector2> positions;
  void OnPointerDown(engine::PointerEventData& e) override { add("down", e); }
  void OnPointerUp(engine::PointerEventData& e) override { add("up", e); }
  void OnBeginDrag(engine::PointerEventData& e) override { add("begin", e); }
  void OnDrag(engine::PointerEventData& e) override { add("drag", e); }
  void OnEndDrag(engine::PointerEventData& e) override { add("end", e); }

 private:
  void add(const char* what, engine::PointerEventData& e) {
    events.push_back(what);
    positions.push_back(e.position);
  }
};

// Records notices and the frames in which keys went down.
class NoticeRecorder : public engine::Component {
 public:
  std::vector<std::string> notices;
  // Frame numbers are kept instead of a flag, so a key reported down for two frames would show up
  // as an extra entry.
  std::vector<int64_t> escapeDownFrames, f12DownFrames, homeDownFrames;
  void OnApplicationFocus(bool f) override { notices.push_back(f ? "focus gained" : "focus lost"); }
  void OnApplicationPause(bool p) override { notices.push_back(p ? "pause on" : "pause off"); }
  void Update() override {
    int64_t frame = engine::Time::frameCount();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) escapeDownFrames.push_back(frame);
    if (engine::Input::GetKeyDown(engine::KeyCode::F12)) f12DownFrames.push_back(frame);
    if (engine::Input::GetKeyDown(engine::KeyCode::Home)) homeDownFrames.push_back(frame);
  }
};

// Writes one trace line in the frame it is told, as the message center does for a broadcast.
class TraceInFrame : public engine::Component {
 public:
  int64_t frame = 3;
  void Update() override {
    // Frame 3 at 60 frames a second is game time 0.050, the stamp the trace test expects.
    if (engine::Time::frameCount() == frame) engine::Trace::Write("msg", "Ping");
  }
};

// The UI camera and a canvas on it, as the game scene has them: 640 × 960 canvas pixels.
struct Ui {
  engine::Camera* camera = nullptr;
  engine::Canvas* canvas = nullptr;
};

// The numbers are chosen so that one canvas pixel is one screen pixel. The canvas centre lies at
// screen (320, 480), so an image at (100, 200) from the centre appears at (420, 680), counted from
// the bottom left. The tests below work out their tap points this way.
Ui MakeUi() {
  Ui ui;
  GameObject* cam = GameObject::Create("UI Camera");
  cam->transform()->SetPosition({0, 0, -10});
  ui.camera = cam->AddComponent<engine::Camera>();
  ui.camera->orthographicSize = 4.8f;
  GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
  ui.canvas = canvas->AddComponent<engine::Canvas>();
  ui.canvas->worldCamera = ui.camera;
  return ui;
}

// An image at `pos` canvas pixels from the canvas centre.
GameObject* MakeImage(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent, true);
  go->rectTransform()->SetAnchoredPosition(pos);
  go->rectTransform()->SetSizeDelta(size);
  go->AddComponent<engine::Image>();
  return go;
}

// Screen points computed through the camera carry float rounding.
testing::AssertionResult Near(Vector2 a, Vector2 b) {
  // Each axis may differ by less than a thousandth of a pixel. The failure text prints both
  // points, which a plain true or false would not.
  if (std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

// The process id in the name keeps parallel runs apart. The caller has to remove the file.
std::string TempFile(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // anyone opens the path. Empty text still creates the file, or cuts an old one to nothing.
  std::ofstream(path) << text;
  return path.string();
}

}  // namespace

TEST(ScriptRunnerSplit, WordsQuotesAndComments) {
  EXPECT_EQ(ScriptRunner::Split("  tap 10\t20  "), (ScriptRunner::Args{"tap", "10", "20"}));
  // Quotes keep the space inside one word and are themselves dropped. The # counts as a comment
  // because it starts a new word.
  EXPECT_EQ(ScriptRunner::Split("tap-object \"Game/UI Root/Btn\" # the help button"),
            (ScriptRunner::Args{"tap-object", "Game/UI Root/Btn"}));
  EXPECT_EQ(ScriptRunner::Split("# whole line"), ScriptRunner::Args{});
  // Inside a word the # is an ordinary character, so object names may contain it.
  EXPECT_EQ(ScriptRunner::Split("tap-object Level#2"), (ScriptRunner::Args{"tap-object", "Level#2"}));
  // The carriage return of a Windows line ending is treated as white space and does not stick to
  // the last word.
  EXPECT_EQ(ScriptRunner::Split("wait 1\r"), (ScriptRunner::Args{"wait", "1"}));
  EXPECT_THROW(ScriptRunner::Split("tap-object \"Game/Btn"), ScriptError);
}

TEST(ScriptRunner, WaitAndFramesAdvanceVirtualTime) {
  TestWorld tw;
  auto startClock = engine::Clock::Now();
  ASSERT_TRUE(tw.RunScript("wait 0.5\nframes 3\n\n# done\n"));
  // At 60 frames a second the wait is 30 frames, and 3 more make 33, or 33 / 60 = 0.55 seconds.
  // The blank line and the comment run no frame.
  EXPECT_EQ(tw.world().frameCount(), 33);
  EXPECT_NEAR(tw.world().time(), 0.55, 1e-4);
  // The engine clock advances with the frames, not with the time the test really takes.
  EXPECT_NEAR(std::chrono::duration<double>(engine::Clock::Now() - startClock).count(), 0.55, 1e-3);
}

TEST(ScriptRunner, VirtualClockStartsAtTheFixedDate) {
  TestWorld tw;
  EXPECT_EQ(engine::Clock::UnixSeconds(), 1767261600);  // 2026-01-01 10:00:00 UTC
  EXPECT_EQ(engine::Clock::TimeOfDay(), "10:00:00.000");
  tw.Seconds(1.5);
  EXPECT_EQ(engine::Clock::TimeOfDay(), "10:00:01.500");
}

struct BadLine {
  const char* script;
  const char* error;
};
// gtest finds this overload through the argument's type and prints the expected error for a
// failing row, instead of the raw bytes of the struct.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.error; }

class ScriptRunnerBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptRunnerBadLine, ErrorNamesFileLineAndCommand) {
  TestWorld tw;
  // The table needs these objects. "Canvas" must exist so that drag-object gets past its first
  // name and complains about "Nowhere", and "Hidden" must exist but be inactive.
  MakeUi();
  GameObject::Create("Hidden")->SetActive(false);
  ASSERT_FALSE(tw.script().RunText(GetParam().script, "level.txt"));
  EXPECT_EQ(tw.script().error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptRunnerBadLine,
    testing::Values(BadLine{"frames 1\nwait\n", "level.txt:2: wait: expects SECONDS"},
                    BadLine{"wait soon", "level.txt:1: wait: SECONDS is not a number: \"soon\""},
                    BadLine{"wait -1", "level.txt:1: wait: cannot wait a negative time"},
                    BadLine{"frames 1.5", "level.txt:1: frames: N is not a whole number: \"1.5\""},
                    BadLine{"# comment\n\ntap 10", "level.txt:3: tap: expects X Y"},
                    BadLine{"down 10 y", "level.txt:1: down: Y is not a number: \"y\""},
                    BadLine{"drag 1 2 3", "level.txt:1: drag: expects X1 Y1 X2 Y2 [SECONDS]"},
                    BadLine{"tap-object Nowhere/Btn", "level.txt:1: tap-object: no object Nowhere/Btn"},
                    BadLine{"tap-object Hidden", "level.txt:1: tap-object: Hidden is inactive"},
                    BadLine{"drag-object Canvas Nowhere", "level.txt:1: drag-object: no object Nowhere"},
                    BadLine{"key space-bar", "level.txt:1: key: unknown key \"space-bar\""},
                    BadLine{"focus maybe", "level.txt:1: focus: expects gained or lost, not \"maybe\""},
                    BadLine{"pause off", "level.txt:1: pause: not paused"},
                    BadLine{"pause on\nframes 1",
                            "level.txt:2: frames: the application is paused (no frames run); `pause off` first"},
                    BadLine{"network maybe", "level.txt:1: network: expects on or off, not \"maybe\""},
                    BadLine{"quit now", "level.txt:1: quit: expects no arguments"},
                    BadLine{"tap-object \"Canvas", "level.txt:1: tap-object: unclosed quote"},
                    BadLine{"frames 2\ntapp 1 2", "level.txt:2: tapp: unknown command"}));

TEST(ScriptRunner, UnknownCommandStopsBeforeAnythingRuns) {
  TestWorld tw;
  ASSERT_FALSE(tw.RunScript("frames 5\nwait 1\nad reward\n"));
  EXPECT_EQ(tw.world().frameCount(), 0);
}

TEST(ScriptRunner, BadLineStopsTheRunThere) {
  TestWorld tw;
  // Arguments, unlike command names, are checked only when their line is reached: the first 2
  // frames run, "frames x" fails, and the last line is not run.
  ASSERT_FALSE(tw.RunScript("frames 2\nframes x\nframes 5\n"));
  EXPECT_EQ(tw.world().frameCount(), 2);
}

TEST(ScriptRunner, MissingFileIsNamed) {
  TestWorld tw;
  EXPECT_FALSE(tw.script().RunFile("/nonexistent/velmora-script.txt"));
  // No line has been read yet, so the message gives only the file.
  EXPECT_EQ(tw.script().error(), "/nonexistent/velmora-script.txt: cannot read the script");
}

TEST(ScriptRunner, RunFileNamesTheFileInErrors) {
  TestWorld tw;
  std::string path = TempFile("bad.txt", "frames 1\nwait 1 2\n");
  // Too many words give the same "expects" message as too few.
  EXPECT_FALSE(tw.script().RunFile(path));
  EXPECT_EQ(tw.script().error(), path + ":2: wait: expects SECONDS");
  std::remove(path.c_str());
}

struct PointCase {
  float x, y;    // script pixels, origin top left
  float ex, ey;  // engine screen pixels, origin bottom left
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

class ScriptRunnerPoint : public testing::TestWithParam<PointCase> {};

TEST_P(ScriptRunnerPoint, TopLeftBecomesBottomLeft) {
  TestWorld tw;
  Ui ui = MakeUi();
  // The image covers the whole 640 × 960 screen, so each point in the table lands on the recorder.
  auto* rec = MakeImage("Board", ui.canvas->transform(), {0, 0}, {640, 960})->AddComponent<PointerRecorder>();
  PointCase c = GetParam();
  char line[64];
  // %g writes whole numbers without a decimal part. The longest row needs 24 characters, well
  // within the buffer.
  std::snprintf(line, sizeof line, "down %g %g\nup %g %g\n", c.x, c.y, c.x, c.y);
  ASSERT_TRUE(tw.RunScript(line));
  ASSERT_EQ(rec->events, (std::vector<std::string>{"down", "up"}));
  EXPECT_FLOAT_EQ(rec->positions[0].x, c.ex);
  EXPECT_FLOAT_EQ(rec->positions[0].y, c.ey);
  // Only y changes: it becomes 960 - y, so 200 from the top is 760 from the bottom.
  EXPECT_EQ(ScriptRunner::FromTopLeft({c.x, c.y}), (Vector2{c.ex, c.ey}));
}

// The corner points stay one pixel inside the screen, and the centre maps to itself because 960 -
// 480 = 480.
INSTANTIATE_TEST_SUITE_P(Table, ScriptRunnerPoint,
                         testing::Values(PointCase{100, 200, 100, 760}, PointCase{1, 1, 1, 959},
                                         PointCase{639, 959, 639, 1}, PointCase{320, 480, 320, 480}));

TEST(ScriptRunner, EachPointerCommandRunsOneFrame) {
  TestWorld tw;
  ASSERT_TRUE(tw.RunScript("down 10 10\nmove 20 20\nup 20 20\n"));
  EXPECT_EQ(tw.world().frameCount(), 3);
  ASSERT_TRUE(tw.RunScript("tap 5 5\n"));
  // A tap is a press and a release in separate frames, so the count goes from 3 to 5.
  EXPECT_EQ(tw.world().frameCount(), 5);
}

TEST(ScriptRunner, TapReachesAButtonsClick) {
  TestWorld tw;
  Ui ui = MakeUi();
  // Around its centre (420, 680) the button spans 320 to 520 across and 630 to 730 up. The later
  // tap at 100 100 becomes (100, 860), outside on both axes.
  GameObject* btn = MakeImage("BtnHelp", ui.canvas->transform(), {100, 200}, {200, 100});
  int clicks = 0;
  btn->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  // Centre (420, 680) from the bottom is (420, 280) from the top.
  ASSERT_TRUE(tw.RunScript("tap 420 280\n"));
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(tw.RunScript("tap-object Canvas/BtnHelp\n"));
  EXPECT_EQ(clicks, 2);
  ASSERT_TRUE(tw.RunScript("tap 100 100\n"));  // beside it
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(Near(tw.ScreenPoint("Canvas/BtnHelp"), {420, 680}));
}

TEST(ScriptRunner, DragFromAButtonIsNoClick) {
  TestWorld tw;
  Ui ui = MakeUi();
  // The image spans 170 to 470 across, so the drag from 320 to 360 ends while still over the
  // button. The click is missing because of the drag, not because the pointer was released
  // elsewhere.
  GameObject* btn = MakeImage("Btn", ui.canvas->transform(), {0, 0}, {300, 300});
  int clicks = 0;
  btn->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  btn->AddComponent<PointerRecorder>();
  // The pointer travels 40 pixels, well past the 10 at which a drag begins.
  ASSERT_TRUE(tw.RunScript("drag 320 480 360 480 0.1\n"));
  EXPECT_EQ(clicks, 0);
  // The press itself still arrives; only the click is withheld.
  EXPECT_EQ(btn->GetComponent<PointerRecorder>()->events.front(), "down");
}

TEST(ScriptRunner, DragSpreadsMovesOverItsTime) {
  TestWorld tw;
  Ui ui = MakeUi();
  auto* rec = MakeImage("Piece", ui.canvas->transform(), {0, 0}, {640, 960})->AddComponent<PointerRecorder>();
  ASSERT_TRUE(tw.RunScript("drag 100 100 154 100\n"));  // 0.3 s: 18 moves of 3 pixels, one a frame
  // One frame for the press, 18 for the moves and one for the release.
  EXPECT_EQ(tw.world().frameCount(), 1 + 18 + 1);
  // An ASSERT, because the checks below read the first and last entries and an empty list must
  // stop the test here.
  ASSERT_GE(rec->events.size(), 3u);
  EXPECT_EQ(rec->events.front(), "down");
  EXPECT_EQ(rec->positions.back(), (Vector2{154, 860}));
  EXPECT_NE(std::find(rec->events.begin(), rec->events.end(), "end"), rec->events.end());
  // The drag begins once the pointer is 10 pixels out: at the fourth move.
  auto begin = std::find(rec->events.begin(), rec->events.end(), "begin");
  ASSERT_NE(begin, rec->events.end());
  // The third move reaches x = 109, only 9 pixels out, and the fourth reaches 112. The distance
  // from the start of events serves as the index into positions.
  EXPECT_FLOAT_EQ(rec->positions[begin - rec->events.begin()].x, 112);
}

TEST(ScriptRunner, DragObjectToAnotherObjectOrAPoint) {
  TestWorld tw;
  Ui ui = MakeUi();
  auto* piece = MakeImage("Piece", ui.canvas->transform(), {-200, 0}, {100, 100})->AddComponent<PointerRecorder>();
  MakeImage("Target", ui.canvas->transform(), {200, 300}, {50, 50});
  ASSERT_TRUE(tw.RunScript("drag-object Canvas/Piece Canvas/Target 0.2\n"));
  // 0.2 seconds at 60 frames a second is 12 moves, between one frame for the press and one for the
  // release.
  EXPECT_EQ(tw.world().frameCount(), 1 + 12 + 1);
  // The drag runs from centre to centre: 320 - 200 = 120 for the piece, then (320 + 200, 480 +
  // 300) = (520, 780) for the target.
  EXPECT_TRUE(Near(piece->positions.front(), {120, 480}));
  EXPECT_TRUE(Near(piece->positions.back(), {520, 780}));
  // Cleared so that the last position checked below can only come from the second drag.
  piece->positions.clear();
  // Two numbers in place of a name are a point counted from the top left, so y = 60 arrives as
  // 900. The recorder does not move its object, so the piece is still where it was.
  ASSERT_TRUE(tw.RunScript("drag-object Canvas/Piece 50 60\n"));
  EXPECT_TRUE(Near(piece->positions.back(), {50, 900}));
}

TEST(ScriptRunner, ObjectOffScreenIsAnError) {
  TestWorld tw;
  Ui ui = MakeUi();
  // 2000 pixels right of the centre is x = 320 + 2000 = 2320, far past the 640 pixel width. The
  // error reports that computed position.
  MakeImage("Far", ui.canvas->transform(), {2000, 0}, {10, 10});
  ASSERT_FALSE(tw.RunScript("tap-object Canvas/Far\n"));
  EXPECT_EQ(tw.script().error(), "script:1: tap-object: Canvas/Far is off screen at (2320, 480)");
}

TEST(ScriptRunner, KeysAreDownForExactlyOneFrame) {
  TestWorld tw;
  auto* rec = GameObject::Create("Rec")->AddComponent<NoticeRecorder>();
  // After frame 1 each key line takes one frame, 2 to 5. Both "back" and "escape" arrive as
  // Escape, hence two frames in that list. The closing 3 frames would reveal a key that stayed
  // down.
  ASSERT_TRUE(tw.RunScript("frames 1\nkey back\nkey escape\nkey F12\nkey home\nframes 3\n"));
  EXPECT_EQ(rec->escapeDownFrames, (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(rec->f12DownFrames, (std::vector<int64_t>{4}));
  EXPECT_EQ(rec->homeDownFrames, (std::vector<int64_t>{5}));
}

TEST(ScriptRunner, FocusAndPauseNotices) {
  TestWorld tw;
  auto* rec = GameObject::Create("Rec")->AddComponent<NoticeRecorder>();
  // "wait 60" is allowed while paused, whereas "frames" is an error there. It moves the clock but
  // runs nothing, so the 5 frames match the five other lines.
  ASSERT_TRUE(tw.RunScript("frames 1\nfocus lost\npause on\nwait 60\npause off\nfocus gained\n"));
  // The first frame carries the start-up focus notice.
  EXPECT_EQ(rec->notices,
            (std::vector<std::string>{"focus gained", "focus lost", "pause on", "pause off", "focus gained"}));
  // In the background no frames ran, yet the time of day went on by the minute.
  EXPECT_EQ(tw.world().frameCount(), 5);
  EXPECT_NEAR(tw.world().time(), 5 / 60.0, 1e-6);
  // The 5 frames add about 0.08 seconds to the minute, so only the part up to the seconds is
  // compared.
  EXPECT_EQ(engine::Clock::TimeOfDay().substr(0, 8), "10:01:00");
}

TEST(ScriptRunner, NetworkSwitchesReachability) {
  TestWorld tw;
  ASSERT_TRUE(tw.RunScript("network off\n"));
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
  ASSERT_TRUE(tw.RunScript("network on\n"));
  // Compared with NotReachable only, so the test does not depend on which kind of connection "on"
  // stands for.
  EXPECT_NE(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
}

TEST(ScriptRunner, QuitEndsTheScript) {
  TestWorld tw;
  // Quitting counts as success: RunScript returns true although the last line is skipped.
  ASSERT_TRUE(tw.RunScript("frames 2\nquit\nframes 5\n"));
  EXPECT_TRUE(tw.script().quitRequested());
  EXPECT_TRUE(engine::Application::isQuitting());
  EXPECT_EQ(tw.world().frameCount(), 2);
}

// The game quitting by itself (the back key pressed twice) ends the script too, successfully.
class QuitsAtFrame : public engine::Component {
 public:
  void Update() override {
    // The tests below rely on frame 10 being the last one that runs.
    if (engine::Time::frameCount() == 10) engine::Application::Quit();
  }
};

TEST(ScriptRunner, GameQuittingEndsTheScript) {
  TestWorld tw;
  GameObject::Create("Q")->AddComponent<QuitsAtFrame>();
  ASSERT_TRUE(tw.RunScript("wait 5\nframes 100\n"));
  EXPECT_EQ(tw.world().frameCount(), 10);
  EXPECT_TRUE(tw.log().Logged("script: the game quit at script:1"));
}

TEST(ScriptRunner, OnceTheGameQuitsNoMoreFramesRun) {
  TestWorld tw;
  GameObject::Create("Q")->AddComponent<QuitsAtFrame>();
  // No script is running here, so this shows that the runner also stops for frames asked for
  // directly by a test.
  tw.Seconds(5);
  EXPECT_EQ(tw.world().frameCount(), 10);
  EXPECT_TRUE(tw.script().stopped());
  // From here on each call is accepted without an error but has no effect, so a test need not
  // check stopped() before every step.
  tw.Frames(3);
  tw.Tap({10, 10});
  tw.Run("wait 1");
  ASSERT_TRUE(tw.RunScript("network off\nframes 2\n"));
  EXPECT_EQ(tw.world().frameCount(), 10);
  // The script returned true, yet "network off" was not carried out: after quitting, commands that
  // need no frames are skipped as well.
  EXPECT_NE(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
}

TEST(ScriptRunner, FrameLimitEndsTheRunSuccessfully) {
  TestWorld tw;
  tw.script().SetFrameLimit(30);
  // The wait asks for 600 frames and is cut at 30. Reaching the limit is not an error, and the
  // remaining line is skipped. A caller tells this from a normal end by limitReached().
  ASSERT_TRUE(tw.RunScript("wait 10\nframes 5\n"));
  EXPECT_TRUE(tw.script().limitReached());
  EXPECT_EQ(tw.world().frameCount(), 30);
}

TEST(ScriptRunner, ExtensionCommandsGetTheirWordsAndCanFail) {
  TestWorld tw;
  std::vector<ScriptRunner::Args> seen;
  // The handler gets the words after the command name, so args[0] is "reward", not "ad".
  tw.script().AddCommand("ad", [&](ScriptRunner& r, const ScriptRunner::Args& args) {
    // One word at least and one at most. The last argument is the usage text that follows
    // "expects" in the error.
    ScriptRunner::ExpectArgs(args, 1, 1, "reward|fail|close");
    // The handler throws only the reason, and the runner puts the file, line and command in front
    // of it. Thrown before the two steps below, it leaves nothing recorded and runs no frame.
    if (args[0] == "close") throw ScriptError("no advert is showing");
    seen.push_back(args);
    // An added command runs only the frames it asks for: the two successful "ad" lines make the
    // count of 2.
    r.Frames(1);
  });
  ASSERT_TRUE(tw.RunScript("ad reward\nad \"fail now\"\n"));
  // The quoted "fail now" arrives as one argument, or ExpectArgs would have refused it as two.
  EXPECT_EQ(seen, (std::vector<ScriptRunner::Args>{{"reward"}, {"fail now"}}));
  EXPECT_EQ(tw.world().frameCount(), 2);
  ASSERT_FALSE(tw.RunScript("frames 1\nad close\n", "ads.txt"));
  EXPECT_EQ(tw.script().error(), "ads.txt:2: ad: no advert is showing");
  ASSERT_FALSE(tw.RunScript("ad\n", "ads.txt"));
  EXPECT_EQ(tw.script().error(), "ads.txt:1: ad: expects reward|fail|close");
}

TEST(ScriptRunner, ReplacingACommandHandsBackThePreviousOne) {
  TestWorld tw;
  int told = 0;
  ScriptRunner::Handler previous = tw.script().AddCommand("network", [&](ScriptRunner& r, const ScriptRunner::Args& a) {
    ++told;
    r.AddCommand("unused", nullptr);  // a handler may change the table while it runs
    (void)a;
  });
  // For a name already in the table the old handler comes back non-empty, so it can be kept and
  // put back later.
  ASSERT_TRUE(previous);
  ASSERT_TRUE(tw.RunScript("network off\n"));
  EXPECT_EQ(told, 1);
  // A name with a space is refused even with a null handler, since the splitter would break it
  // into two words.
  EXPECT_THROW(tw.script().AddCommand("two words", nullptr), std::invalid_argument);
  // The null handler given from inside the command left no entry behind.
  EXPECT_FALSE(tw.script().HasCommand("unused"));
  // Putting the old handler back restores the built-in command: told stays at 1, and the network
  // really goes off.
  tw.script().AddCommand("network", previous);
  ASSERT_TRUE(tw.RunScript("network off\n"));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
  // A null handler removes the command, so the next script fails on an unknown name.
  tw.script().AddCommand("network", nullptr);
  EXPECT_FALSE(tw.RunScript("network on\n"));
}

TEST(ScriptRunner, RunLineThrowsWithTheCommand) {
  TestWorld tw;
  try {
    // A single line run from a test has no file or line number, so the error begins with the
    // command and is thrown to the caller instead of being stored.
    tw.Run("wait later");
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "wait: SECONDS is not a number: \"later\"");
  }
  EXPECT_THROW(tw.Run("nonsense"), ScriptError);
  tw.Run("frames 2 # two");
  EXPECT_EQ(tw.world().frameCount(), 2);
}

TEST(ScriptRunner, CommandsAndMessagesGoToTheTraceWithGameTime) {
  TestWorld tw;
  TraceSpy spy;
  GameObject::Create("T")->AddComponent<TraceInFrame>();
  ASSERT_TRUE(tw.RunScript("wait 0.5\n"));
  // This script fails, yet its second line is traced because a command is written down before it
  // runs. The third line is not reached, which leaves four entries in all.
  ASSERT_FALSE(tw.RunScript("frames 1\ntap-object \"No where\"\nframes 1\n"));
  auto entries = spy.entries();
  // An ASSERT, because the entries are read by index below.
  ASSERT_EQ(entries.size(), 4u) << spy.Dump();
  EXPECT_EQ(engine::Trace::Format(entries[0].time, entries[0].kind, entries[0].text), "0.000 cmd wait 0.5");
  EXPECT_EQ(engine::Trace::Format(entries[1].time, entries[1].kind, entries[1].text), "0.050 msg Ping");
  // 30 frames have run, so the time is 30 / 60 = 0.500. One frame later it is 31 / 60, rounded to
  // 0.517. The object name is quoted again in the trace because it holds a space.
  EXPECT_EQ(engine::Trace::Format(entries[2].time, entries[2].kind, entries[2].text), "0.500 cmd frames 1");
  EXPECT_EQ(engine::Trace::Format(entries[3].time, entries[3].kind, entries[3].text),
            "0.517 cmd tap-object \"No where\"");
}

TEST(ScriptRunner, TraceFileHoldsOneLineEach) {
  std::string path = TempFile("trace.log", "");
  {
    TestWorld tw;
    ASSERT_TRUE(engine::Trace::Open(path));
    ASSERT_TRUE(tw.RunScript("frames 6\nnetwork off\n"));
    // The line break in the text must come out as a space, or this entry would take two lines of
    // the file.
    engine::Trace::Write("sdk", "ATSDK.init\nappId");
    // Closed before the file is read back, so that buffered text is on disk.
    engine::Trace::Close();
  }
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Six frames are 0.100 seconds. The last two entries share that time, which shows that switching
  // the network runs no frame.
  EXPECT_EQ(all, "0.000 cmd frames 6\n0.100 cmd network off\n0.100 sdk ATSDK.init appId\n");
  std::remove(path.c_str());
  std::string why;
  // Failure is a false return with the reason in the optional second argument, which the earlier
  // call leaves out.
  EXPECT_FALSE(engine::Trace::Open("/nonexistent/dir/trace.log", &why));
  EXPECT_EQ(why, "cannot open the trace file /nonexistent/dir/trace.log");
}

TEST(ScriptRunner, ScreenshotFailureIsLoggedAndTheScriptGoesOn) {
  TestWorld tw;
  // Folders cannot be created under /proc, not even by root, so the write fails whoever runs the
  // test.
  tw.script().SetShotsDir("/proc/velmora-no-such-place");
  ASSERT_TRUE(tw.RunScript("frames 1\nscreenshot a.png\nframes 1\n", "shots.txt"));
  // Both "frames" lines ran and the screenshot added no frame. The failure shows only in the log,
  // with file and line.
  EXPECT_EQ(tw.world().frameCount(), 2);
  EXPECT_TRUE(tw.log().Logged("shots.txt:2: screenshot: "));
}

TEST(ScriptRunner, ScreenshotWritesAPng) {
  TestWorld tw;
  Ui ui = MakeUi();
  MakeImage("Board", ui.canvas->transform(), {0, 0}, {200, 200});
  // The test creates neither "shots" nor its "level" subfolder, so the screenshot command has to
  // make both.
  std::filesystem::path dir = std::filesystem::path(tw.dataDir()) / "shots";
  tw.script().SetShotsDir(dir.string());
  ASSERT_TRUE(tw.RunScript("frames 1\nscreenshot level/first.png\n"));
  // RunScript returns true even when a screenshot fails, so the log is the place where a failure
  // would be seen.
  ASSERT_TRUE(tw.log().NotLogged("screenshot:"));
  std::ifstream png(dir / "level" / "first.png", std::ios::binary);
  // Zeroed, so that a missing or short file gives a plain mismatch below instead of reading unset
  // bytes.
  char magic[8] = {};
  png.read(magic, 8);
  // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison skips
  // the first byte.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}
