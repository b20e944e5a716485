// The window under a virtual X server: a real left click reaches a button, keys arrive, F12 writes
// what is shown. Skipped, saying why, where Xvfb or xdotool is missing (the CI script installs both).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "engine/backend/SdlBackend.h"
#include "tests/support/Files.h"
#include "tests/support/Wav.h"

extern char** environ;

using namespace engine;
namespace fs = std::filesystem;

namespace {

bool haveTool(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

/// Output of a shell command (stdout, trailing newline dropped); empty on failure.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    if (pclose(p) != 0) return "";
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

pid_t spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

/// A process started by the test, ended (by its id) when the test is done with it.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  /// Asks it to quit and returns its wait status.
  int Stop() {
    int status = 0;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
};

/// A private X server on a display number it picks itself; DISPLAY points at it while it lives.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Not ctest's pipes: a server orphaned by a crashed test would hold them open and hang the run.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1000x24", "-nolisten", "tcp"},
                 &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // Xvfb writes the display number once it accepts clients; a dead server closes the pipe.
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ok() const { return !display_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTool("Xvfb") || !haveTool("xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed: the window test needs both (tools/deps.sh test installs them)";
    Debug::SetQuiet(true);
    server = std::make_unique<Xvfb>();
    if (!server->ok()) GTEST_SKIP() << "Xvfb did not start";
    // ctest runs tests with the dummy drivers; this test is about the real window.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    dir = fs::temp_directory_path() / ("velmora-xvfb-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  /// The X window id of the window titled `title`, waiting up to 10 s for it to be mapped.
  static std::string windowNamed(const std::string& title) {
    std::string id = run("timeout 10 xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null");
    return id.substr(0, id.find('\n'));
  }

  std::unique_ptr<Xvfb> server;
  fs::path dir;
};

struct KeyWatch : Component {
  int escapes = 0;
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) ++escapes;
  }
};

TEST_F(XvfbTest, WindowTurnsAClickIntoAButtonPressAndF12IntoAScreenshot) {
  SdlBackendOptions options;
  options.width = 400;
  options.height = 600;
  options.title = "VelmoraWindowTest";
  options.screenshotDir = (dir / "shots").string();
  std::string why;
  auto window = CreateSdlBackend(options, &why);
  ASSERT_TRUE(window) << why;
  EXPECT_EQ(Screen::width(), 400);
  EXPECT_EQ(Screen::height(), 600);

  World world;
  world.SetBackend(window.get());
  GameObject* camObj = GameObject::Create("UI Camera");
  Camera* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 4.8f;
  cam->backgroundColor = Color(0.5f, 0.5f, 0.5f, 1);
  GameObject* canvasObj = GameObject::Create("Canvas", nullptr, true);
  canvasObj->AddComponent<Canvas>()->worldCamera = cam;
  // A button in the upper half, on the right: the click must land through the y flip and scale.
  GameObject* btn = GameObject::Create("Btn", canvasObj->transform(), true);
  btn->rectTransform()->SetAnchoredPosition({160, 240});
  btn->rectTransform()->SetSizeDelta({200, 160});
  btn->AddComponent<Image>()->color = Color(1, 0, 0, 1);
  int clicks = 0;
  btn->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  KeyWatch* keys = canvasObj->AddComponent<KeyWatch>();

  auto pump = [&](int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames && !done(); ++i) {
      world.Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  pump(10, [] { return false; });
  std::string id = windowNamed(options.title);
  ASSERT_FALSE(id.empty()) << "the window did not appear on the X server";

  // Window pixels: design (160, 240) from the centre of 640 × 960 shown at 400 × 600 is
  // (200 + 100, 300 - 150). A click on the grey first must not count.
  std::system(("xdotool mousemove --window " + id + " 40 560 click 1").c_str());
  std::system(("xdotool mousemove --window " + id + " 300 150 click 1").c_str());
  pump(600, [&] { return clicks > 0; });
  EXPECT_EQ(clicks, 1);

  std::system(("xdotool key --window " + id + " Escape").c_str());
  pump(600, [&] { return keys->escapes > 0; });
  EXPECT_EQ(keys->escapes, 1);

  std::system(("xdotool key --window " + id + " F12").c_str());
  auto shots = [&] {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(options.screenshotDir, ec))
      if (e.path().extension() == ".png") found.push_back(e.path());
    return found;
  };
  pump(600, [&] { return !shots().empty(); });
  auto files = shots();
  ASSERT_EQ(files.size(), 1u);
  auto png = Sprite::LoadFile(files[0].string());
  EXPECT_EQ(png->width(), 400);
  EXPECT_EQ(png->height(), 600);
  world.SetBackend(nullptr);
}

// The window carries the game's icon, drawn from its SVG; a missing icon leaves the window without one.
struct IconCase {
  const char* icon;
  const char* expected;  ///< in what xprop says of the window's _NET_WM_ICON
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.icon; }

class XvfbIconTest : public XvfbTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(XvfbIconTest, WindowHasTheGamesIconOrNoneWhenItIsMissing) {
  if (!haveTool("xprop")) GTEST_SKIP() << "xprop is not installed (x11-utils; tools/deps.sh test installs it)";
  Resources::SetRoot(VELMORA_SOURCE_DIR "/resources");
  SdlBackendOptions options;
  options.title = "VelmoraIconTest";
  options.icon = GetParam().icon;
  std::string why;
  auto window = CreateSdlBackend(options, &why);
  ASSERT_TRUE(window) << why;
  std::string id = windowNamed(options.title);
  ASSERT_FALSE(id.empty()) << "the window did not appear on the X server";
  std::string icon = run("xprop -id " + id + " _NET_WM_ICON 2>&1 | head -c 200");
  EXPECT_NE(icon.find(GetParam().expected), std::string::npos) << icon;
}

INSTANTIATE_TEST_SUITE_P(Icons, XvfbIconTest,
                         ::testing::Values(IconCase{"UI/app_icon", "Icon (128 x 128)"},
                                           IconCase{"UI/no_such_icon", "not found"}));

// A WAV of a loud square wave, for the binary test to hear.
void writeTone(const fs::path& file) {
  velmora::test::WriteFile(
      file, velmora::test::MonoWav16(22050, 22050, [](uint32_t i) { return int16_t((i / 50) % 2 ? 12000 : -12000); }));
}

TEST_F(XvfbTest, VelmoraShowsTheSceneAndAClickReachesAButton) {
  std::string exe = std::string(VELMORA_BINARY_DIR) + "/app/velmora";
  if (!fs::exists(exe)) GTEST_SKIP() << exe << " is not built";
  // Until the game's scene exists this fixture stands in: a red button that plays a sound. The
  // disk audio driver writes what the mixer plays to a file, so the press is heard there.
  fs::create_directories(dir / "res/Scenes");
  fs::create_directories(dir / "res/Sounds");
  writeTone(dir / "res/Sounds/tone.wav");
  std::ofstream(dir / "res/Scenes/Click.json") << R"({ "name": "Click", "children": [
    { "name": "UI Camera", "position": [0, 0, -10],
      "components": [ { "type": "Camera", "orthographicSize": 4.8, "backgroundColor": [0.5, 0.5, 0.5, 1] } ] },
    { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas", "cameraName": "UI Camera" } ],
      "children": [
        { "name": "BtnPlay", "rect": { "pos": [0, 0], "size": [300, 200] },
          "components": [ { "type": "Image", "color": [1, 0, 0, 1] },
                          { "type": "Button", "onClick": [ { "target": "Sound", "component": "AudioSource", "method": "Play" } ] } ],
          "children": [ { "name": "Sound", "rect": null,
                          "components": [ { "type": "AudioSource", "clip": "Sounds/tone", "playOnAwake": false } ] } ] } ] } ] })";
  fs::path audio = dir / "audio.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
  Child app;
  app.pid = spawn({exe, "--resources", (dir / "res").string(), "--scene", "Scenes/Click", "--data-dir",
                   (dir / "data").string(), "--console", (dir / "console.txt").string(), "--frames", "3000"});
  ASSERT_GT(app.pid, 0);
  std::string id = windowNamed("Velmora");
  if (id.empty()) {
    app.Stop();
    std::ifstream console(dir / "console.txt");
    FAIL() << "no window; console:\n" << std::string(std::istreambuf_iterator<char>(console), {});
  }
  std::string geometry = run("xdotool getwindowgeometry --shell " + id);
  int w = 0, h = 0;
  if (size_t at = geometry.find("WIDTH="); at != std::string::npos) std::sscanf(geometry.c_str() + at, "WIDTH=%d", &w);
  if (size_t at = geometry.find("HEIGHT="); at != std::string::npos)
    std::sscanf(geometry.c_str() + at, "HEIGHT=%d", &h);
  ASSERT_GT(w, 0) << geometry;

  // What it shows: F12 writes the frame; the centre is the red button, the corner the background.
  fs::path shots = dir / "data/screenshots";
  std::system(("xdotool key --window " + id + " F12").c_str());
  auto firstShot = [&]() -> fs::path {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(shots, ec))
      if (e.path().extension() == ".png") return e.path();
    return {};
  };
  for (int i = 0; i < 500 && firstShot().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  fs::path shot = firstShot();
  ASSERT_FALSE(shot.empty()) << "F12 wrote no screenshot";
  {
    // Read the screenshot back by drawing it full size in a world of its own.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto picture = Sprite::LoadFile(shot.string());
    World view;
    Screen::SetSize(int(picture->width()), int(picture->height()));
    GameObject* camObj = GameObject::Create("Cam");
    Camera* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = picture->height() / 200.0f;
    GameObject* canvasObj = GameObject::Create("Canvas", nullptr, true);
    canvasObj->AddComponent<Canvas>()->worldCamera = cam;
    GameObject* full = GameObject::Create("Shot", canvasObj->transform(), true);
    full->rectTransform()->SetSizeDelta({picture->width(), picture->height()});
    full->AddComponent<Image>()->sprite = picture;
    view.Frames(1);
    OffscreenRenderer out(int(picture->width()), int(picture->height()));
    out.Draw(view);
    Pixel centre = out.At(out.width() / 2, out.height() / 2), corner = out.At(out.width() / 2, 5);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 60);
    EXPECT_NEAR(corner.r, 128, 12);
    EXPECT_NEAR(corner.g, 128, 12);
  }

  auto heard = [&] {
    std::ifstream in(audio, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    for (char b : bytes)
      if (b != 0) return true;
    return false;
  };
  EXPECT_FALSE(heard()) << "silence before the press";
  std::system(
      ("xdotool mousemove --window " + id + " " + std::to_string(w / 2) + " " + std::to_string(h / 2) + " click 1")
          .c_str());
  bool sounded = false;
  for (int i = 0; i < 500 && !(sounded = heard()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(sounded) << "the click did not reach the button";

  int status = app.Stop();  // SIGTERM: SDL turns it into a quit, as closing the window does
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(XvfbTest, VelmoraShowsTheGameSceneAndAClickReachesItsTipButton) {
  std::string exe = std::string(VELMORA_BINARY_DIR) + "/app/velmora";
  std::string resources = std::string(VELMORA_SOURCE_DIR) + "/resources";
  if (!fs::exists(exe)) GTEST_SKIP() << exe << " is not built";
  if (!fs::exists(resources + "/Scenes/Game.json")) GTEST_SKIP() << "the game scene is not in resources yet";
  fs::path trace = dir / "trace.txt";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Child app;
  app.pid = spawn({exe, "--resources", resources, "--data-dir", (dir / "data").string(), "--console",
                   (dir / "console.txt").string(), "--trace", trace.string(), "--frames", "3000"});
  ASSERT_GT(app.pid, 0);
  std::string id = windowNamed("Velmora");
  ASSERT_FALSE(id.empty()) << "no window";
  std::string geometry = run("xdotool getwindowgeometry --shell " + id);
  int w = 0, h = 0;
  if (size_t at = geometry.find("WIDTH="); at != std::string::npos) std::sscanf(geometry.c_str() + at, "WIDTH=%d", &w);
  if (size_t at = geometry.find("HEIGHT="); at != std::string::npos)
    std::sscanf(geometry.c_str() + at, "HEIGHT=%d", &h);
  ASSERT_GT(h, 0) << geometry;
  auto traced = [&](const std::string& what) {
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line))
      if (line.find(what) != std::string::npos) return true;
    return false;
  };
  // The level is in place once the loader has run (0.2 s in); the tip button is armed from the start.
  for (int i = 0; i < 500 && !traced("GameMainJoinNewLevel"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A first start shows the privacy panel over the level; its agree button sits 130 design pixels
  // right of the centre and 200 above the bottom of the 640 × 960 design, which the window shows
  // scaled to its height (a portrait window has no bars). The services start on the agreement.
  double scale = double(h) / 960;
  // The panel takes no press in its first 0.6 s, so the click is made again until one is taken.
  int x = int(w / 2.0 + 130 * scale), y = int(h - 200 * scale);
  bool agreed = false;
  for (int i = 0; i < 500 && !(agreed = traced("analytics.Start")); ++i) {
    if (i % 25 == 0)
      std::system(("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1")
                      .c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(agreed) << "the click did not reach the privacy panel's agree button";
  // The light-tip button sits 142 design pixels left of the centre and 200 above the bottom.
  x = int(w / 2.0 - 142 * scale);
  std::system(
      ("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str());
  bool reached = false;
  for (int i = 0; i < 500 && !(reached = traced("GameMainClickLightTipBtn")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(reached) << "the click did not reach the light-tip button";
  int status = app.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
