// The persistent key-value store the player's data lives in: SQLite ("prefs.db" in the save folder,
// WAL journal) with an in-memory map in front. Every Set reaches SQLite before it returns, so a
// process killed at any moment loses nothing already set. Keys and values go through prepared
// statements only. Must not depend on the game.
//
// Reading with another type than the one stored:
//   stored float -> GetFloat gives it as float (past the float range: infinity of its sign; NULL: NaN);
//   stored int   -> GetFloat gives the value as float;
//   stored float -> GetInt gives it truncated toward zero (clamped to the int range; NaN: default);
//   a number read as string, or a string read as a number, gives the default ("12" stays text).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace wk {

class KeyValueStore {
 public:
  static KeyValueStore& Get();

  /// Opens (creating) `folder`/prefs.db; closes a store open elsewhere first. The file's integrity
  /// is checked first (PRAGMA integrity_check). A file that fails the check, or is not a database
  /// of ours, is moved aside to "prefs.db.corrupt-<n>", every value that can still be read from
  /// it goes into a fresh store, and one error line says so. A file we may not write is read
  /// (writes then fail, see writesFailing). A zero-byte file, and rows of a type we do not know,
  /// get a log line each. False when no database could be opened at all: the store then keeps
  /// values in memory only, for this run.
  bool Open(const std::string& folder);
  /// Flushes and closes; a later use opens the same folder again (the default folder when none
  /// was ever opened), so a write after Close is never lost or sent elsewhere.
  void Close();
  /// True while a database is open (false before the first use, after Close, and in memory only).
  bool IsOpen() const;
  /// The folder in use, or last used ("" before the first use).
  std::string folder() const;
  /// The default save folder: SDL_GetPrefPath("Whiskers", "Whiskers"), or "./save" when that fails.
  static std::string DefaultFolder();

  int GetInt(const std::string& key, int def = 0);
  float GetFloat(const std::string& key, float def = 0);
  std::string GetString(const std::string& key, std::string def = "");
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Makes every write durable on disk (checkpoints the journal into the database file), after
  /// trying again what earlier writes could not store.
  void Save();
  /// True while a value set (or deleted) in this run has not reached the database: a full disk,
  /// a read-only file, or no database at all. Every later Set and Save tries again to store
  /// what is missing; the first failure logs one line, the recovery another.
  bool writesFailing() const;
  /// Where the database file alone does not last (a browser keeps files in memory until they are
  /// copied to its own storage), `hook` makes the save folder last: it is called after every write
  /// that reached the database (`now` false: soon is enough) and at every Save (`now` true), and
  /// reports back through SetPersistFailing. An empty hook removes it.
  void SetPersistHook(std::function<void(bool now)> hook);
  /// The persist hook's copy failed (true: the storage refused it) or landed again (false). While
  /// it fails writesFailing() is true, and every later write and Save calls the hook again.
  void SetPersistFailing(bool failing);
  /// Every key present, sorted.
  std::vector<std::string> Keys();
  /// How `key` is stored: 0 int, 1 float, 2 text; -1 when absent.
  int TypeOf(const std::string& key);

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

 private:
  KeyValueStore();
  using Value = std::variant<int64_t, double, std::string>;  // index = stored type
  using Rows = std::map<std::string, Value, std::less<>>;
  void EnsureOpen();  // first use without Open: the default folder
  void Write(const std::string& key, Value v);
  void Store();       // what is pending, in one transaction
  struct Db;
  mutable std::recursive_mutex mutex_;
  std::unique_ptr<Db> db_;
  Rows map_;
  // Keys whose value in map_ (or absence from it) has not reached the database yet, and a
  // DeleteAll that has not; empty while every write lands.
  std::set<std::string, std::less<>> pending_;
  bool pendingClear_ = false;
  bool failing_ = false;  // the last attempt to store failed; logged once per failing stretch
  std::string folder_;
  bool opened_ = false;  // Open ran (successfully or in memory only)
  std::function<void(bool)> persist_;
  bool persistFailing_ = false;
};

}  // namespace wk
