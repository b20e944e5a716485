// Application services: version, data directory, reachability, screen and safe area, permissions,
// vibration, quit, and the time of day through the engine's clock.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Math.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class RuntimePlatform { LinuxPlayer, Android, WindowsPlayer, OSXPlayer, WebGLPlayer };

class Application {
 public:
  static std::string version();  ///< the app's version: "1.0.0" unless set
  static void SetVersion(const std::string& v);
  /// The engine's own version, fixed in the engine and raised when its public headers change; the
  /// app's version above is the game's.
  static std::string engineVersion();
  static RuntimePlatform platform();
  static bool isMobilePlatform();
  /// `--data-dir`, else $XDG_DATA_HOME/velmora, else the platform's folder for the game's own data
  /// (SDL_GetPrefPath: ~/.local/share/velmora on Linux, the app's internal storage on Android);
  /// created on first use.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& dir);
  /// The running executable's folder, ending in '/' (SDL_GetBasePath, links resolved); "" where the
  /// platform cannot tell. An installed game finds its files from here.
  static std::string executableFolder();
  /// Called after each committed write to the data directory (the preference store, the service
  /// logs). A platform whose files live in memory until synced (the page's IndexedDB) sets a hook
  /// that syncs them; elsewhere every write is already on disk and there is none.
  static void SetStorageWrittenHook(engine::Action hook);
  static void StorageWritten();

  /// Settable (`network on|off` in scripts); starts from the machine's state where it can be read.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);

  /// The player's preferred languages, most preferred first, as "en", "zh_CN" (language, then an
  /// optional "_" and country): the system's (SDL_GetPreferredLocales) unless set; empty when the
  /// system names none.
  static std::vector<std::string> PreferredLanguages();
  /// Replaces the system's list (`--language`, tests); UseSystemLanguages goes back to it.
  static void SetPreferredLanguages(std::vector<std::string> languages);
  static void UseSystemLanguages();

  /// Asks the platform to end the run after the current frame; `isQuitting()` tells the loop.
  static void Quit();
  static bool isQuitting();
  static void ResetQuit();

  /// Desktop has no runtime permissions: each request is logged on the debug console and granted.
  static void RequestPermission(const std::string& permission);
  /// Desktop cannot vibrate: logged on the debug console.
  static void Vibrate();
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int w, int h);
  /// Pixel rectangle not covered by notches and rounded corners (y from the bottom); the whole screen
  /// unless set to simulate a notch.
  static Rect safeArea();
  static void SetSafeArea(Rect r);
  static void ResetSafeArea();
  static float dpi();
};

/// Time of day through the engine: real time in a window, a fixed start advanced by virtual time in
/// headless runs, so time-spent reports and log stamps are reproducible.
class Clock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  static time_point Now();
  static int64_t UnixSeconds();
  /// Local time of day as "HH:MM:SS.mmm".
  static std::string TimeOfDay();
  /// Switches to virtual time starting at `start` (headless); Advance moves it on.
  static void UseVirtual(time_point start);
  /// Seconds of virtual time; not positive (or NaN) is ignored, more than the clock can count stops it
  /// at its end. Ignored on the real clock.
  static void Advance(double seconds);
  static void UseReal();
  static bool isVirtual();
};

/// The debug console: stderr, or a file when set (`--console FILE`). Thread-safe.
class Debug {
 public:
  static void Log(const std::string& line);
  static void LogWarning(const std::string& line);
  static void LogError(const std::string& line);
  static void SetFile(const std::string& path);
  /// Every line also goes to the hook (tests capture log lines); nullptr removes it.
  static void SetHook(std::function<void(const std::string&)> hook);
  static void SetQuiet(bool quiet);  ///< keeps stderr clean in tests; the hook still sees lines
  /// Error lines written since the process started.
  static uint64_t ErrorCount();
};

}  // namespace engine
