// The preference store on SQLite: one table key → (kind, value), WAL journal, a full sync per set
// (per batch of sets).
#include "engine/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#define VELMORA_HAVE_FSYNC 1
#endif

#include "engine/Application.h"

namespace engine {

namespace {

enum Kind { KindInt = 0, KindString = 1 };

constexpr const char* kFileName = "prefs.sqlite";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

struct Store {
  std::recursive_mutex mutex;
  sqlite3* db = nullptr;
  std::string path;  // file in use; empty while closed
  bool inMemory = false;
  // The open batch: how deep, the connection its transaction is on (none when BEGIN failed or the
  // file was replaced meanwhile) and whether it changed anything.
  int batchDepth = 0;
  sqlite3* batchDb = nullptr;
  bool batchWrote = false;
};

Store& store() {
  static Store s;
  return s;
}

/// A store that cannot be trusted: its file goes aside and a fresh one takes its place.
bool isDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  int rc = SQLITE_OK;
  Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

std::string errorText(sqlite3* db, int rc) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return msg + " (code " + std::to_string(rc) + ")";
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

/// Opens `path` and checks that it is a whole store of our shape. Returns SQLITE_OK with `out` set, or
/// the error with `why` filled; `out` is then closed.
int openChecked(const std::string& path, sqlite3*& out, std::string& why) {
  out = nullptr;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code, std::string text) {
    why = std::move(text);
    sqlite3_close_v2(db);
    return code;
  };
  if (rc != SQLITE_OK) return fail(rc, errorText(db, rc));
  // Another copy of the game may hold the lock for a moment; wait rather than call it damage.
  sqlite3_busy_timeout(db, 2000);
  // FULL sync makes every autocommitted set reach the disk before it returns; WAL keeps a kill in the
  // middle of a write from touching the committed pages.
  if ((rc = exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc, errorText(db, rc));
  if ((rc = exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, errorText(db, rc));
  {
    Statement check(db, "PRAGMA integrity_check");
    if (check.rc != SQLITE_OK) return fail(check.rc, errorText(db, check.rc));
    rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) return fail(rc, errorText(db, rc));
    const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
    if (!verdict || std::string(verdict) != "ok")
      return fail(SQLITE_CORRUPT, std::string("integrity check: ") + (verdict ? verdict : "no answer"));
  }
  rc = exec(db, kCreateTable);
  if (rc != SQLITE_OK) return fail(rc, errorText(db, rc));
  {
    // A table of that name but another shape (not ours, or an old layout) cannot be read as prefs.
    Statement shape(db, "SELECT key, kind, value FROM prefs LIMIT 0");
    if (shape.rc != SQLITE_OK) return fail(SQLITE_FORMAT, "unexpected table layout: " + errorText(db, shape.rc));
  }
  out = db;
  return SQLITE_OK;
}

/// Renames the store and its journal files to "<file>.corrupt-<unixtime>" (a counter added if taken).
std::string moveAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::string base = path + ".corrupt-" + std::to_string(Clock::UnixSeconds());
  std::string target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "." + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    // Cannot keep it; removing is still better than failing every start on the same file.
    std::error_code ec2;
    fs::remove(path, ec2);
    target.clear();
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code e;
    if (!fs::exists(path + suffix, e)) continue;
    if (target.empty()) fs::remove(path + suffix, e);
    else fs::rename(path + suffix, target + suffix, e);
  }
  return target;
}

bool syncFile(const std::string& path) {
#ifdef VELMORA_HAVE_FSYNC
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
#else
  (void)path;
  return true;
#endif
}

/// Makes a new, empty store at `path` in one step: built aside without syncs, synced once and
/// renamed into place. SQLite making a store in place syncs six times (the file starts with a
/// rollback journal before it turns to WAL), and a phone's flash syncs slowly; a kill meanwhile
/// leaves only the aside file, which the next try replaces. False when it cannot (the store is then
/// made in place, as before).
bool makeFreshStore(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string aside = path + ".new";
  std::error_code ec;
  auto clear = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(aside + suffix, ec);
  };
  clear();
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(aside.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
            exec(db, "PRAGMA synchronous=OFF") == SQLITE_OK && exec(db, "PRAGMA journal_mode=WAL") == SQLITE_OK &&
            exec(db, kCreateTable) == SQLITE_OK;
  // Closing the only connection folds the journal into the file and removes it.
  ok = sqlite3_close_v2(db) == SQLITE_OK && ok && !fs::exists(aside + "-wal", ec) && syncFile(aside);
  if (ok) {
    fs::rename(aside, path, ec);
    ok = !ec && syncFile(fs::path(path).parent_path().string());
  }
  if (!ok) clear();
  return ok;
}

void openStore(Store& s) {
  std::string path = Application::persistentDataPath() + "/" + kFileName;
  std::string why;
  sqlite3* db = nullptr;
  // Only where nothing of a store is there: a journal left without its file must not meet a new one.
  std::error_code e1, e2;
  if (!std::filesystem::exists(path, e1) && !e1 && !std::filesystem::exists(path + "-wal", e2) && !e2)
    makeFreshStore(path);
  int rc = openChecked(path, db, why);
  std::error_code ec;
  if (rc != SQLITE_OK && (isDamage(rc) || (rc & 0xff) == SQLITE_CANTOPEN) && std::filesystem::exists(path, ec)) {
    std::string aside = moveAside(path);
    Debug::LogError("preference store " + path + " is unreadable (" + why + "); " +
                    (aside.empty() ? std::string("removed it") : "moved it to " + aside) +
                    " and starting from defaults");
    rc = openChecked(path, db, why);
  }
  if (rc != SQLITE_OK) {
    // The game still runs; only this session's settings are lost.
    Debug::LogError("preference store " + path + " cannot be opened (" + why +
                    "); keeping preferences in memory for this run only");
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    s.inMemory = true;
  } else {
    s.inMemory = false;
  }
  s.db = db;
  s.path = path;
}

void closeStore(Store& s) {
  s.batchDb = nullptr;  // a transaction still open goes with its connection
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.path.clear();
  s.inMemory = false;
}

sqlite3* db() {
  Store& s = store();
  if (!s.db) openStore(s);
  return s.db;
}

/// Runs `body` (returning an sqlite code); on damage found mid-run the store is replaced and `body`
/// runs once more on the fresh file. Other failures are logged with `what`.
template <class F>
void run(const std::string& what, F&& body) {
  Store& s = store();
  int rc = body(db());
  if (isDamage(rc)) {
    std::string path = s.path;
    closeStore(s);
    std::string aside = moveAside(path);
    Debug::LogError("preference store " + path + " went bad during " + what + "; moved it to " +
                    (aside.empty() ? std::string("nowhere (removed)") : aside) + " and starting from defaults");
    rc = body(db());
  }
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    Debug::LogError("preference store " + s.path + ": " + what + " failed: " + errorText(s.db, rc));
}

struct Entry {
  int kind;
  int64_t number;
  std::string text;
};

std::optional<Entry> read(const std::string& key) {
  std::optional<Entry> out;
  run("reading \"" + key + "\"", [&](sqlite3* d) {
    out.reset();
    Statement q(d, "SELECT kind, value FROM prefs WHERE key = ?1");
    if (q.rc != SQLITE_OK) return q.rc;
    sqlite3_bind_text(q.stmt, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(q.stmt);
    if (rc == SQLITE_ROW) {
      Entry e;
      e.kind = sqlite3_column_int(q.stmt, 0);
      if (e.kind == KindInt && sqlite3_column_type(q.stmt, 1) != SQLITE_INTEGER) {
        // A damaged entry ("1 yes" where a number belongs) would read as its leading digits.
        e.kind = -1;
        e.number = 0;
      } else if (e.kind == KindInt) {
        e.number = sqlite3_column_int64(q.stmt, 1);
      } else {
        e.number = 0;
        const unsigned char* t = sqlite3_column_text(q.stmt, 1);
        int n = sqlite3_column_bytes(q.stmt, 1);
        if (t) e.text.assign(reinterpret_cast<const char*>(t), size_t(n));
      }
      out = std::move(e);
      return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  });
  return out;
}

template <class Bind>
void write(const std::string& what, const char* sql, Bind&& bind) {
  run(what, [&](sqlite3* d) {
    Statement q(d, sql);
    if (q.rc != SQLITE_OK) return q.rc;
    bind(q.stmt);
    int rc = sqlite3_step(q.stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  });
  // Inside a batch nothing is on disk before it ends.
  if (store().batchDepth > 0) store().batchWrote = true;
  else Application::StorageWritten();
}

/// Commits the open batch's transaction, if it is still on the connection in use.
void commitBatch(Store& s) {
  if (!s.batchDb || s.batchDb != s.db) return;
  s.batchDb = nullptr;
  int rc = exec(s.db, "COMMIT");
  if (rc != SQLITE_OK) {
    Debug::LogError("preference store " + s.path + ": saving a batch of sets failed: " + errorText(s.db, rc));
    exec(s.db, "ROLLBACK");
  }
}

}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) {
  std::lock_guard lock(store().mutex);
  auto e = read(key);
  // A key stored as a string reads as absent here, as it does for the original engine's prefs.
  if (!e || e->kind != KindInt) return defaultValue;
  // Cut to an int, a damaged 4294967297 would read as 1; held at the int's ends its reader sees the
  // value is out of bounds.
  return int(std::clamp<int64_t>(e->number, INT_MIN, INT_MAX));
}

void Prefs::SetInt(const std::string& key, int value) {
  std::lock_guard lock(store().mutex);
  write("setting \"" + key + "\"", "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, 0, ?2)",
        [&](sqlite3_stmt* st) {
          sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
          sqlite3_bind_int64(st, 2, value);
        });
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard lock(store().mutex);
  auto e = read(key);
  if (!e || e->kind != KindString) return defaultValue;
  return e->text;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(store().mutex);
  write("setting \"" + key + "\"", "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, 1, ?2)",
        [&](sqlite3_stmt* st) {
          sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
          sqlite3_bind_text(st, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
        });
}

bool Prefs::HasKey(const std::string& key) {
  std::lock_guard lock(store().mutex);
  auto e = read(key);
  return e && (e->kind == KindInt || e->kind == KindString);
}

void Prefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(store().mutex);
  write("deleting \"" + key + "\"", "DELETE FROM prefs WHERE key = ?1",
        [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT); });
}

void Prefs::DeleteAll() {
  std::lock_guard lock(store().mutex);
  write("deleting every key", "DELETE FROM prefs", [](sqlite3_stmt*) {});
}

void Prefs::Save() {}

void Prefs::Close() {
  std::lock_guard lock(store().mutex);
  commitBatch(store());
  closeStore(store());
}

Prefs::Batch::Batch() {
  Store& s = store();
  s.mutex.lock();  // held until the batch ends: no other thread's set lands inside it
  if (s.batchDepth++ > 0) return;
  s.batchWrote = false;
  sqlite3* d = db();
  int rc = exec(d, "BEGIN IMMEDIATE");
  // Without the transaction each set commits on its own, as outside a batch.
  if (rc == SQLITE_OK) s.batchDb = d;
  else Debug::LogError("preference store " + s.path + ": a batch of sets cannot begin: " + errorText(d, rc));
}

Prefs::Batch::~Batch() {
  Store& s = store();
  if (--s.batchDepth == 0) {
    commitBatch(s);
    if (s.batchWrote) Application::StorageWritten();
    s.batchWrote = false;
  }
  s.mutex.unlock();
}

std::string Prefs::FilePath() {
  std::lock_guard lock(store().mutex);
  if (!store().path.empty()) return store().path;
  return Application::persistentDataPath() + "/" + kFileName;
}

}  // namespace engine
