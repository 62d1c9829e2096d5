// The key-value store: typed values across restarts, writes that survive a killed process,
// a damaged file moved aside, keys and values that look like SQL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"

namespace wk {
namespace {
namespace fs = std::filesystem;

// Each test gets its own temporary folder, but the store behind store() is one object for the
// whole process. SetUp points it at the new folder and TearDown closes it, so no test sees the
// values of the one before.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the real
    // folder name is known only after the call.
    std::string tmpl = (fs::temp_directory_path() / "wk-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    DeviceLog::SetEcho(false);
    // Capture has to run before Open, because many tests count the lines that opening a file
    // writes to the log.
    DeviceLog::StartCapture();
    ASSERT_TRUE(store().Open(dir_));
  }
  // The store is closed before its folder is deleted. The error_code overload of remove_all keeps
  // a failed cleanup from throwing out of the fixture.
  void TearDown() override {
    store().Close();
    DeviceLog::StopCapture();
    DeviceLog::SetEcho(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static KeyValueStore& store() { return KeyValueStore::Get(); }
  std::string dbPath() const { return (fs::path(dir_) / "prefs.db").string(); }
  // Stands in for an app restart within one process: after the close, values have to come back
  // from the files in dir_.
  void Reopen() {
    store().Close();
    ASSERT_TRUE(store().Open(dir_));
  }
  void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream truncates the file, and is flushed and closed at the end of the
    // statement, so the bytes are in place when the caller opens the store next.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, so comparing against the expected bytes also proves
  // that the file exists.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string dir_;
};

TEST_F(StoreTest, AbsentKeysReadTheirDefaults) {
  EXPECT_FALSE(store().HasKey("CurEnergy"));
  EXPECT_EQ(store().GetInt("CurEnergy", 5), 5);
  EXPECT_EQ(store().GetInt("Cur_Level"), 0);
  EXPECT_EQ(store().GetFloat("CDEnergyTime", 1800.f), 1800.f);
  EXPECT_EQ(store().GetString("ID_User", "none"), "none");
  EXPECT_EQ(store().GetString("ID_User"), "");
  // The database file is there although nothing has been set yet: Open creates it, not the first
  // write.
  EXPECT_TRUE(fs::exists(dbPath()));
}

TEST_F(StoreTest, ValuesKeepTheirTypeAndExactValueAcrossARestart) {
  const std::string vietnamese = "Thư mục không tồn tại: ";
  // The length of 3 is needed: built from the literal alone, the string would stop at the zero
  // byte and hold just "a".
  const std::string withNul("a\0b", 3);
  store().SetInt("neg", -17);
  store().SetInt("max", std::numeric_limits<int>::max());
  store().SetInt("min", std::numeric_limits<int>::min());
  // The floats are compared with EXPECT_EQ further down, not EXPECT_NEAR, so a store that rounds
  // them on the way to the file or back fails here.
  store().SetFloat("f", 1799.98315f);
  store().SetFloat("tiny", 1e-30f);
  store().SetFloat("inf", std::numeric_limits<float>::infinity());
  // SQLite turns a NaN bound as a double into NULL, so this value cannot simply go through a REAL
  // column and come back.
  store().SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store().SetString("empty", "");
  store().SetString("vi", vietnamese);
  store().SetString("nul", withNul);
  // All digits, but far outside the range of int. It was set as text and must come back as the
  // same characters.
  store().SetString("instant", "-8585156437409017344");
  // Pass 0 reads the values just set, then the Reopen at the end of the body makes pass 1 read
  // what the file kept.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "before restart" : "after restart");
    EXPECT_EQ(store().GetInt("neg"), -17);
    EXPECT_EQ(store().GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store().GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store().GetFloat("f"), 1799.98315f);
    EXPECT_EQ(store().GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(store().GetFloat("inf"), std::numeric_limits<float>::infinity());
    // The default of 3 is not NaN, so a lost value that fell back to its default would fail. The
    // "def" passed for the empty string below does the same job.
    EXPECT_TRUE(std::isnan(store().GetFloat("nan", 3)));
    EXPECT_TRUE(store().HasKey("empty"));
    EXPECT_EQ(store().GetString("empty", "def"), "");
    EXPECT_EQ(store().GetString("vi"), vietnamese);
    EXPECT_EQ(store().GetString("nul"), withNul);
    EXPECT_EQ(store().GetString("instant"), "-8585156437409017344");
    Reopen();
  }
}

TEST_F(StoreTest, ReadingAnotherTypeConvertsNumbersOnly) {
  store().SetInt("i", 7);
  store().SetFloat("f", 2.75f);
  store().SetFloat("fneg", -2.75f);
  store().SetFloat("fbig", 1e20f);
  store().SetFloat("fnan", std::nanf(""));
  store().SetString("s", "12");
  EXPECT_EQ(store().GetFloat("i"), 7.f);
  EXPECT_EQ(store().GetInt("f"), 2);  // truncated toward zero
  EXPECT_EQ(store().GetInt("fneg"), -2);
  // 1e20 does not fit an int, and a plain cast would be undefined behaviour in C++. The store
  // clamps to 2147483647 instead.
  EXPECT_EQ(store().GetInt("fbig"), std::numeric_limits<int>::max());
  // NaN has no nearest integer to clamp to, so it counts as unreadable and the caller's default
  // comes back.
  EXPECT_EQ(store().GetInt("fnan", 4), 4);
  EXPECT_EQ(store().GetInt("s", -1), -1);  // text is never parsed as a number
  EXPECT_EQ(store().GetFloat("s", -1), -1.f);
  EXPECT_EQ(store().GetString("i", "d"), "d");
  EXPECT_EQ(store().GetString("f", "d"), "d");
  // A set replaces the type too.
  store().SetString("i", "now text");
  // The 7 stored under this key before must be gone: an int read now finds text and falls back to
  // 9.
  EXPECT_EQ(store().GetInt("i", 9), 9);
  Reopen();
  EXPECT_EQ(store().GetString("i"), "now text");
}

TEST_F(StoreTest, KeysAndValuesThatLookLikeSqlAreStoredAsTheyAre) {
  const std::string keys[] = {"a'; DROP TABLE prefs;--", "a'; DROP TABLE x;--", "\"quoted\"", "50%_off",
                              "", "key with spaces", "?1", "Replay12"};
  // The keys get the numbers 1 to 8 in order, and the second loop counts again from 0. Two keys
  // that were confused with each other would show up as a wrong number. The empty string is a key
  // like the others.
  int n = 0;
  for (const auto& k : keys) store().SetInt(k, ++n);
  store().SetString("payload", "'); DELETE FROM prefs; --");
  Reopen();
  n = 0;
  for (const auto& k : keys) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(store().HasKey(k));
    EXPECT_EQ(store().GetInt(k), ++n);
  }
  EXPECT_EQ(store().GetString("payload"), "'); DELETE FROM prefs; --");
  EXPECT_FALSE(store().HasKey("Replay1"));  // no pattern matching on keys
}

TEST_F(StoreTest, DeletesReachTheDatabase) {
  store().SetInt("a", 1);
  store().SetInt("b", 2);
  store().DeleteKey("a");
  // Deleting a key that does not exist must leave the other entries as they are.
  store().DeleteKey("never-there");
  Reopen();
  EXPECT_FALSE(store().HasKey("a"));
  EXPECT_EQ(store().GetInt("b"), 2);
  // Keys() is compared as a whole after the restart, so a leftover row for "a" would fail here as
  // well.
  EXPECT_EQ(store().Keys(), std::vector<std::string>{"b"});
  store().DeleteAll();
  Reopen();
  EXPECT_TRUE(store().Keys().empty());
}

// A set must be in the database before it returns: a phone may kill the app right after it.
TEST_F(StoreTest, KillRightAfterASetLosesNothing) {
  store().SetInt("Cur_Coin", 10);
  store().Close();  // an open connection must not cross fork()
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child leaves only through _exit or the signal. Returning from the test body would run
  // TearDown in the child and delete the folder the parent is about to read.
  if (pid == 0) {
    KeyValueStore& s = KeyValueStore::Get();
    // The exit code 3 shows up in the parent's WIFSIGNALED message, which tells a failed open from
    // a child that outlived its signal (4).
    if (!s.Open(dir_)) _exit(3);
    // The last round writes 100 + 49 = 149, the value the parent expects. Any smaller number would
    // mean that later sets were lost.
    for (int i = 0; i < 50; ++i) s.SetInt("Cur_Coin", 100 + i);
    s.SetString("TimeGetReward", "1/2/2024 10:00:00");
    s.SetFloat("CDEnergyTime", 1234.5f);
    s.DeleteKey("gone");
    // SIGKILL cannot be caught, so no destructor, Close or Save runs in the child. The parent
    // finds only what each call had already handed to the system.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  ASSERT_TRUE(store().Open(dir_));
  EXPECT_EQ(store().GetInt("Cur_Coin"), 149);
  EXPECT_EQ(store().GetString("TimeGetReward"), "1/2/2024 10:00:00");
  EXPECT_EQ(store().GetFloat("CDEnergyTime"), 1234.5f);
  // Whatever journal the killed child left behind must be taken as normal recovery, not as a
  // damaged file to move aside.
  EXPECT_FALSE(DeviceLog::Contains("corrupt"));
}

// Where the file alone does not last (a browser copies the save folder to its own storage), the
// platform's copy hears every write soon and every save at once; a refused copy is a failing write.
TEST_F(StoreTest, ThePersistHookHearsWritesAndSavesAndItsRefusalIsAFailingWrite) {
  std::vector<bool> heard;
  // The hook's argument tells the two cases apart: false for an ordinary write, true for Save. The
  // set, the delete and the save therefore give false, false, true.
  store().SetPersistHook([&heard](bool now) { heard.push_back(now); });
  store().SetInt("Cur_Coin", 100);
  store().DeleteKey("Cur_Coin");
  store().Save();
  EXPECT_EQ(heard, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(store().writesFailing());
  // No database write has failed here. The flag set from outside is enough to make writesFailing()
  // report true, and clearing it is enough to end that.
  store().SetPersistFailing(true);
  EXPECT_TRUE(store().writesFailing()) << "the player is told as for a full disk";
  store().SetInt("Cur_Coin", 200);
  // Three calls were heard before and this set adds the fourth: a failing copy does not stop the
  // hook from being called.
  EXPECT_EQ(heard.size(), 4u) << "and every later write tries the copy again";
  store().SetPersistFailing(false);
  EXPECT_FALSE(store().writesFailing());
  // An empty function removes the hook. It has to go before the test ends, since it holds a
  // reference to the local vector while the store lives on.
  store().SetPersistHook({});
  store().SetInt("Cur_Coin", 300);
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(StoreTest, SaveLeavesEverythingInTheDatabaseFileItself) {
  store().SetInt("DayClaimed", 3);
  store().Save();
  // Only the main file, without its journal: what a flush promises to have made durable.
  const std::string copy = dir_ + "/copy.db";
  // SQLite looks for a journal beside the file it opens, under that file's name. The copy has
  // none, so a value still waiting in the journal of prefs.db would be missing from it.
  fs::copy_file(dbPath(), copy);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Read with plain SQLite rather than the store, so that values the store holds in memory cannot
  // answer for the file.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'DayClaimed'", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 3);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(StoreTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreMade) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string big(8192, '\0');
  // Fixed junk that is the same in every run: the bytes begin 13, 252, 235. As 7919 is odd, each
  // stretch of 256 bytes holds every byte value once.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919 + 13) & 0xff);
  const Case cases[] = {{"short text", "not a database at all"}, {"random page", big}};
  // Counts the files moved aside so far. The first case ends up in .corrupt-1, and the second must
  // take .corrupt-2 without overwriting it.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    // The store lets go of the file before its bytes are replaced, and the log is cleared so that
    // the counts below belong to this one Open.
    store().Close();
    WriteFile(dbPath(), c.bytes);
    DeviceLog::ClearCaptured();
    ASSERT_TRUE(store().Open(dir_));
    const std::string aside = dbPath() + ".corrupt-" + std::to_string(n);
    EXPECT_EQ(ReadFile(aside), c.bytes);
    EXPECT_EQ(DeviceLog::Count("corrupt"), 1);
    EXPECT_EQ(DeviceLog::Count(dbPath()), 1);
    EXPECT_TRUE(store().Keys().empty());
    store().SetInt("Cur_Level", 4);
    Reopen();
    EXPECT_EQ(store().GetInt("Cur_Level"), 4);
    // The Reopen just above read the fresh file. Had that been judged damaged too, the log would
    // name the next number, .corrupt-2 in the first round.
    EXPECT_FALSE(DeviceLog::Contains(".corrupt-" + std::to_string(n + 1)));
  }
}

TEST_F(StoreTest, ADatabaseWithAnotherLayoutIsMovedAside) {
  store().Close();
  // SetUp's Open has already created a prefs table in this file, so CREATE TABLE would fail unless
  // the file went first.
  fs::remove(dbPath());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
  // This is a sound SQLite file with a table of the right name but other columns, so only a look
  // at the layout can tell that it is not usable.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, value BLOB)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(store().Open(dir_));
  EXPECT_TRUE(fs::exists(dbPath() + ".corrupt-1"));
  store().SetInt("x", 1);
  Reopen();
  EXPECT_EQ(store().GetInt("x"), 1);
}

TEST_F(StoreTest, UseAfterCloseReopensTheSameFolder) {
  store().SetInt("a", 1);
  store().Close();
  EXPECT_FALSE(store().IsOpen());
  // The store is closed, so this set has to open the last folder again by itself. Reading "a"
  // below shows that the old values were loaded and not replaced by an empty store.
  store().SetInt("b", 2);  // e.g. a quit handler that runs late
  EXPECT_EQ(store().folder(), dir_);
  EXPECT_EQ(store().GetInt("a"), 1);
  Reopen();
  EXPECT_EQ(store().GetInt("b"), 2);
}

TEST_F(StoreTest, AFolderThatCannotHoldADatabaseKeepsValuesInMemory) {
  // A regular file stands where the folder should be, so no prefs.db can be created beneath it,
  // whatever rights the process has.
  const std::string notAFolder = dir_ + "/file";
  WriteFile(notAFolder, "x");
  store().Close();
  EXPECT_FALSE(store().Open(notAFolder));
  EXPECT_EQ(DeviceLog::Count("cannot open"), 1);
  store().SetInt("a", 5);
  EXPECT_EQ(store().GetInt("a"), 5);
  EXPECT_FALSE(store().IsOpen());
}

// --- a damaged, empty, full or read-only save ---

// Raw SQL on the store's file while the store is closed.
void Sql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  // EXPECT rather than ASSERT, so that a failing statement still frees the message and closes the
  // file.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Gives the first page of the first table or index that sqlite_master lists, or 0 when there is
// none. SQLite numbers its pages from 1.
int RootPage(const std::string& file, const std::string& type) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("SELECT rootpage FROM sqlite_master WHERE type = '" + type + "'").c_str(), -1, &st,
                     nullptr);
  int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return page;
}

// Overwrites one whole page, assuming 4096-byte pages: page 3 starts at byte 8192. The page must
// be at least 1 and the store closed. Opening with both in and out keeps the rest of the file,
// where out alone would truncate it.
void Scribble(const std::string& file, int page) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(page - 1) * 4096);
  const std::string junk(4096, '\x5a');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

class DamagedStoreTest : public StoreTest {
 protected:
  // A save with enough values for several pages, flushed into the file itself and closed.
  void Fill(int n) {
    // Every key has the same width, key1000 onwards, and the letter repeats after 26 values:
    // number 27 is forty times 'b'. Readable rebuilds the same strings, so the two formulas have
    // to change together.
    for (int i = 0; i < n; ++i) store().SetString("key" + std::to_string(1000 + i), std::string(40, 'a' + i % 26));
    // Written after all the strings, which makes it the last row of the table. The damaged-page
    // test relies on that place.
    store().SetInt("Cur_Coin", 4321);
    store().Save();
    store().Close();
  }
  int Readable(int n) {
    int found = 0;
    // Adds 1 for each value that matches exactly. A lost key reads as an empty string and a
    // mangled one differs, so neither counts.
    for (int i = 0; i < n; ++i) found += store().GetString("key" + std::to_string(1000 + i)) == std::string(40, 'a' + i % 26);
    return found;
  }
};

TEST_F(DamagedStoreTest, ADamagedIndexCostsNoValue) {
  Fill(300);
  // The index is a separate tree from the table. The rows themselves stay intact, so all 300
  // strings and Cur_Coin, 301 values, can still be read from the table.
  Scribble(dbPath(), RootPage(dbPath(), "index"));
  DeviceLog::ClearCaptured();
  ASSERT_TRUE(store().Open(dir_));
  EXPECT_EQ(DeviceLog::Count("failed its integrity check"), 1);
  EXPECT_EQ(DeviceLog::Count("301 value(s) carried over"), 1);
  EXPECT_TRUE(fs::exists(dbPath() + ".corrupt-1"));
  EXPECT_EQ(Readable(300), 300);
  EXPECT_EQ(store().GetInt("Cur_Coin"), 4321);
  // The fresh file takes writes, and the carried-over values are in it, not only in memory.
  store().SetInt("Cur_Coin", 4421);
  EXPECT_FALSE(store().writesFailing());
  Reopen();
  EXPECT_EQ(store().GetInt("Cur_Coin"), 4421);
  EXPECT_EQ(Readable(300), 300);
  // The log has not been cleared since before the first Open, so a second failed check during
  // Reopen would raise this count to 2.
  EXPECT_EQ(DeviceLog::Count("integrity"), 1) << "the fresh file passes the check";
}

TEST_F(DamagedStoreTest, ADamagedPageOfValuesCostsOnlyTheValuesOnIt) {
  Fill(300);
  // The table's root page points at its leaves; spoil one leaf in the middle.
  sqlite3* db = nullptr;
  sqlite3_open(dbPath().c_str(), &db);
  sqlite3_stmt* st = nullptr;
  // Preparing the statement is the whole test here: dbstat is a virtual table that exists only in
  // SQLite builds that enable it, and without it the leaf list below would stay empty.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf'", -1, &st,
                               nullptr),
            SQLITE_OK);
  sqlite3_finalize(st);
  std::vector<int> leaves;
  sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' ORDER BY pageno", -1,
                     &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) leaves.push_back(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  // With three leaves or more, the middle one has a readable neighbour on both sides.
  ASSERT_GE(leaves.size(), 3u);
  Scribble(dbPath(), leaves[leaves.size() / 2]);
  ASSERT_TRUE(store().Open(dir_));
  EXPECT_EQ(DeviceLog::Count("failed its integrity check"), 1);
  const int kept = Readable(300);
  // A row takes at least 47 bytes, 7 for the key and 40 for the value, so a page of 4096 holds at
  // most 87 rows. Losing one page therefore leaves at least 213 of the 300.
  EXPECT_GT(kept, 200) << "rows before and after the bad page are read from both ends";
  EXPECT_LT(kept, 300);
  EXPECT_EQ(store().GetInt("Cur_Coin"), 4321) << "the last row, read from the far end";
}

TEST_F(DamagedStoreTest, AnIndexThatNoLongerMatchesItsTableIsCaughtBeforeAWriteGoesAstray) {
  for (int i = 0; i < 50; ++i) store().SetInt("key" + std::to_string(1000 + 10 * i), i);
  store().Save();
  store().Close();
  // One key in the index changed, still in order and in a sound page: "key1010" becomes
  // "key1011". A write through that index would add a second "key1010" row, and a restart would
  // read the first, old one.
  std::string bytes = ReadFile(dbPath());
  const size_t page = static_cast<size_t>(RootPage(dbPath(), "index") - 1) * 4096;
  // The search starts at the index page because the table holds the same key text too. The check
  // after it makes sure that the match lies within that one page.
  const size_t at = bytes.find("key1010", page);
  ASSERT_NE(at, std::string::npos);
  ASSERT_LT(at, page + 4096);
  // Offset 6 is the last digit. The neighbours are key1000 and key1020, so key1011 still sorts
  // between them and only a comparison of index and table finds the change.
  bytes[at + 6] = '1';
  WriteFile(dbPath(), bytes);
  ASSERT_TRUE(store().Open(dir_));
  EXPECT_EQ(DeviceLog::Count("failed its integrity check"), 1);
  EXPECT_EQ(DeviceLog::Count("50 value(s) carried over"), 1);
  store().SetInt("key1010", 77);
  Reopen();
  EXPECT_EQ(store().GetInt("key1010"), 77);
  // Still 50 keys: the write replaced the row of key1010 and did not add a second one.
  EXPECT_EQ(store().Keys().size(), 50u);
}

TEST_F(DamagedStoreTest, AHeaderThatForbidsWritingIsDamageNotAReadOnlySave) {
  // Bytes 18 and 19 of the header: the format versions for writing and reading. A write version
  // above 2 lets SQLite read the file but never write it, though nothing else stops it.
  struct Case {
    unsigned char write, read;
  };
  for (const Case c : {Case{3, 1}, Case{3, 2}, Case{200, 2}}) {
    SCOPED_TRACE(std::to_string(c.write) + "/" + std::to_string(c.read));
    // From the second round on the folder is empty and the store closed, so this makes a new save
    // for Fill to write to.
    ASSERT_TRUE(store().Open(dir_));
    Fill(20);
    // A journal left beside the file could hold its own copy of the first page and hide the header
    // bytes changed below.
    for (const char* side : {"-wal", "-shm"}) fs::remove(dbPath() + side);
    std::string bytes = ReadFile(dbPath());
    bytes[18] = static_cast<char>(c.write);
    bytes[19] = static_cast<char>(c.read);
    WriteFile(dbPath(), bytes);
    DeviceLog::ClearCaptured();
    ASSERT_TRUE(store().Open(dir_));
    EXPECT_EQ(DeviceLog::Count("failed its integrity check"), 1);
    EXPECT_EQ(Readable(20), 20);
    store().SetInt("Cur_Coin", 99);
    EXPECT_FALSE(store().writesFailing());
    Reopen();
    EXPECT_EQ(store().GetInt("Cur_Coin"), 99);
    EXPECT_EQ(Readable(20), 20);
    store().Close();
    // Clears out the save and the file moved aside, so that the next case starts from an empty
    // folder.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
  }
}

TEST_F(StoreTest, AZeroByteFileAndRowsOfAnUnknownTypeAreLogged) {
  store().Close();
  // SQLite accepts an empty file as a new database without any error, so the log line is the only
  // sign that a save was there and lost its contents.
  WriteFile(dbPath(), "");
  DeviceLog::ClearCaptured();
  ASSERT_TRUE(store().Open(dir_));
  EXPECT_EQ(DeviceLog::Count("is empty (0 bytes)"), 1);
  store().SetInt("Cur_Level", 2);
  store().Close();
  // Types 7 and 9 are not ones the store reads. It leaves both rows out and reports them in one
  // line, with their number and the first key.
  Sql(dbPath(), "INSERT INTO prefs(key, type, ival) VALUES('fromTheFuture', 7, 1), ('alsoNew', 9, 2)");
  DeviceLog::ClearCaptured();
  ASSERT_TRUE(store().Open(dir_));
  EXPECT_EQ(DeviceLog::Count("2 value(s) of a type this game does not know (first \"fromTheFuture\")"), 1);
  EXPECT_EQ(DeviceLog::Count("is empty"), 0);
  EXPECT_FALSE(store().HasKey("fromTheFuture"));
  EXPECT_EQ(store().GetInt("Cur_Level"), 2);
}

// A disk that fills up mid-session: the file may grow no more (RLIMIT_FSIZE), then room again.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that SQLite can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit full = old_;
    // Only the soft limit drops. The hard limit stays as it was, so Free may raise the soft one
    // again without special rights.
    full.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &full);
  }
  // Restores the limit even when the test leaves the block early. Running Free a second time only
  // sets the same values again.
  ~FullDisk() { Free(); }
  void Free() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST_F(StoreTest, WritesThatFailAreStoredAtTheNextSavePointOnceThereIsRoom) {
  store().SetInt("Cur_Coin", 100);
  store().Save();
  DeviceLog::ClearCaptured();
  {
    FullDisk full;
    store().SetInt("Cur_Coin", 200);
    store().SetInt("Cur_Level", 3);
    store().DeleteKey("gone");
    store().Save();
    EXPECT_TRUE(store().writesFailing());
    EXPECT_EQ(store().GetInt("Cur_Coin"), 200) << "the session goes on with its values";
    EXPECT_EQ(DeviceLog::Count("write failed"), 1) << "one line, not one per write";
    full.Free();
    // A set of another key is enough to trigger the retry: it must also store the 200 and the 3
    // that failed earlier, as the reads after Reopen show.
    store().SetInt("CurEnergy", 4);  // the next save point
  }
  EXPECT_FALSE(store().writesFailing());
  EXPECT_EQ(DeviceLog::Count("again"), 1);
  Reopen();
  EXPECT_EQ(store().GetInt("Cur_Coin"), 200);
  EXPECT_EQ(store().GetInt("Cur_Level"), 3);
  EXPECT_EQ(store().GetInt("CurEnergy"), 4);
}

// A save file the system will not let us write: opened through a VFS that opens it read-only.
sqlite3_vfs* g_base = nullptr;
// Changes the flags for the main database only, so journals and temporary files open as usual. The
// call goes on to g_base, which must be set before this VFS is used.
int ReadOnlyOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  if (flags & SQLITE_OPEN_MAIN_DB) flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  return g_base->xOpen(g_base, name, f, flags, outFlags);
}

TEST_F(StoreTest, AReadOnlySaveIsReadAndEveryWriteReportsThatItFails) {
  store().SetInt("Cur_Level", 6);
  store().Save();
  store().Close();
  g_base = sqlite3_vfs_find(nullptr);
  // SQLite keeps the pointer it is given at registration, so the struct is static. As a copy of
  // the default VFS it shares every other method with it.
  static sqlite3_vfs readOnly = *g_base;
  readOnly.zName = "read-only-save";
  readOnly.xOpen = ReadOnlyOpen;
  // The 1 makes this the default VFS, which is how a store that names none comes to use it.
  sqlite3_vfs_register(&readOnly, 1);
  DeviceLog::ClearCaptured();
  store().Open(dir_);
  EXPECT_EQ(store().GetInt("Cur_Level"), 6) << "the progress so far is there";
  // Opening a read-only save is not a failure yet; the state changes at the first write that is
  // refused.
  EXPECT_FALSE(store().writesFailing());
  store().SetInt("Cur_Level", 7);
  EXPECT_TRUE(store().writesFailing());
  EXPECT_EQ(DeviceLog::Count("read-only"), 1);
  EXPECT_EQ(store().GetInt("Cur_Level"), 7);
  // The connection uses the VFS until it is closed, so Close comes first. Then the original
  // becomes the default again for later tests.
  store().Close();
  sqlite3_vfs_unregister(&readOnly);
  sqlite3_vfs_register(g_base, 1);
}

}  // namespace
}  // namespace wk
