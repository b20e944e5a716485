// The key-value preference store: ints and strings in one SQLite file in the data directory.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

/// A change the store's file could not take (a full disk, a read-only folder). The change is not lost:
/// reads see it, and it is written with the next change (or Save) that the file takes.
class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Every Set* is durable when it returns (a crash or SIGKILL right after keeps it); a kill during a set
/// loses at most that set and never corrupts the file. A set of the value already stored writes
/// nothing. Sets made while a Batch lives are one write
/// instead: durable together when the batch ends. The store opens lazily on first use, in
/// Application::persistentDataPath() + "/prefs.sqlite". A damaged file is renamed aside as
/// "prefs.sqlite.corrupt-<unix time>" (kept for inspection), a line says so on the debug console, and
/// the game goes on with defaults.
/// A file that cannot be written (a full disk, a read-only folder) is read as it is, with one error
/// line; a change it cannot take throws PrefsError and waits in memory, where reads see it, and each
/// later change (or Save) tries to write all that waits in one transaction.
/// Each key holds an int or a string; a read of the other kind gives the default, as a set of the other
/// kind replaces the value and its kind; an int beyond an int's range reads as the nearest one, with a
/// warning naming the key. Main thread only.
class Prefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  /// SetInt for a value whose loss on a crash reads the same as never having stored it (a default
  /// recorded at a first start): committed without a sync of its own, made durable by the next set
  /// that is synced. Not for anything the player did.
  static void SetIntLazily(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes the changes kept in memory, if any (every other set is already on disk); throws
  /// PrefsError when the file still cannot take them.
  static void Save();
  /// False while the file cannot be written (the store opened read-only, or its last write failed).
  static bool Writable();
  /// How many changes wait in memory to be written.
  static size_t Unsaved();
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
    /// Ends the batch now (the outermost: commits it) and throws PrefsError when the file did not take
    /// its changes; the destructor can only log that.
    void Commit();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    bool ended_ = false;
  };
};

}  // namespace engine
