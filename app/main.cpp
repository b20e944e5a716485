// The velmora executable: command line, component registration, backend choice, scene load, main loop.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/Autoplay.h"
#include "app/Monkey.h"
#include "app/InstallLayout.h"
#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/ScriptRunner.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlBackend.h"

// The platform's entry point: on a phone SDL's own start calls main here (as SDL_main).
#include <SDL_main.h>

#ifdef __EMSCRIPTEN__
#include "app/Page.h"
#include "app/PageContent.h"
#endif

// The build defines these when the game and SDK libraries have sources; their generated lists register
// every VELMORA_REGISTER of that layer.
#ifdef VELMORA_HAS_SDK_LAYER
#include "sdk/StandIns.h"
void velmoraRegisterLayer_velmora_sdk(engine::Registry& registry);
#endif
#ifdef VELMORA_HAS_GAME_LAYER
#include "framework/StringTable.h"
#include "screen/ConsentView.h"
void velmoraRegisterLayer_velmora_game(engine::Registry& registry);
#endif

namespace {

// The help text; "{rotation}" stands for the levels of the rotation, read from the catalogue.
constexpr const char* kUsage =
    "usage: velmora [--headless] [--data-dir DIR] [--resources DIR] [--script FILE] [--trace FILE]\n"
    "               [--console FILE] [--scene PATH] [--frames N] [--seconds S] [--shots DIR]\n"
    "               [--size WxH] [--autoplay [--levels A-B] [--consent agree|decline]]\n"
    "               [--monkey SEED]\n"
    "               [--language zh|en] [--help] [--version]\n"
    "\n"
    "  --headless        no window: virtual time in 1/60 s frames (also when there is no display)\n"
    "  --data-dir DIR    where the preference store and logs live (default $XDG_DATA_HOME/velmora)\n"
    "  --resources DIR   the content root (default $VELMORA_RESOURCES, else the installed content\n"
    "                    beside the executable: ../share/velmora/resources)\n"
    "  --script FILE     plays a script of gestures and waits, headless; exits when it ends\n"
    "  --trace FILE      one line per message, service call and script command, with the game time\n"
    "  --console FILE    the debug console goes to FILE instead of stderr\n"
    "  --scene PATH      the scene template to load (default Scenes/Game)\n"
    "  --frames N        stop after N frames\n"
    "  --seconds S       stop after S seconds of game time\n"
    "  --shots DIR       folder for screenshots named without a folder\n"
    "  --size WxH        the screen in pixels (a tall phone: 1080x2340); headless, screenshots are\n"
    "                    this size; in a window, the window's first size (default 480x720)\n"
    "  --autoplay        headless: plays the levels in order by their solutions from a fresh data\n"
    "                    directory (a new temporary one unless --data-dir names an empty one); one\n"
    "                    line per level and a summary; with --shots, each level's start and solved\n"
    "                    screens. Exit code 1 when a solution did not solve its level\n"
    "  --levels A-B      the levels autoplay plays, by the player's count (default {rotation})\n"
    "  --consent ANSWER  autoplay's answer to the privacy panel, before anything starts (default agree)\n"
    "  --monkey SEED     headless: random gestures, panels, background, network and advert outcomes\n"
    "                    for --seconds of game time (default 60) from a fresh data directory, with\n"
    "                    what a player relies on checked every frame; exit code 1 on a violation,\n"
    "                    printed with the seed, the time and the last gestures\n"
    "  --language LANG   plays in zh (Chinese) or en (English) as if the system preferred it; the\n"
    "                    language stored by the settings switch still wins\n"
    "  --version         prints \"velmora\" and the version, and exits\n"
    "\n"
    "Headless without --script, --frames or --seconds runs 10 seconds and exits.\n"
    "Exit codes: 0 done, 1 a script, scene or start-up error, 2 a bad command line.\n";

struct Options {
  bool headless = false;
  std::string dataDir, resources, script, trace, console, shots;
  std::string scene = "Scenes/Game";
  bool sceneGiven = false;  ///< --scene was on the command line
  long long frames = -1;
  double seconds = -1;
  int width = 0, height = 0;  // 0: the backend's own
  bool autoplay = false;
  AutoplayOptions autoplayOptions;
  bool monkey = false;
  MonkeyOptions monkeyOptions;
  std::string language;
};

// The most --frames and --seconds take: far beyond any run (a year of frames), and within what a
// double holds exactly, so the frame count converts without overflow.
constexpr double kMostFrames = 1e12;
constexpr double kMostSeconds = kMostFrames * engine::HeadlessBackend::kFrameSeconds;

bool parseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // "inf" and "nan" parse as numbers too; neither is a count of frames or seconds.
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out >= 0;
}

bool parseSize(const std::string& text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto whole = [](const std::string& s, int& out) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= 16 && out <= 8192;
  };
  return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}

// The content root of the run: --resources, else VELMORA_RESOURCES (read by the engine), else the
// installed content beside the executable (the build tree mirrors that layout): never a path of the
// machine the game was built on.
void setResourceRoot(const Options& o) {
  if (!o.resources.empty()) {
    engine::Resources::SetRoot(o.resources);
  } else if (InstallLayout installed = InstallLayout::Find(InstallLayout::Candidates());
             !std::getenv("VELMORA_RESOURCES") && !installed.dataFolder.empty()) {
    engine::Resources::SetRoot(installed.resources());
  }
}

// The help text with the rotation of the content root the options name.
std::string usage(const Options& o) {
  setResourceRoot(o);
  const int levels = Autoplay::RotationSize();
  std::string text = kUsage;
  const std::string range = levels > 0 ? "1-" + std::to_string(levels) + ", the rotation" : "the rotation";
  text.replace(text.find("{rotation}"), std::string("{rotation}").size(), range);
  return text;
}

// Returns 0 to run, or an exit code (help, bad command line).
int parse(int argc, char** argv, Options& o) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool levelsGiven = false;
  bool consentGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      into = args[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(usage(o).c_str(), stdout);
      return -1;
    } else if (a == "--version") {
      std::printf("velmora %s\n", VELMORA_VERSION);
      return -1;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      value(o.dataDir);
    } else if (a == "--resources") {
      value(o.resources);
    } else if (a == "--script") {
      value(o.script);
    } else if (a == "--trace") {
      value(o.trace);
    } else if (a == "--console") {
      value(o.console);
    } else if (a == "--scene") {
      value(o.scene);
      o.sceneGiven = true;
    } else if (a == "--shots") {
      value(o.shots);
    } else if (a == "--size") {
      std::string text;
      value(text);
      if (!parseSize(text, o.width, o.height))
        throw std::invalid_argument("--size needs WxH in pixels, each 16 to 8192 (1080x2340), not \"" + text + "\"");
    } else if (a == "--autoplay") {
      o.autoplay = o.headless = true;
    } else if (a == "--monkey") {
      std::string text;
      value(text);
      char* end = nullptr;
      errno = 0;
      const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
      if (text.empty() || text[0] == '-' || *end || errno)
        throw std::invalid_argument("--monkey needs a whole number as its seed, not \"" + text + "\"");
      o.monkey = o.headless = true;
      o.monkeyOptions.seed = seed;
    } else if (a == "--levels") {
      std::string text, why;
      value(text);
      levelsGiven = true;
      if (!Autoplay::ParseRange(text, o.autoplayOptions, why)) throw std::invalid_argument(why);
    } else if (a == "--consent") {
      std::string text;
      value(text);
      if (text != "agree" && text != "decline")
        throw std::invalid_argument("--consent needs agree or decline, not \"" + text + "\"");
      consentGiven = true;
      o.autoplayOptions.consent = text == "agree";
    } else if (a == "--language") {
      value(o.language);
      if (o.language != "zh" && o.language != "en")
        throw std::invalid_argument("--language needs zh or en, not \"" + o.language + "\"");
    } else if (a == "--frames" || a == "--seconds") {
      std::string text;
      value(text);
      double v = 0;
      if (!parseNumber(text, v)) throw std::invalid_argument(a + " needs a number of at least 0, not \"" + text + "\"");
      const bool frames = a == "--frames";
      if (v > (frames ? kMostFrames : kMostSeconds))
        throw std::invalid_argument(a + " takes at most " + (frames ? "1e12 frames" : "about 1.67e10 seconds") +
                                    ", not \"" + text + "\"");
      if (frames) {
        if (v != std::floor(v)) throw std::invalid_argument("--frames needs a whole number, not \"" + text + "\"");
        o.frames = (long long)v;
      } else {
        o.seconds = v;
      }
    } else {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  if (o.autoplay && !o.script.empty())
    throw std::invalid_argument("--autoplay plays the solutions; it takes no --script");
  if (o.monkey && (o.autoplay || !o.script.empty()))
    throw std::invalid_argument("--monkey plays by itself; it takes no --script or --autoplay");
  if (o.monkey && o.seconds >= 0) o.monkeyOptions.seconds = o.seconds;
  if (levelsGiven && !o.autoplay) throw std::invalid_argument("--levels goes with --autoplay");
  if (consentGiven && !o.autoplay)
    throw std::invalid_argument("--consent goes with --autoplay (scripts say `consent agree|decline`)");
  o.autoplayOptions.shotsDir = o.shots;
  return 0;
}

void registerComponents() {
  engine::RegisterEngineComponents();
  engine::Registry& registry = engine::Registry::Global();
#ifdef VELMORA_HAS_SDK_LAYER
  velmoraRegisterLayer_velmora_sdk(registry);
#endif
#ifdef VELMORA_HAS_GAME_LAYER
  velmoraRegisterLayer_velmora_game(registry);
#endif
  registry.Finalize();
}

// The outside services (ads, analytics, attribution) are local stand-ins; without the SDK layer the
// game talks to the platform's null services.
void installServices([[maybe_unused]] bool window) {
#ifdef VELMORA_HAS_SDK_LAYER
  sdk::StandInOptions options;
  options.window = window;
#ifdef VELMORA_HAS_GAME_LAYER
  options.text = [](const std::string& key) { return Velmora::StringTable::Get(key); };
#endif
  sdk::StandIns::Install(options);
#endif
}

void addScriptCommands([[maybe_unused]] engine::ScriptRunner& runner) {
#ifdef VELMORA_HAS_SDK_LAYER
  sdk::StandIns::AddScriptCommands(runner);
#endif
#ifdef VELMORA_HAS_GAME_LAYER
  Velmora::ConsentView::AddScriptCommands(runner);
#endif
}

// The default scene that does not exist yet is not an error: the world runs empty, so the binary is
// usable before the content is. A scene named by --scene must exist. A broken one throws, naming the
// file and key.
void loadScene(engine::World& world, const Options& o) {
  const std::string& scene = o.scene;
  std::shared_ptr<engine::Template> t = engine::Resources::Load<engine::Template>(scene);
  if (!t) {
    if (o.sceneGiven) throw std::runtime_error("--scene " + scene + ": not found under " + engine::Resources::Root());
    engine::Debug::Log("scene " + scene + " not found under " + engine::Resources::Root() + ": running an empty world");
    return;
  }
  world.LoadScene(*t);
}

// Frames to stop after (the world's frame count), or -1 for none.
long long frameLimit(const Options& o) {
  long long limit = o.frames;
  if (o.seconds >= 0) {
    // The parser keeps seconds within kMostSeconds, so the count fits.
    auto bySeconds = (long long)std::llround(o.seconds / engine::HeadlessBackend::kFrameSeconds);
    limit = limit < 0 ? bySeconds : std::min(limit, bySeconds);
  }
  return limit;
}

int runHeadless(engine::World& world, engine::HeadlessBackend& backend, const Options& o) {
  world.SetBackend(&backend);
  if (o.monkey) {
    Monkey monkey(world, backend, o.monkeyOptions);
    monkey.Prepare();
    loadScene(world, o);
    int code = monkey.Run(addScriptCommands);
    world.NotifyQuit();
    world.SetBackend(nullptr);
    return code;
  }
  if (o.autoplay) {
    Autoplay play(world, backend, o.autoplayOptions);
    play.Prepare();
    loadScene(world, o);
    int code = play.Run(addScriptCommands);
    world.NotifyQuit();
    world.SetBackend(nullptr);
    return code;
  }
  loadScene(world, o);
  long long limit = frameLimit(o);
  int code = 0;
  if (!o.script.empty()) {
    engine::ScriptRunner runner(world, backend);
    addScriptCommands(runner);
    runner.SetShotsDir(o.shots);
    runner.SetFrameLimit(limit);
    if (!runner.RunFile(o.script)) {
      engine::Debug::LogError(runner.error());
      // With the console in a file, the reason a run failed still belongs on the terminal.
      if (!o.console.empty()) std::fprintf(stderr, "velmora: %s\n", runner.error().c_str());
      code = 1;
    }
  } else {
    if (limit < 0) limit = (long long)std::llround(10.0 / engine::HeadlessBackend::kFrameSeconds);
    while (world.frameCount() < limit && !engine::Application::isQuitting())
      world.Frame(engine::HeadlessBackend::kFrameSeconds);
  }
  world.NotifyQuit();
  world.SetBackend(nullptr);
  return code;
}

// The window's loop as one step a frame: the desktop loops over it; in the page the browser calls it
// once per animation frame, since a page must not block.
class WindowLoop {
 public:
  WindowLoop(engine::World& world, engine::SdlBackend& backend, const Options& o)
      : world_(world), backend_(backend), o_(o) {
    world.SetBackend(&backend);
    loadScene(world, o);
    last_ = clock::now();
  }

  /// One frame; false once the run is over (Finish then ends it).
  bool Step() {
    // Frames here last as long as they really take, so the time limit reads the game clock.
    if (backend_.quitRequested() || engine::Application::isQuitting() ||
        (o_.frames >= 0 && world_.frameCount() >= o_.frames) || (o_.seconds >= 0 && world_.time() >= o_.seconds - 1e-6))
      return false;
    auto now = clock::now();
    // A long stall (a debugger, a dragged window, a hidden tab) should not become one giant step.
    float dt = std::min(0.1f, std::chrono::duration<float>(now - last_).count());
    last_ = now;
    world_.Frame(world_.frameCount() == 0 ? engine::HeadlessBackend::kFrameSeconds : dt);
    return true;
  }

  void Finish() {
    world_.NotifyQuit();
    world_.SetBackend(nullptr);
  }

  using clock = std::chrono::steady_clock;

 private:
  engine::World& world_;
  engine::SdlBackend& backend_;
  const Options& o_;
  clock::time_point last_;
};

int runWindow(engine::World& world, engine::SdlBackend& backend, const Options& o) {
  WindowLoop loop(world, backend, o);
  const auto frameBudget = std::chrono::microseconds(16667);
  for (;;) {
    auto start = WindowLoop::clock::now();
    if (!loop.Step()) break;
    // Without vsync (software renderer) the loop would spin; keep it near 60 frames a second.
    auto spent = WindowLoop::clock::now() - start;
    if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
  }
  loop.Finish();
  return 0;
}

#ifdef __EMSCRIPTEN__
// The page: the game lives for the rest of the visit and the browser calls the loop's step once per
// animation frame, so main returns at once and nothing here is ever destroyed.
int runPage(const Options& given) {
  auto* o = new Options(given);
  engine::Application::SetVersion(VELMORA_VERSION);
  engine::Application::SetPersistentDataPath(o->dataDir.empty() ? page::DataDir() : o->dataDir);
  engine::Resources::SetRoot(o->resources.empty() ? "/resources" : o->resources);
  page::InstallContentPacks();
  if (!o->trace.empty()) {
    std::string why;
    if (!engine::Trace::Open(o->trace, &why)) engine::Debug::LogError(why);
  }
  if (page::OpenElsewhere()) return 0;
  registerComponents();
  engine::SdlBackendOptions windowOptions;
  page::ViewportSize(windowOptions.width, windowOptions.height);
  std::string why;
  engine::SdlBackend* window = engine::CreateSdlBackend(windowOptions, &why).release();
  if (!window) {
    engine::Debug::LogError("no window in the page: " + why);
    return 1;
  }
  auto* world = new engine::World;
  installServices(true);
  auto* loop = new WindowLoop(*world, *window, *o);
  page::Attach(*world, *window);
  page::RunFrames([loop] {
    if (loop->Step()) return true;
    loop->Finish();
    return false;
  });
  return 0;
}
#endif

// Autoplay and the monkey start as a new player: in the folder given, which must be empty, or in a
// new temporary one that is removed afterwards (returned, so the caller can remove it).
std::string freshDataDir(Options& o) {
  namespace fs = std::filesystem;
  const std::string option = o.monkey ? "--monkey" : "--autoplay";
  if (!o.dataDir.empty()) {
    std::error_code ec;
    if (fs::exists(o.dataDir) && !fs::is_empty(o.dataDir, ec))
      throw std::runtime_error(option + " needs a fresh data directory; " + o.dataDir + " is not empty");
    return "";
  }
  std::string pattern = (fs::temp_directory_path() / "velmora-autoplay-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error(option + " cannot make a temporary data directory");
  o.dataDir = pattern;
  return pattern;
}

// SIGINT, SIGTERM and SIGHUP end a headless run as its end would: the loops see the quit, the
// world is taken down (progress saved) and a temporary data folder removed; then the signal ends
// the process as it would have, so the caller still sees which.
volatile std::sig_atomic_t g_signal = 0;

extern "C" void onStopSignal(int sig) {
  g_signal = sig;
  engine::Application::Quit();
}

void catchStopSignals() {
  // One ignored when the run began (a shell's background job ignores SIGINT) stays ignored.
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    if (std::signal(sig, onStopSignal) == SIG_IGN) std::signal(sig, SIG_IGN);
}

void endAsSignalled() {
  if (const int sig = g_signal) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
}

int run(Options o) {
  engine::Application::SetVersion(VELMORA_VERSION);
  // Before the temporary folder is made, so no stop leaves it behind. A window hears these from SDL
  // as a quit.
  if (o.headless || !o.script.empty()) catchStopSignals();
  std::string temporary = o.autoplay || o.monkey ? freshDataDir(o) : "";
  // An hour of play writes a great many debug lines; the monkey reports what it finds itself.
  if (o.monkey && o.console.empty()) engine::Debug::SetQuiet(true);
  struct RemoveAfter {
    std::string dir;
    ~RemoveAfter() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } removeAfter{temporary};
  if (!o.console.empty()) engine::Debug::SetFile(o.console);
  if (!o.dataDir.empty()) engine::Application::SetPersistentDataPath(o.dataDir);
  if (!o.language.empty()) engine::Application::SetPreferredLanguages({o.language});
  // A misspelt content root would otherwise run an empty world and report success.
  if (std::error_code ec; !o.resources.empty() && !std::filesystem::is_directory(o.resources, ec))
    throw std::runtime_error("--resources " + o.resources + ": no such folder");
  setResourceRoot(o);
  // The packaged fonts, unless VELMORA_FONT or VELMORA_LATIN_FONT name others.
  InstallLayout installed = InstallLayout::Find(InstallLayout::Candidates());
  if (!installed.font().empty() && !std::getenv("VELMORA_FONT")) engine::Renderer::SetFontPath(installed.font());
  if (!installed.latinFont().empty()) engine::Text::SetPackagedLatinFontPath(installed.latinFont());
  if (!o.trace.empty()) {
    std::string why;
    if (!engine::Trace::Open(o.trace, &why)) {
      std::fprintf(stderr, "velmora: %s\n", why.c_str());
      return 1;
    }
  }
  registerComponents();

  // Backends outlive the world: objects saving progress in OnDestroy still read the virtual clock, and
  // sounds stop on a live mixer.
  bool headless = o.headless || !o.script.empty();
  std::unique_ptr<engine::SdlBackend> window;
  if (!headless) {
    std::string why;
    engine::SdlBackendOptions windowOptions;
    windowOptions.screenshotDir = o.shots;
    if (o.width > 0) {
      windowOptions.width = o.width;
      windowOptions.height = o.height;
    }
    window = engine::CreateSdlBackend(windowOptions, &why);
    if (!window) {
      engine::Debug::Log("no window (" + why + "): running headless");
      headless = true;
    }
  }
  std::unique_ptr<engine::HeadlessBackend> nullBackend;
  if (headless) {
    nullBackend = std::make_unique<engine::HeadlessBackend>();
    if (o.width > 0) nullBackend->SetScreenSize(o.width, o.height);
  }
  int code = 0;
  {
    engine::World world;
    installServices(!headless);
    code = headless ? runHeadless(world, *nullBackend, o) : runWindow(world, *window, o);
  }
  engine::Trace::Close();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    int code = parse(argc, argv, options);
    if (code < 0) return 0;
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "velmora: %s\nTry 'velmora --help' for the options.\n", e.what());
    return 2;
  }
  int code = 1;
  try {
#ifdef __EMSCRIPTEN__
    code = runPage(options);
#else
    code = run(options);
#endif
  } catch (const std::exception& e) {
    // A broken scene template or resource path ends the start, naming the file and key.
    engine::Debug::LogError(e.what());
    if (!options.console.empty()) std::fprintf(stderr, "velmora: %s\n", e.what());
    code = 1;
  }
  endAsSignalled();
  return code;
}
