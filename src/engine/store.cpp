// The persistent key-value store: SQLite behind an in-memory map.
#include "engine/store.h"

#include <SDL.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/log.h"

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

}  // namespace

struct KeyValueStore::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  std::string path;
  bool writeFailing = false;  // log a failing disk once, not at every write

  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    if (db) sqlite3_close_v2(db);  // the last connection checkpoints and removes the journal
  }

  // Opens `file` and loads every row into `out`; returns an SQLite code.
  int Open(const std::string& file, std::map<std::string, Value, std::less<>>& out) {
    path = file;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db, 1);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        // With WAL, NORMAL makes each commit survive a killed process; Save() adds the fsync.
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs("
        "key TEXT PRIMARY KEY, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT);";
    if ((rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, ival, fval, sval FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::map<std::string, Value, std::less<>> rows;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      if (!k) continue;
      std::string key(k, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
      switch (sqlite3_column_int(select, 1)) {
        case kInt:
          rows[key] = static_cast<int64_t>(sqlite3_column_int64(select, 2));
          break;
        case kFloat:
          // SQLite keeps NaN as NULL.
          rows[key] = sqlite3_column_type(select, 3) == SQLITE_NULL
                          ? std::numeric_limits<double>::quiet_NaN()
                          : sqlite3_column_double(select, 3);
          break;
        case kString: {
          auto* s = reinterpret_cast<const char*>(sqlite3_column_text(select, 4));
          rows[key] = s ? std::string(s, static_cast<size_t>(sqlite3_column_bytes(select, 4)))
                        : std::string();
          break;
        }
        default:
          break;  // a type we do not know: not ours to guess
      }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return rc;

    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO prefs(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                            "ON CONFLICT(key) DO UPDATE SET type = ?2, ival = ?3, fval = ?4, sval = ?5",
                            -1, &upsert, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &removeAll, nullptr);
    if (rc != SQLITE_OK) return rc;
    out = std::move(rows);
    return SQLITE_OK;
  }

  void Check(int rc, const char* what) {
    if (rc == SQLITE_DONE || rc == SQLITE_OK) {
      writeFailing = false;
      return;
    }
    if (writeFailing) return;
    writeFailing = true;
    DeviceLog::Error(std::string("KeyValueStore: ") + what + " failed on " + path + ": " +
                     sqlite3_errmsg(db));
  }

  void Put(const std::string& key, const Value& v) {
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
    Check(sqlite3_step(s), "write");
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }

  void Delete(const std::string& key) {
    sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Check(sqlite3_step(remove), "delete");
    sqlite3_reset(remove);
    sqlite3_clear_bindings(remove);
  }

  void DeleteAll() {
    Check(sqlite3_step(removeAll), "delete all");
    sqlite3_reset(removeAll);
  }

  void Flush() {
    Check(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr),
          "flush");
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

bool KeyValueStore::Open(const std::string& folder) {
  std::lock_guard lock(mutex_);
  Close();
  opened_ = true;
  folder_ = folder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string file = (fs::path(folder) / kFileName).string();

  auto db = std::make_unique<Db>();
  int rc = db->Open(file, map_);
  if (rc != SQLITE_OK && IsUnusable(rc) && fs::exists(file, ec)) {
    db.reset();  // let go of the file before moving it
    std::string aside;
    for (int n = 1;; ++n) {
      aside = file + ".corrupt-" + std::to_string(n);
      if (!fs::exists(aside, ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) {
      // Never start over on top of the player's old file: this run keeps values in memory.
      DeviceLog::Error("KeyValueStore: " + file + " is not a usable database and cannot be moved aside (" +
                       ec.message() + "); keeping values in memory for this run");
      map_.clear();
      return false;
    }
    // A journal left beside it belongs to the old file, never to the fresh one.
    for (const char* side : {"-wal", "-shm"})
      if (fs::exists(file + side, ec)) fs::rename(file + side, aside + side, ec);
    DeviceLog::Error("KeyValueStore: " + file + " is not a usable database; moved aside to " +
                     aside + ", starting a fresh store");
    db = std::make_unique<Db>();
    rc = db->Open(file, map_);
  }
  if (rc != SQLITE_OK) {
    DeviceLog::Error("KeyValueStore: cannot open " + file + " (" + sqlite3_errstr(rc) +
                     "); keeping values in memory for this run");
    map_.clear();
    return false;
  }
  db_ = std::move(db);
  return true;
}

void KeyValueStore::Close() {
  std::lock_guard lock(mutex_);
  db_.reset();
  map_.clear();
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
  if (auto* f = std::get_if<double>(&it->second)) return static_cast<float>(*f);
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

void KeyValueStore::Write(const std::string& key, Value v) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  if (db_) db_->Put(key, v);
  map_[key] = std::move(v);
}

void KeyValueStore::SetInt(const std::string& key, int value) { Write(key, int64_t{value}); }
void KeyValueStore::SetFloat(const std::string& key, float value) {
  Write(key, static_cast<double>(value));
}
void KeyValueStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

bool KeyValueStore::HasKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  return map_.find(key) != map_.end();
}

void KeyValueStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  if (db_) db_->Delete(key);
  map_.erase(key);
}

void KeyValueStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  if (db_) db_->DeleteAll();
  map_.clear();
}

void KeyValueStore::Save() {
  std::lock_guard lock(mutex_);
  EnsureOpen();
  if (db_) db_->Flush();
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

}  // namespace wk
