// The save's dates and values. The first byte picks what the rest is:
//   0: a stored instant (a 64-bit number as text) and a stored text date;
//   1: rows of a save file, then damage to its bytes, opened as the game opens its save.
// Dates never crash and read back what they write. A save file, damaged however, opens: every
// value reads as its type (no wild conversions), and the store then takes a write that a
// restart finds, in a file that passes its integrity check.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/store.h"
#include "fuzz_check.h"
#include "game/progress/pre_data.h"

using namespace whiskers;
namespace fs = std::filesystem;

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  bool Empty() const { return n == 0; }
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  std::string Bytes(size_t len) {
    len = std::min(len, n);
    std::string s(reinterpret_cast<const char*>(p), len);
    p += len;
    n -= len;
    return s;
  }
  template <class T>
  T Raw() {
    T v{};
    std::string b = Bytes(sizeof(T));
    std::memcpy(&v, b.data(), b.size());
    return v;
  }
};

void Dates(std::string_view text) {
  if (auto at = DecodeInstant(text)) {
    const std::string again = EncodeInstant(*at);
    auto back = DecodeInstant(again);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == *at);
    (void)SecondsSince(*at);
  }
  if (auto local = ParseTextDate(text)) FUZZ_CHECK(FormatTextDate(*local) == text);
}

const fs::path& Folder() {
  // In memory where the system has it: a file system per run would be the slow part.
  static const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  static const fs::path dir = base / ("whiskers-fuzz-save-" + std::to_string(getpid()));
  return dir;
}

void Save(Reader& in) {
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder());
  const std::string file = (Folder() / "prefs.db").string();
  {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
                 "ival INTEGER, fval REAL, sval TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2, ?3, ?4, ?5)", -1, &st, nullptr);
    static const char* kKeys[] = {"Cur_Level", "Cur_Coin", "CurEnergy", "CDEnergyTime", "TimeOffCDEnergy",
                                  "TimeGetReward", "Replay0", "NumFreeze", "IsFreeEnergy", "CDFreeEnergyTime"};
    for (int rows = in.Byte() % 24; rows > 0 && !in.Empty(); --rows) {
      const uint8_t k = in.Byte();
      const std::string key = k < 200 ? kKeys[k % 10] : in.Bytes(in.Byte() % 12);
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 2, in.Byte() % 5);  // 3 and 4: types this game does not know
      switch (in.Byte() % 4) {
        case 0: sqlite3_bind_int64(st, 3, in.Raw<int64_t>()); break;
        case 1: sqlite3_bind_double(st, 4, in.Raw<double>()); break;
        case 2: {
          const std::string s = in.Bytes(in.Byte() % 24);
          sqlite3_bind_text(st, 5, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
          break;
        }
        default: break;  // all NULL
      }
      sqlite3_step(st);
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);  // checkpoints into the file itself
  }
  // Damage: bytes overwritten at chosen places, or the file cut short.
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = static_cast<int64_t>(fs::file_size(file, ec));
    for (int hits = in.Byte() % 8; hits > 0 && !in.Empty() && size > 0; --hits) {
      f.seekp(static_cast<std::streamoff>(in.Raw<uint16_t>() % size));
      const char b = static_cast<char>(in.Byte());
      f.write(&b, 1);
    }
  }
  if (in.Byte() % 8 == 0) fs::resize_file(file, static_cast<uintmax_t>(in.Raw<uint16_t>()) % (fs::file_size(file, ec) + 1), ec);

  wk::KeyValueStore& store = wk::KeyValueStore::Get();
  store.Open(Folder().string());
  for (const std::string& key : store.Keys()) {
    (void)store.GetInt(key);
    const float f = store.GetFloat(key, 0);
    (void)f;
    (void)store.GetString(key);
  }
  (void)PreData::CurLevel();
  (void)PreData::CurCoin();
  (void)PreData::NumFreeze();
  (void)PreData::GetNumberReplayLevel(0);
  if (auto at = PreData::TimeOffCDEnergy()) (void)SecondsSince(*at);
  (void)PreData::TimeGetReward();
  // Whatever the file was, the store now takes a write that a restart finds.
  store.SetInt("FuzzProbe", 42);
  FUZZ_CHECK(!store.writesFailing());
  store.Close();
  FUZZ_CHECK(store.Open(Folder().string()));
  FUZZ_CHECK(store.GetInt("FuzzProbe") == 42);
  store.Close();
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  FUZZ_CHECK(sqlite3_step(st) == SQLITE_ROW);
  const std::string check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  if (check != "ok") std::fprintf(stderr, "integrity_check: %s\n", check.c_str());
  FUZZ_CHECK(check == "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wk::DeviceLog::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Reader in{data + 1, size - 1};
  if (data[0] % 2 == 0) {
    Dates(std::string_view(reinterpret_cast<const char*>(in.p), in.n));
  } else {
    Save(in);
  }
  return 0;
}
