// The preference store on SQLite: one table key → (kind, value), WAL journal, a full sync per set
// (per batch of sets); a store that cannot be written is read into memory and written when it can.
#include "engine/Prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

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

/// One change of the store, kept to be written again when the file could not take it.
struct Op {
  enum What { Set, Delete, DeleteAll } what = Set;
  std::string key;
  int kind = KindInt;
  int64_t number = 0;
  std::string text;
};

struct Store {
  std::recursive_mutex mutex;
  sqlite3* db = nullptr;
  std::string path;  // file in use; empty while closed
  // The file cannot be written (a full disk, a read-only folder): `db` is a copy in memory of what
  // it held, `pending` the changes made since, in order, written all at once when a write succeeds.
  bool unwritable = false;
  std::vector<Op> pending;
  // The file was made new on this start and is not synced yet (see makeFreshStore).
  bool freshUnsynced = false;
  std::string lastWhy;  // why the last try to write the file failed
  // The open batch: how deep, the connection its transaction is on (none when the file was replaced
  // meanwhile or cannot be written), whether it changed anything, its changes (to keep them in memory
  // when its transaction fails) and the failure to report when it ends.
  int batchDepth = 0;
  sqlite3* batchDb = nullptr;
  bool batchWrote = false;
  bool batchChanged = false;
  std::vector<Op> batchOps;
  std::string batchError;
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
  // SQLite opens a file it may not write read-only without a word; every set would then fail.
  if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file or its folder is read-only");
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

/// Makes a new, empty store at `path` in one step: built aside without syncs and renamed into place.
/// SQLite making a store in place syncs six times (the file starts with a rollback journal before it
/// turns to WAL), and a phone's flash syncs slowly; a kill meanwhile leaves only the aside file, which
/// the next try replaces. With `sync` the file and its folder are synced at once; without, an empty
/// store needs no durability of its own (lost, the next start makes it again), and syncFresh makes it
/// durable before the first change that must be. Only where nothing of a store is there: a journal
/// left without its file must not meet a new one. False when something is there, or when it cannot
/// make one (the store is then made in place, as before).
bool makeFreshStore(const std::string& path, bool sync) {
  namespace fs = std::filesystem;
  std::error_code e1, e2;
  if (fs::exists(path, e1) || e1 || fs::exists(path + "-wal", e2) || e2) return false;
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
  ok = sqlite3_close_v2(db) == SQLITE_OK && ok && !fs::exists(aside + "-wal", ec) && (!sync || syncFile(aside));
  if (ok) {
    fs::rename(aside, path, ec);
    ok = !ec && (!sync || syncFile(fs::path(path).parent_path().string()));
  }
  if (!ok) clear();
  return ok;
}

/// A store in memory with our table.
sqlite3* memoryStore() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  exec(db, kCreateTable);
  return db;
}

int apply(sqlite3* d, const Op& op) {
  const char* sql = op.what == Op::Set      ? "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                    : op.what == Op::Delete ? "DELETE FROM prefs WHERE key = ?1"
                                            : "DELETE FROM prefs";
  Statement q(d, sql);
  if (q.rc != SQLITE_OK) return q.rc;
  if (op.what != Op::DeleteAll) sqlite3_bind_text(q.stmt, 1, op.key.data(), int(op.key.size()), SQLITE_TRANSIENT);
  if (op.what == Op::Set) {
    sqlite3_bind_int(q.stmt, 2, op.kind);
    if (op.kind == KindInt) sqlite3_bind_int64(q.stmt, 3, op.number);
    else sqlite3_bind_text(q.stmt, 3, op.text.data(), int(op.text.size()), SQLITE_TRANSIENT);
  }
  int rc = sqlite3_step(q.stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// Copies every row of `from` into the (empty) `to`; false, with `to` left empty, when `from` cannot
/// be read whole.
bool copyRows(sqlite3* from, sqlite3* to, std::string& why) {
  exec(to, "BEGIN");
  Statement q(from, "SELECT key, kind, value FROM prefs");
  int rc = q.rc;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(q.stmt);
    if (rc != SQLITE_ROW) break;
    Op op;
    const unsigned char* key = sqlite3_column_text(q.stmt, 0);
    op.key.assign(key ? reinterpret_cast<const char*>(key) : "", size_t(sqlite3_column_bytes(q.stmt, 0)));
    op.kind = sqlite3_column_int(q.stmt, 1);
    // A damaged int entry stays one that reads as absent (see read()).
    if (op.kind == KindInt && sqlite3_column_type(q.stmt, 2) != SQLITE_INTEGER) op.kind = -1;
    if (op.kind == KindInt) {
      op.number = sqlite3_column_int64(q.stmt, 2);
    } else {
      const unsigned char* t = sqlite3_column_text(q.stmt, 2);
      if (t) op.text.assign(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(q.stmt, 2)));
    }
    rc = apply(to, op);
  }
  if (rc != SQLITE_DONE) {
    why = errorText(from, rc);
    exec(to, "ROLLBACK");
    return false;
  }
  exec(to, "COMMIT");
  return true;
}

/// `path` as an SQLite file URI.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", unsigned(static_cast<unsigned char>(c)));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri;
}

/// Reads the store at `path` into `to` without making anything beside it grow. A plain read-only open
/// reads its journal too, but rebuilds the journal's shared-memory index in its file, which a full disk
/// has no room for; then the index is built in memory from the journal instead (it needs the index
/// file to be there, empty will do); with no journal at all the file alone is read.
bool readInto(const std::string& path, sqlite3* to, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool journal = fs::exists(path + "-wal", ec);
  if (journal && !fs::exists(path + "-shm", ec)) {
    if (std::FILE* shm = std::fopen((path + "-shm").c_str(), "a")) std::fclose(shm);
  }
  const std::string uri = fileUri(path);
  const std::pair<std::string, int> ways[] = {
      {path, SQLITE_OPEN_READONLY},
      {uri + "?readonly_shm=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI},
      {uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI},
  };
  for (const auto& [name, flags] : ways) {
    // Without a journal nothing but the file holds the values; with one, the file alone is old.
    if (!journal && name == ways[1].first) continue;
    if (journal && name == ways[2].first) break;
    sqlite3* from = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &from, flags, nullptr);
    bool ok = rc == SQLITE_OK && copyRows(from, to, why);
    if (rc != SQLITE_OK) why = errorText(from, rc);
    sqlite3_close_v2(from);
    if (ok) return true;
  }
  return false;
}

/// Keeps `op` to be written later; an earlier change of the same key is replaced by it.
void keepPending(Store& s, const Op& op) {
  if (op.what == Op::DeleteAll) s.pending.clear();
  else std::erase_if(s.pending, [&](const Op& p) { return p.what != Op::DeleteAll && p.key == op.key; });
  s.pending.push_back(op);
}

/// From now on the store lives in memory (a copy of what `s.db` holds) and `replay` is applied to
/// it and kept to be written. One error line for each time the file stops taking writes.
void becomeUnwritable(Store& s, const std::string& why, const std::vector<Op>& replay) {
  if (s.db && !sqlite3_get_autocommit(s.db)) exec(s.db, "ROLLBACK");
  s.batchDb = nullptr;
  sqlite3* mem = memoryStore();
  std::string readWhy;
  if (s.db && !copyRows(s.db, mem, readWhy))
    Debug::LogError("preference store " + s.path + " cannot be read either (" + readWhy +
                    "); this run goes on from defaults, and the file keeps what it holds");
  if (s.db) sqlite3_close_v2(s.db);
  s.db = mem;
  s.unwritable = true;
  s.lastWhy = why;
  for (const Op& op : replay) {
    apply(mem, op);
    keepPending(s, op);
  }
  Debug::LogError("preference store " + s.path + " cannot be written (" + why +
                  "); its values are kept in memory and written when it can take them");
}

/// Before the first change that must be durable: the new file's own sync. Its folder entry needs none
/// here: SQLite syncs the folder with the first sync of the journal it makes new beside it, so that
/// one sync covers both names.
void syncFresh(Store& s) {
  if (!s.freshUnsynced) return;
  s.freshUnsynced = false;
  syncFile(s.path);
}

/// Writes the changes kept in memory to the file in one transaction; on success the file is the
/// store again. False (the file untouched) when it still cannot take them.
bool flush(Store& s) {
  // A file gone meanwhile is made new in one step, as at the start, and synced with it.
  makeFreshStore(s.path, true);
  sqlite3* disk = nullptr;
  std::string why;
  int rc = openChecked(s.path, disk, why);
  if (rc != SQLITE_OK) {
    s.lastWhy = why;
    return false;
  }
  syncFresh(s);
  rc = exec(disk, "BEGIN IMMEDIATE");
  for (const Op& op : s.pending)
    if (rc == SQLITE_OK) rc = apply(disk, op);
  if (rc == SQLITE_OK) rc = exec(disk, "COMMIT");
  if (rc != SQLITE_OK) {
    s.lastWhy = errorText(disk, rc);
    if (!sqlite3_get_autocommit(disk)) exec(disk, "ROLLBACK");
    sqlite3_close_v2(disk);
    return false;
  }
  sqlite3_close_v2(s.db);
  s.db = disk;
  s.unwritable = false;
  Debug::Log("preference store " + s.path + " is written again: " + std::to_string(s.pending.size()) +
             " change(s) kept in memory are saved");
  s.pending.clear();
  Application::StorageWritten();
  return true;
}

void openStore(Store& s) {
  namespace fs = std::filesystem;
  std::string path = Application::persistentDataPath() + "/" + kFileName;
  s.path = path;
  s.unwritable = false;
  s.pending.clear();
  std::string why;
  sqlite3* db = nullptr;
  const bool fresh = makeFreshStore(path, false);
  int rc = openChecked(path, db, why);
  std::error_code ec;
  if (rc != SQLITE_OK && isDamage(rc) && fs::exists(path, ec)) {
    std::string aside = moveAside(path);
    Debug::LogError("preference store " + path + " is unreadable (" + why + "); " +
                    (aside.empty() ? std::string("removed it") : "moved it to " + aside) +
                    " and starting from defaults");
    rc = openChecked(path, db, why);
  }
  if (rc == SQLITE_OK) {
    s.db = db;
    s.freshUnsynced = fresh;
    return;
  }
  // It cannot be opened for writing (a full disk has no room for its journal, the folder is read-only):
  // the player's values are read as they are, and this run's changes wait in memory.
  sqlite3* mem = memoryStore();
  std::string readWhy = "there is none";
  const bool exists = fs::exists(path, ec);
  if (exists && readInto(path, mem, readWhy)) {
    s.db = mem;
    s.unwritable = true;
    s.lastWhy = why;
    Debug::LogError("preference store " + path + " cannot be written (" + why +
                    "); read it as it is, and this run's changes are kept in memory and written when it can");
    return;
  }
  if (exists && (rc & 0xff) == SQLITE_CANTOPEN) {
    // Neither written nor read: a new store is better than failing on the same file at every start.
    std::string aside = moveAside(path);
    Debug::LogError("preference store " + path + " cannot be opened or read (" + why + "; " + readWhy + "); " +
                    (aside.empty() ? std::string("removed it") : "moved it to " + aside) +
                    " and starting from defaults");
    if (openChecked(path, db, why) == SQLITE_OK) {
      sqlite3_close_v2(mem);
      s.db = db;
      return;
    }
  }
  s.db = mem;
  s.unwritable = true;
  s.lastWhy = why;
  Debug::LogError("preference store " + path + " cannot be opened (" + why + (exists ? "; " + readWhy : "") +
                  "); starting from defaults, this run's changes are kept in memory and written when it can");
}

void closeStore(Store& s) {
  s.batchDb = nullptr;  // a transaction still open goes with its connection
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.path.clear();
  s.unwritable = false;
  s.pending.clear();
  s.freshUnsynced = false;
}

sqlite3* db() {
  Store& s = store();
  if (!s.db) openStore(s);
  return s.db;
}

/// Runs `body` (returning an sqlite code); on damage found mid-run the store is replaced and `body`
/// runs once more on the fresh file. Returns the code, with `why` filled on failure.
template <class F>
int run(const std::string& what, F&& body, std::string& why) {
  Store& s = store();
  int rc = body(db());
  if (isDamage(rc) && !s.unwritable) {
    std::string path = s.path;
    closeStore(s);
    std::string aside = moveAside(path);
    Debug::LogError("preference store " + path + " went bad during " + what + "; moved it to " +
                    (aside.empty() ? std::string("nowhere (removed)") : aside) + " and starting from defaults");
    rc = body(db());
  }
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) why = what + " failed: " + errorText(s.db, rc);
  return rc;
}

struct Entry {
  int kind;
  int64_t number;
  std::string text;
};

std::optional<Entry> read(const std::string& key) {
  std::optional<Entry> out;
  std::string why;
  run(
      "reading \"" + key + "\"",
      [&](sqlite3* d) {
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
      },
      why);
  if (!why.empty()) Debug::LogError("preference store " + store().path + ": " + why);
  return out;
}

/// True when `op` would leave the store as it is (the value is there already, the key is not).
bool changesNothing(const Op& op);

[[noreturn]] void fail(const Store& s, const std::string& why) {
  throw PrefsError("preference store " + s.path + ": " + why + "; kept in memory, written when the store can take it");
}

/// Makes one change: on the file, or, when the file cannot take it, in memory to be written later.
/// Outside a batch a change that is not on the file throws PrefsError; inside one the batch's end does.
/// `lazy`: written without a sync of its own (see SetIntLazily).
void change(const std::string& what, const Op& op, bool lazy = false) {
  Store& s = store();
  db();
  // Every change before this one is durable (or as lazy as it may be): storing the same again costs
  // a sync for nothing. A batch writes all its sets in their order, unless none of them changes
  // anything (the nine keys saved at the end of a start that changed none of them).
  const bool nothing = changesNothing(op);
  if (nothing && (s.batchDepth == 0 || s.unwritable)) return;
  if (s.batchDepth > 0) {
    s.batchOps.push_back(op);
    s.batchChanged = s.batchChanged || !nothing;
  }
  if (s.unwritable) {
    apply(s.db, op);
    keepPending(s, op);
    // A batch's changes are written together when it ends.
    if (s.batchDepth > 0 || flush(s)) return;
    fail(s, what + " failed: " + s.lastWhy);
  }
  lazy = lazy && s.batchDepth == 0;
  if (!lazy) syncFresh(s);
  std::string why;
  // A commit in the journal without any sync (NORMAL would still sync a new journal's header, and
  // the folder with it): lost on a power cut, its frames fail their checksums and are left out; the
  // next synced commit takes them to the disk with its own. No checkpoint may run unsynced meanwhile.
  if (lazy) {
    exec(s.db, "PRAGMA synchronous=OFF");
    exec(s.db, "PRAGMA wal_autocheckpoint=0");
  }
  int rc = run(
      what, [&](sqlite3* d) { return apply(d, op); }, why);
  if (lazy) {
    exec(s.db, "PRAGMA synchronous=FULL");
    exec(s.db, "PRAGMA wal_autocheckpoint=1000");
  }
  if (rc == SQLITE_OK) {
    // Inside a batch nothing is on disk before it ends.
    if (s.batchDepth > 0) s.batchWrote = true;
    else if (!lazy) Application::StorageWritten();
    return;
  }
  if (s.batchDepth > 0) {
    // The transaction is undone with the failure: all the batch's changes wait in memory.
    becomeUnwritable(s, why, s.batchOps);
    if (s.batchError.empty()) s.batchError = why;
    return;
  }
  becomeUnwritable(s, why, {op});
  fail(s, why);
}

/// Ends the outermost batch: commits its transaction, or writes the changes kept in memory. Returns
/// the failure ("" when all is on the file).
std::string endBatch(Store& s) {
  std::string error = std::move(s.batchError);
  s.batchError.clear();
  bool wrote = s.batchWrote;
  if (s.batchDb && s.batchDb == s.db && !s.batchChanged) {
    // Nothing to commit: no sync.
    s.batchDb = nullptr;
    exec(s.db, "ROLLBACK");
    wrote = false;
  } else if (s.batchDb && s.batchDb == s.db) {
    s.batchDb = nullptr;
    int rc = exec(s.db, "COMMIT");
    if (rc != SQLITE_OK) {
      std::string why = "saving a batch of sets failed: " + errorText(s.db, rc);
      becomeUnwritable(s, why, s.batchOps);
      if (error.empty()) error = why;
      wrote = false;
    }
  } else if (s.unwritable && !s.pending.empty()) {
    // flush() tells the platform itself.
    if (!flush(s) && error.empty()) error = "saving a batch of sets failed: " + s.lastWhy;
    wrote = false;
  }
  s.batchDb = nullptr;
  s.batchOps.clear();
  s.batchWrote = false;
  s.batchChanged = false;
  if (wrote) Application::StorageWritten();
  return error;
}

bool changesNothing(const Op& op) {
  if (op.what == Op::DeleteAll) return false;
  std::optional<Entry> now = read(op.key);
  if (op.what == Op::Delete) return !now;
  return now && now->kind == op.kind && (op.kind == KindInt ? now->number == op.number : now->text == op.text);
}

Op setOp(const std::string& key, int kind) {
  Op op;
  op.key = key;
  op.kind = kind;
  return op;
}

}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) {
  std::lock_guard lock(store().mutex);
  auto e = read(key);
  // A key stored as a string reads as absent here, as it does for the original engine's prefs.
  if (!e || e->kind != KindInt) return defaultValue;
  if (e->number > INT_MAX || e->number < INT_MIN) {
    // Cut to an int, a damaged 4294967297 would read as 1: held at the int's ends, and said aloud, its
    // reader sees the value is out of bounds. The stored value stays.
    const int nearest = e->number > INT_MAX ? INT_MAX : INT_MIN;
    Debug::LogWarning("preference store " + store().path + ": \"" + key + "\" holds " + std::to_string(e->number) +
                      ", beyond an int; read as " + std::to_string(nearest));
    return nearest;
  }
  return int(e->number);
}

void Prefs::SetInt(const std::string& key, int value) {
  std::lock_guard lock(store().mutex);
  Op op = setOp(key, KindInt);
  op.number = value;
  change("setting \"" + key + "\"", op);
}

void Prefs::SetIntLazily(const std::string& key, int value) {
  std::lock_guard lock(store().mutex);
  Op op = setOp(key, KindInt);
  op.number = value;
  change("setting \"" + key + "\"", op, true);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard lock(store().mutex);
  auto e = read(key);
  if (!e || e->kind != KindString) return defaultValue;
  return e->text;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(store().mutex);
  Op op = setOp(key, KindString);
  op.text = value;
  change("setting \"" + key + "\"", op);
}

bool Prefs::HasKey(const std::string& key) {
  std::lock_guard lock(store().mutex);
  auto e = read(key);
  return e && (e->kind == KindInt || e->kind == KindString);
}

void Prefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(store().mutex);
  Op op;
  op.what = Op::Delete;
  op.key = key;
  change("deleting \"" + key + "\"", op);
}

void Prefs::DeleteAll() {
  std::lock_guard lock(store().mutex);
  Op op;
  op.what = Op::DeleteAll;
  change("deleting every key", op);
}

void Prefs::Save() {
  std::lock_guard lock(store().mutex);
  Store& s = store();
  db();
  if (s.batchDepth == 0 && s.unwritable && !s.pending.empty() && !flush(s))
    fail(s, std::to_string(s.pending.size()) + " change(s) cannot be written: " + s.lastWhy);
}

bool Prefs::Writable() {
  std::lock_guard lock(store().mutex);
  db();
  return !store().unwritable;
}

size_t Prefs::Unsaved() {
  std::lock_guard lock(store().mutex);
  return store().pending.size();
}

void Prefs::Close() {
  std::lock_guard lock(store().mutex);
  Store& s = store();
  if (s.batchDepth > 0) endBatch(s);
  if (s.db && s.unwritable && !s.pending.empty() && !flush(s))
    Debug::LogError("preference store " + s.path + ": " + std::to_string(s.pending.size()) +
                    " change(s) of this run could not be written (" + s.lastWhy + ")");
  closeStore(s);
}

Prefs::Batch::Batch() {
  Store& s = store();
  s.mutex.lock();  // held until the batch ends: no other thread's set lands inside it
  if (s.batchDepth++ > 0) return;
  s.batchWrote = false;
  s.batchChanged = false;
  s.batchOps.clear();
  s.batchError.clear();
  sqlite3* d = db();
  if (s.unwritable) return;  // its changes go to memory and are written together at its end
  syncFresh(s);
  int rc = exec(d, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) s.batchDb = d;
  else becomeUnwritable(s, "a batch of sets cannot begin: " + errorText(d, rc), {});
}

void Prefs::Batch::Commit() {
  if (ended_) return;
  ended_ = true;
  Store& s = store();
  if (--s.batchDepth > 0) return;
  std::string error = endBatch(s);
  if (!error.empty()) fail(s, error);
}

Prefs::Batch::~Batch() {
  Store& s = store();
  if (!ended_ && --s.batchDepth == 0) {
    // A destructor cannot pass the failure on; the changes wait in memory all the same.
    std::string error = endBatch(s);
    if (!error.empty()) Debug::LogError("preference store " + s.path + ": " + error);
  }
  s.mutex.unlock();
}

std::string Prefs::FilePath() {
  std::lock_guard lock(store().mutex);
  if (!store().path.empty()) return store().path;
  return Application::persistentDataPath() + "/" + kFileName;
}

}  // namespace engine
