// The key-value preference store: ints and strings in one SQLite file in the data directory.
#pragma once
#include <string>

namespace engine {

/// Every Set* is durable when it returns (a crash or SIGKILL right after keeps it); a kill during a set
/// loses at most that set and never corrupts the file. Sets made while a Batch lives are one write
/// instead: durable together when the batch ends. The store opens lazily on first use, in
/// Application::persistentDataPath() + "/prefs.sqlite". A corrupt or unreadable file is renamed aside
/// (kept for inspection), a line says so on the debug console, and the game goes on with defaults.
/// Each key holds an int or a string; a read of the other kind gives the default, as a set of the other
/// kind replaces the value and its kind. A damaged file is kept as "prefs.sqlite.corrupt-<unix time>".
/// Main thread only.
class Prefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Kept for callers that expect it; every set is already on disk.
  static void Save();
  /// Closes the file; the next call reopens it (tests point the data directory elsewhere in between).
  static void Close();
  /// Path of the store file in use (opened or about to be).
  static std::string FilePath();

  /// While one lives, sets and deletes are one transaction, committed with one sync to the disk when
  /// the outermost ends: a save of many keys costs one sync (slow on a phone's flash), and a kill
  /// before the end keeps none of them rather than a part. Batches nest.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace engine
