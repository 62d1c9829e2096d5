// The persistent key-value store: SQLite behind an in-memory map.
//
// [SECTION] the database file: open, check, salvage, statements
// [SECTION] opening a folder
// [SECTION] reads
// [SECTION] writes, and trying again what did not land
#include "engine/store.h"

#include <SDL.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/log.h"
#include "engine/numbers.h"

namespace wk {
namespace fs = std::filesystem;
namespace {

constexpr const char* kFileName = "prefs.db";
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// A database that cannot serve us as it is: not SQLite, damaged, or holding another schema.
bool IsUnusable(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_ERROR || rc == SQLITE_FORMAT ||
         rc == SQLITE_MISMATCH;
}

// A file we may read but not write (or whose folder we may not write).
bool IsReadOnly(int rc) {
  rc &= 0xff;
  return rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM;
}

bool Done(int rc) { return rc == SQLITE_DONE || rc == SQLITE_OK; }

}  // namespace

// ---------------------------------------------------------------- [SECTION] the database file

struct KeyValueStore::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  std::string path;
  bool readOnly = false;
  std::string checkFault;  // the integrity check's first complaint; empty when it passed
  int unknown = 0;         // rows of a type we do not know
  std::string firstUnknown;

  ~Db() { CloseDb(); }

  void CloseDb() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    upsert = remove = removeAll = nullptr;
    if (db) sqlite3_close_v2(db);  // the last connection checkpoints and removes the journal
    db = nullptr;
  }

  // Rows through `select` (key, type, ival, fval, sval) into `rows`, keeping a key already there.
  // Stops at the first error (a damaged page) and returns the code it stopped on.
  static int ReadRows(sqlite3_stmt* select, Rows& rows, int& unknown, std::string& firstUnknown) {
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      if (!k) continue;
      std::string key(k, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
      if (rows.count(key)) continue;
      switch (sqlite3_column_int(select, 1)) {
        case kInt:
          rows[key] = static_cast<int64_t>(sqlite3_column_int64(select, 2));
          break;
        case kFloat:
          // SQLite keeps NaN as NULL.
          rows[key] = sqlite3_column_type(select, 3) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                                   : sqlite3_column_double(select, 3);
          break;
        case kString: {
          auto* s = reinterpret_cast<const char*>(sqlite3_column_text(select, 4));
          rows[key] = s ? std::string(s, static_cast<size_t>(sqlite3_column_bytes(select, 4))) : std::string();
          break;
        }
        default:
          // A type we do not know: not ours to guess, nor to drop; the row stays in the file.
          if (unknown++ == 0) firstUnknown = key;
          break;
      }
    }
    return rc;
  }

  // What can still be read of a damaged file: the table from its first row on and from its last
  // row back, so that a bad page in the middle costs only the rows on it. The indexes are not
  // used, since a damaged index is the usual fault.
  static Rows Salvage(const std::string& file) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      for (const char* sql : {"SELECT key, type, ival, fval, sval FROM prefs NOT INDEXED ORDER BY rowid",
                              "SELECT key, type, ival, fval, sval FROM prefs NOT INDEXED ORDER BY rowid DESC"}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
          int unknown = 0;
          std::string first;
          ReadRows(st, rows, unknown, first);
        }
        sqlite3_finalize(st);
      }
    }
    sqlite3_close_v2(db);
    return rows;
  }

  // Opens `file`, checks it and loads every row into `out`; returns an SQLite code. A file that
  // fails the check opens with SQLITE_OK and `checkFault` set, and loads nothing.
  int Open(const std::string& file, Rows& out) {
    path = file;
    int rc = OpenAs(file, out, false);
    if (rc != SQLITE_OK && IsReadOnly(rc) && fs::exists(file)) {
      CloseDb();
      rc = OpenAs(file, out, true);
    }
    return rc;
  }

  int OpenAs(const std::string& file, Rows& out, bool asReadOnly) {
    readOnly = asReadOnly;
    checkFault.clear();
    unknown = 0;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             asReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db, 1);
    if (!asReadOnly) {
      const char* setup =
          "PRAGMA journal_mode=WAL;"
          // With WAL, NORMAL makes each commit survive a killed process; Save() adds the fsync.
          "PRAGMA synchronous=NORMAL;"
          "CREATE TABLE IF NOT EXISTS prefs("
          "key TEXT PRIMARY KEY, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT);";
      if ((rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
      // SQLite opens a file it may not write for reading, without a word.
      readOnly = sqlite3_db_readonly(db, "main") == 1;
    }
    // A damaged index passes every read and fails every write: find it before trusting the file.
    if ((rc = IntegrityCheck()) != SQLITE_OK || !checkFault.empty()) return rc;
    // So does a damaged header byte that claims a newer file format: SQLite then reads the file
    // but refuses every write to it for good. This game never writes such a file.
    if (const int v = WriteVersion(file); v > 2) {
      checkFault = "its header claims file format " + std::to_string(v) + " for writing";
      return SQLITE_OK;
    }

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, ival, fval, sval FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    Rows rows;
    rc = ReadRows(select, rows, unknown, firstUnknown);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return rc;
    if (!readOnly) {
      rc = sqlite3_prepare_v2(db,
                              "INSERT INTO prefs(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                              "ON CONFLICT(key) DO UPDATE SET type = ?2, ival = ?3, fval = ?4, sval = ?5",
                              -1, &upsert, nullptr);
      if (rc != SQLITE_OK) return rc;
      rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr);
      if (rc != SQLITE_OK) return rc;
      rc = sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &removeAll, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    out = std::move(rows);
    return SQLITE_OK;
  }

  // The header's "file format write version" byte: 1 (rollback journal) or 2 (WAL) when sound.
  static int WriteVersion(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    char b = 0;
    if (!f.seekg(18) || !f.get(b)) return 0;
    return static_cast<unsigned char>(b);
  }

  // The full check, not quick_check: an index whose entries no longer match the table passes the
  // quick one, and an update through it then adds a second row for the key, whose older value a
  // restart reads. The save is small; reading it whole costs what the quick check costs.
  int IntegrityCheck() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const std::string line = t ? t : "";
      if (line != "ok" && checkFault.empty()) checkFault = line.empty() ? "no answer" : line;
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if ((rc & 0xff) == SQLITE_CORRUPT) {  // too damaged for the check to finish
      if (checkFault.empty()) checkFault = sqlite3_errmsg(db);
      return SQLITE_OK;
    }
    return rc;
  }

  bool Put(const std::string& key, const Value& v) {
    if (!upsert) return false;
    sqlite3_stmt* s = upsert;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, static_cast<int>(v.index()));
    sqlite3_bind_null(s, 3);
    sqlite3_bind_null(s, 4);
    sqlite3_bind_null(s, 5);
    if (auto* i = std::get_if<int64_t>(&v)) sqlite3_bind_int64(s, 3, *i);
    if (auto* f = std::get_if<double>(&v)) sqlite3_bind_double(s, 4, *f);
    if (auto* t = std::get_if<std::string>(&v))
      sqlite3_bind_text(s, 5, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return Done(rc);
  }

  bool Delete(const std::string& key) {
    if (!remove) return false;
    sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(remove);
    sqlite3_reset(remove);
    sqlite3_clear_bindings(remove);
    return Done(rc);
  }

  bool DeleteAll() {
    if (!removeAll) return false;
    const int rc = sqlite3_step(removeAll);
    sqlite3_reset(removeAll);
    return Done(rc);
  }

  bool Exec(const char* sql) { return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool Flush() {
    return db && Done(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr));
  }

  std::string Error() const {
    if (readOnly) return "the file is read-only";
    return db ? sqlite3_errmsg(db) : "not open";
  }
};

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() { Close(); }

KeyValueStore& KeyValueStore::Get() {
  static KeyValueStore store;
  return store;
}

std::string KeyValueStore::DefaultFolder() {
  if (char* p = SDL_GetPrefPath("Whiskers", "Whiskers")) {
    std::string folder(p);
    SDL_free(p);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  return "./save";
}

// ---------------------------------------------------------------- [SECTION] opening a folder

bool KeyValueStore::Open(const std::string& folder) {
  std::lock_guard lock(mutex_);
  Close();
  opened_ = true;
  folder_ = folder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string file = (fs::path(folder) / kFileName).string();
  const bool wasEmpty = fs::exists(file, ec) && fs::file_size(file, ec) == 0 && !ec;

  auto db = std::make_unique<Db>();
  int rc = db->Open(file, map_);
  const bool damaged = rc == SQLITE_OK && !db->checkFault.empty();
  if ((damaged || (rc != SQLITE_OK && IsUnusable(rc))) && fs::exists(file, ec)) {
    const std::string fault = damaged ? db->checkFault : sqlite3_errstr(rc);
    db.reset();  // let go of the file before reading it again and moving it
    Rows saved = Db::Salvage(file);
    std::string aside;
    for (int n = 1;; ++n) {
      aside = file + ".corrupt-" + std::to_string(n);
      if (!fs::exists(aside, ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) {
      // Never start over on top of the player's old file: this run keeps what it could read.
      DeviceLog::Error("KeyValueStore: " + file + " is not a usable database (" + fault +
                       ") and cannot be moved aside (" + ec.message() + "); keeping " +
                       std::to_string(saved.size()) + " value(s) in memory for this run");
      map_ = std::move(saved);
      return false;
    }
    // A journal left beside it belongs to the old file, never to the fresh one.
    for (const char* side : {"-wal", "-shm"})
      if (fs::exists(file + side, ec)) fs::rename(file + side, aside + side, ec);
    db = std::make_unique<Db>();
    rc = db->Open(file, map_);
    if (rc == SQLITE_OK) {
      map_ = std::move(saved);
      for (const auto& [key, value] : map_) pending_.insert(key);
      db_ = std::move(db);
      Store();
    }
    DeviceLog::Error("KeyValueStore: " + file + (damaged ? " failed its integrity check (" : " is not a usable database (") +
                     fault + "); moved aside to " + aside + ", " + std::to_string(map_.size()) +
                     " value(s) carried over into a fresh store");
    if (rc == SQLITE_OK) return true;
  }
  if (rc != SQLITE_OK) {
    DeviceLog::Error("KeyValueStore: cannot open " + file + " (" + sqlite3_errstr(rc) +
                     "); keeping values in memory for this run");
    map_.clear();
    return false;
  }
  if (wasEmpty && map_.empty())
    DeviceLog::Error("KeyValueStore: " + file + " is empty (0 bytes): no saved values to read, starting a fresh store");
  if (db->unknown > 0)
    DeviceLog::Error("KeyValueStore: " + file + " holds " + std::to_string(db->unknown) +
                     " value(s) of a type this game does not know (first \"" + db->firstUnknown +
                     "\"); they read as absent and stay in the file");
  db_ = std::move(db);
  return true;
}

void KeyValueStore::Close() {
  std::lock_guard lock(mutex_);
  db_.reset();
  map_.clear();
  pending_.clear();
  pendingClear_ = false;
  failing_ = false;
  opened_ = false;  // folder_ stays: a late write reopens the same folder, not another one
}

bool KeyValueStore::IsOpen() const {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}

std::string KeyValueStore::folder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

void KeyValueStore::EnsureOpen() {
  if (!opened_) Open(folder_.empty() ? DefaultFolder() : std::string(folder_));
}

// ---------------------------------------------------------------- [SECTION] reads

int KeyValueStore::GetInt(const std::string& key, int def) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  auto it = map_.find(key);
  if (it == map_.end()) return def;
  if (auto* i = std::get_if<int64_t>(&it->second)) {
    if (*i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (*i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(*i);
  }
  if (auto* f = std::get_if<double>(&it->second)) {
    if (std::isnan(*f)) return def;
    double t = std::trunc(*f);
    if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
  }
  return def;
}

float KeyValueStore::GetFloat(const std::string& key, float def) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  auto it = map_.find(key);
  if (it == map_.end()) return def;
  if (auto* f = std::get_if<double>(&it->second)) {
    // Past the float range (a file written elsewhere): infinity of that sign, never a wild cast.
    if (!FitsFloat(*f) && !std::isnan(*f))
      return *f > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(*f);
  }
  if (auto* i = std::get_if<int64_t>(&it->second)) return static_cast<float>(*i);
  return def;
}

std::string KeyValueStore::GetString(const std::string& key, std::string def) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  auto it = map_.find(key);
  if (it == map_.end()) return def;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return def;
}

bool KeyValueStore::HasKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  return map_.find(key) != map_.end();
}

int KeyValueStore::TypeOf(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  auto it = map_.find(key);
  return it == map_.end() ? -1 : static_cast<int>(it->second.index());
}

std::vector<std::string> KeyValueStore::Keys() {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  std::vector<std::string> keys;
  keys.reserve(map_.size());
  for (const auto& [k, v] : map_) keys.push_back(k);
  return keys;
}

// ---------------------------------------------------------------- [SECTION] writes

void KeyValueStore::Write(const std::string& key, Value v) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  map_[key] = std::move(v);
  pending_.insert(key);
  Store();
}

void KeyValueStore::SetInt(const std::string& key, int value) { Write(key, int64_t{value}); }
void KeyValueStore::SetFloat(const std::string& key, float value) {
  Write(key, static_cast<double>(value));
}
void KeyValueStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

void KeyValueStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  map_.erase(key);
  pending_.insert(key);
  Store();
}

void KeyValueStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  map_.clear();
  pending_.clear();
  pendingClear_ = true;
  Store();
}

void KeyValueStore::Store() {
  if (pending_.empty() && !pendingClear_) return;
  bool ok = db_ && !db_->readOnly;
  // One write is one statement, atomic by itself; what piled up while the disk failed goes in
  // one transaction, so that a kill meanwhile leaves the old values or all the new ones.
  const bool many = pending_.size() > 1 || pendingClear_;
  if (ok && many) ok = db_->Exec("BEGIN");
  if (ok && pendingClear_) ok = db_->DeleteAll();
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    auto v = map_.find(*it);
    ok = v != map_.end() ? db_->Put(*it, v->second) : db_->Delete(*it);
  }
  if (ok && many) ok = db_->Exec("COMMIT");
  if (!ok) {
    const std::string why = db_ ? db_->Error() : "no database is open";
    if (db_ && many) db_->Exec("ROLLBACK");
    if (!failing_) {
      failing_ = true;
      DeviceLog::Error("KeyValueStore: write failed on " +
                       (db_ ? db_->path : (fs::path(folder_) / kFileName).string()) + ": " + why +
                       "; the values stay in memory and are stored at the next save");
    }
    return;
  }
  if (failing_) {
    failing_ = false;
    DeviceLog::Info("KeyValueStore: writes reach " + db_->path + " again; " + std::to_string(pending_.size()) +
                    " waiting value(s) stored");
  }
  pending_.clear();
  pendingClear_ = false;
  if (persist_) persist_(false);
}

void KeyValueStore::Save() {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  Store();
  if (db_ && !db_->readOnly && !db_->Flush() && !failing_)
    DeviceLog::Error("KeyValueStore: flush failed on " + db_->path + ": " + db_->Error());
  if (persist_) persist_(true);
}

bool KeyValueStore::writesFailing() const {
  std::lock_guard lock(mutex_);
  return !pending_.empty() || pendingClear_ || (opened_ && !db_) || persistFailing_;
}

void KeyValueStore::SetPersistHook(std::function<void(bool now)> hook) {
  std::lock_guard lock(mutex_);
  persist_ = std::move(hook);
}

void KeyValueStore::SetPersistFailing(bool failing) {
  std::lock_guard lock(mutex_);
  persistFailing_ = failing;
}

}  // namespace wk
