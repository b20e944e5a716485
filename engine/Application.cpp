// Application services on desktop: settings kept in memory, platform requests logged, the engine clock
// and the debug console.
#include "engine/Application.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include <SDL_filesystem.h>
#include <SDL_locale.h>
#include <SDL_stdinc.h>

namespace engine {

namespace {

// Serves application, screen, clock and console calls from three process-wide records, each
// guarded by its own mutex; the quit flag and the error count are atomics instead. Getters return
// copies taken under the lock, and hooks are copied out and run after it is released. A value set
// by a caller, such as the languages or the reachability, takes precedence over what the system or
// the environment says.
struct AppState {
  std::mutex mutex;
  std::string version = "1.0.0";
  std::string dataDir;  // empty: the default, resolved on first use
  // Whether persistentDataPath has already tried to create dataDir.
  bool dataDirReady = false;
  // Empty until SetInternetReachability is called.
  std::optional<NetworkReachability> reachability;
  int screenWidth = 640;
  int screenHeight = 960;
  std::optional<Rect> safeArea;
  engine::Action storageWritten;
  // An empty optional means the system is asked; a present but empty list is an override that
  // names no language.
  std::optional<std::vector<std::string>> languages;
};

// Function-local, so a call made during another file's static initialisation finds it built.
AppState& app() {
  static AppState s;
  return s;
}

std::atomic<bool> quitting{false};

// Tries XDG_DATA_HOME, then HOME on Linux, then SDL's preference path, and the first that answers
// wins. With HOME=/home/user and no XDG_DATA_HOME the result is /home/user/.local/share/velmora.
std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/velmora";
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL would read an empty XDG_DATA_HOME as the root folder; the desktop's rule is plain enough.
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/velmora";
#endif
  if (char* pref = SDL_GetPrefPath("", "velmora")) {
    // The buffer belongs to the caller, so it is copied before being freed. Trailing slashes are
    // cut because users of the path append their own, as in "/levels.json".
    std::string dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  // No home at all (a bare container): keep the store beside the run rather than failing.
  return "velmora-data";
}

}  // namespace

// Empty when SDL cannot tell the folder; otherwise it ends with the separator that SDL_GetBasePath
// adds.
std::string Application::executableFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return "";
  std::string folder = base;
  SDL_free(base);
  return folder;
}

std::string Application::engineVersion() { return "1.4.0"; }

std::string Application::version() {
  std::lock_guard lock(app().mutex);
  return app().version;
}

void Application::SetVersion(const std::string& v) {
  std::lock_guard lock(app().mutex);
  app().version = v;
}

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#elif defined(__EMSCRIPTEN__)
  return RuntimePlatform::WebGLPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() { return platform() == RuntimePlatform::Android; }

// Creates the folder on the first call after the path was set. The flag goes up before the
// attempt, so a folder that cannot be made is reported once and its path is still returned.
std::string Application::persistentDataPath() {
  std::string dir;
  {
    std::lock_guard lock(app().mutex);
    if (app().dataDir.empty()) app().dataDir = defaultDataDir();
    dir = app().dataDir;
    if (app().dataDirReady) return dir;
    app().dataDirReady = true;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Debug::LogError("cannot create the data directory " + dir + ": " + ec.message());
  return dir;
}

// An empty dir brings back the default. Clearing the flag makes the next persistentDataPath call
// create the new folder.
void Application::SetPersistentDataPath(const std::string& dir) {
  std::lock_guard lock(app().mutex);
  app().dataDir = dir;
  app().dataDirReady = false;
}

void Application::SetStorageWrittenHook(engine::Action hook) {
  std::lock_guard lock(app().mutex);
  app().storageWritten = std::move(hook);
}

// The lock is released before the call because a hook that uses a method taking the same mutex,
// such as version, would otherwise lock it twice.
void Application::StorageWritten() {
  engine::Action hook;
  {
    std::lock_guard lock(app().mutex);
    hook = app().storageWritten;
  }
  if (hook) hook();
}

// Without an override, only the exact text "off" means no network; an unset variable or "OFF"
// reads as a local network. The variable is looked up on each call.
NetworkReachability Application::internetReachability() {
  std::lock_guard lock(app().mutex);
  if (app().reachability) return *app().reachability;
  // Desktop has no cheap, honest way to ask "is the internet there"; a run without network is
  // simulated with VELMORA_NETWORK=off (or `network off` in scripts).
  const char* env = std::getenv("VELMORA_NETWORK");
  bool off = env && std::string(env) == "off";
  return off ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Application::SetInternetReachability(NetworkReachability r) {
  std::lock_guard lock(app().mutex);
  app().reachability = r;
}

// Entries look like "zh_CN" where SDL gives a country and "en" where it does not; an override is
// returned just as it was set.
std::vector<std::string> Application::PreferredLanguages() {
  {
    std::lock_guard lock(app().mutex);
    if (app().languages) return *app().languages;
  }
  std::vector<std::string> out;
  // Works before SDL_Init: on Linux it reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the array with an entry whose language is null, and a single SDL_free releases all
    // of it.
    for (SDL_Locale* l = locales; l->language; ++l)
      out.push_back(std::string(l->language) + (l->country ? std::string("_") + l->country : ""));
    SDL_free(locales);
  }
  return out;
}

void Application::SetPreferredLanguages(std::vector<std::string> languages) {
  std::lock_guard lock(app().mutex);
  app().languages = std::move(languages);
}

void Application::UseSystemLanguages() {
  std::lock_guard lock(app().mutex);
  app().languages.reset();
}

// Only raises a flag, to be polled through isQuitting; nothing is stopped here.
void Application::Quit() { quitting = true; }
bool Application::isQuitting() { return quitting; }
void Application::ResetQuit() { quitting = false; }

void Application::RequestPermission(const std::string& permission) {
  Debug::Log("permission requested: " + permission + " (granted on desktop)");
}

void Application::Vibrate() { Debug::Log("vibrate (no vibration on desktop)"); }

int Screen::width() {
  std::lock_guard lock(app().mutex);
  return app().screenWidth;
}

int Screen::height() {
  std::lock_guard lock(app().mutex);
  return app().screenHeight;
}

void Screen::SetSize(int w, int h) {
  std::lock_guard lock(app().mutex);
  app().screenWidth = w;
  app().screenHeight = h;
}

// Without an override the rectangle follows the current size: 0, 0, 640, 960 until SetSize changes
// it.
Rect Screen::safeArea() {
  std::lock_guard lock(app().mutex);
  if (app().safeArea) return *app().safeArea;
  return Rect{0, 0, float(app().screenWidth), float(app().screenHeight)};
}

void Screen::SetSafeArea(Rect r) {
  std::lock_guard lock(app().mutex);
  app().safeArea = r;
}

void Screen::ResetSafeArea() {
  std::lock_guard lock(app().mutex);
  app().safeArea.reset();
}

float Screen::dpi() { return 160.0f; }

namespace {

// virtualNow counts only while isVirtual is true; UseReal leaves its value in place.
struct ClockState {
  std::mutex mutex;
  bool isVirtual = false;
  Clock::time_point virtualNow{};
};

ClockState& clock() {
  static ClockState s;
  return s;
}

}  // namespace

Clock::time_point Clock::Now() {
  std::lock_guard lock(clock().mutex);
  return clock().isVirtual ? clock().virtualNow : std::chrono::system_clock::now();
}

// Drops the fraction rather than rounding: 1.9 s after the epoch gives 1.
int64_t Clock::UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

// Reads the clock once, so seconds and milliseconds belong to the same instant: 1500 ms splits
// into 1 s and 500 ms, shown as 00:00:01.500 in virtual time.
std::string Clock::TimeOfDay() {
  time_point now = Now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = std::time_t(ms / 1000);
  std::tm tm{};
  // Virtual time reads as UTC so that headless logs are the same on every machine whatever its zone.
  if (isVirtual()) gmtime_r(&secs, &tm);
  else localtime_r(&secs, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
  return buf;
}

void Clock::UseVirtual(time_point start) {
  std::lock_guard lock(clock().mutex);
  clock().isVirtual = true;
  clock().virtualNow = start;
}

void Clock::Advance(double seconds) {
  using Ticks = std::chrono::system_clock::duration;
  std::lock_guard lock(clock().mutex);
  if (!clock().isVirtual || !(seconds > 0)) return;  // also NaN
  // A wait longer than the clock can count (a script's "wait 1e92") stops the clock at its end: the
  // conversion to whole ticks would otherwise overflow.
  const Ticks::rep room = (time_point::max() - clock().virtualNow).count();
  // Converts seconds to clock ticks: with nanosecond ticks den is 1000000000 and num is 1, so 0.5
  // s gives 500000000.
  const double ticks = seconds * Ticks::period::den / Ticks::period::num;
  clock().virtualNow = ticks < double(room) ? clock().virtualNow + Ticks(Ticks::rep(ticks)) : time_point::max();
}

// Advance does nothing from here on until UseVirtual sets a new start.
void Clock::UseReal() {
  std::lock_guard lock(clock().mutex);
  clock().isVirtual = false;
}

bool Clock::isVirtual() {
  std::lock_guard lock(clock().mutex);
  return clock().isVirtual;
}

namespace {

struct Console {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string filePath;
  std::function<void(const std::string&)> hook;
  // Silences stderr only; an open file and the hook still receive each line.
  bool quiet = false;
};

Console& console() {
  static Console c;
  return c;
}

// Output goes to the open file or else to stderr, never to both. The hook gets the line without
// its prefix.
void write(const char* prefix, const std::string& line) {
  Console& c = console();
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lock(c.mutex);
    if (c.file) {
      std::fprintf(c.file, "%s%s\n", prefix, line.c_str());
      // Flushed per line, so lines already logged are not lost in the buffer if the program
      // crashes.
      std::fflush(c.file);
    } else if (!c.quiet) {
      std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
    }
    hook = c.hook;
  }
  // Called outside the lock: a hook that logs again (a test that echoes) must not deadlock.
  if (hook) hook(line);
}

}  // namespace

void Debug::Log(const std::string& line) { write("", line); }
void Debug::LogWarning(const std::string& line) { write("warning: ", line); }
namespace {
std::atomic<uint64_t> g_errorLines{0};
}  // namespace

void Debug::LogError(const std::string& line) {
  // Counted before writing, so a hook that reads ErrorCount already sees this line included.
  // Relaxed order is enough for a tally that guards no other data.
  g_errorLines.fetch_add(1, std::memory_order_relaxed);
  write("error: ", line);
}

uint64_t Debug::ErrorCount() { return g_errorLines.load(std::memory_order_relaxed); }

// Closes the current file and appends to the new one; an empty path goes back to stderr. A failure
// is remembered and logged only after the lock is released, since LogError takes the same mutex
// through write.
void Debug::SetFile(const std::string& path) {
  Console& c = console();
  std::string failed;
  {
    std::lock_guard lock(c.mutex);
    if (c.file) std::fclose(c.file);
    c.file = nullptr;
    c.filePath.clear();
    if (!path.empty()) {
      c.file = std::fopen(path.c_str(), "a");
      if (c.file) c.filePath = path;
      else failed = path;
    }
  }
  if (!failed.empty()) LogError("cannot open the console file " + failed + "; writing to stderr");
}

void Debug::SetHook(std::function<void(const std::string&)> hook) {
  std::lock_guard lock(console().mutex);
  console().hook = std::move(hook);
}

void Debug::SetQuiet(bool quiet) {
  std::lock_guard lock(console().mutex);
  console().quiet = quiet;
}

}  // namespace engine
