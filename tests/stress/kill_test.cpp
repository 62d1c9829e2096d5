// The kill test: the game plays and wins level after level from a script while this program kills
// it with SIGKILL at random moments, starts it again on the same save, and checks that
//   - the save passes SQLite's integrity check after every kill;
//   - every value the game reported (its `state` lines: level, coins, energy) is in the save, or
//     a later value of the same uninterrupted run: nothing reported is lost, nothing is made up;
//   - the restarted game starts cleanly on that save and reads exactly what is stored.
//
//   whiskers_kill_test [--kills N] [--seed S] [--game PATH]      (defaults: 50, random, the build's)
//
// Exit 0 when every kill passes; 1 with the failing kill's story otherwise.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child.h"

namespace fs = std::filesystem;
using namespace whiskers::stress;

namespace {

struct Progress {
  int level = 0, coins = 0, energy = 5;  // a fresh save reads these
  bool operator==(const Progress&) const = default;
  std::string Text() const {
    return "level " + std::to_string(level) + ", coins " + std::to_string(coins) + ", energy " +
           std::to_string(energy);
  }
};

std::optional<Progress> FromState(const std::string& line) {
  if (line.rfind("state: ", 0) != 0) return std::nullopt;
  auto j = nlohmann::json::parse(line.substr(7), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return Progress{j.value("level", -1), j.value("coins", -1), j.value("energy", -1)};
}

std::vector<Progress> Reported(const std::vector<std::string>& lines) {
  std::vector<Progress> out;
  for (const std::string& l : lines)
    if (auto p = FromState(l); p && (out.empty() || !(out.back() == *p))) out.push_back(*p);
  return out;
}

// One-cat levels: a single tap wins each, so a script wins them blindly.
std::string Levels() {
  nlohmann::json data = nlohmann::json::array();
  for (int i = 0; i < 30; ++i) {
    nlohmann::json cells = nlohmann::json::array({{{"type", "W1"}, {"dir", 1}}});
    for (int k = 0; k < 7; ++k) cells.push_back({{"type", "NONE"}, {"dir", 0}});
    data.push_back({{"id", i + 1}, {"time", 60}, {"RowSize", 2}, {"ColSize", 4}, {"arrayData", cells}});
  }
  return nlohmann::json({{"data", data}}).dump();
}

// Every half second: tap the cat, press the way on from whatever popup or ad is up, report the state.
std::string PlayScript() {
  std::ostringstream s;
  for (int k = 0; k < 240; ++k) {
    const double t = 3 + 0.5 * k;
    s << t << " tap-cell 0 0\n"
      << t + 0.05 << " press PopupWin/_btnNext\n"
      << t + 0.10 << " press PopupWin/_btnContinue\n"
      << t + 0.15 << " press PopupRateUs/_btnClose\n"
      << t + 0.20 << " press UIHome/_btnPlay\n"
      << t + 0.25 << " press PopupDaily/btnClose\n"
      << t + 0.27 << " press AdOverlay/btnClose\n"
      << t + 0.30 << " state\n";
  }
  s << 3 + 0.5 * 240 << " quit\n";
  return s.str();
}

// The save a player has once every booster is claimed, so no claim presentation waits for a tap.
bool PrepareSave(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  sqlite3* db = nullptr;
  if (sqlite3_open((folder / "prefs.db").string().c_str(), &db) != SQLITE_OK) return false;
  const char* sql =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT);"
      "INSERT INTO prefs VALUES('BoosterADDTIME', 0, 1, NULL, NULL), ('BoosterSHRINK', 0, 1, NULL, NULL),"
      " ('BoosterMAGIC', 0, 1, NULL, NULL), ('BoosterFREEZE', 0, 1, NULL, NULL), ('First_Play', 0, 1, NULL, NULL);";
  const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// What the save holds after a kill, opened as the game opens it (the journal is recovered).
struct Stored {
  std::string integrity;
  Progress progress;
};

Stored ReadSave(const fs::path& folder) {
  Stored s;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((folder / "prefs.db").string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.integrity = "cannot open";
    sqlite3_close(db);
    return s;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    s.integrity += (s.integrity.empty() ? "" : "; ") + std::string(t ? t : "");
  }
  sqlite3_finalize(st);
  auto read = [&](const char* key, int& out) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = ?1", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(q) == SQLITE_ROW) out = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
  };
  read("Cur_Level", s.progress.level);
  read("Cur_Coin", s.progress.coins);
  read("CurEnergy", s.progress.energy);
  sqlite3_close(db);
  return s;
}

int IndexOf(const std::vector<Progress>& run, const Progress& p) {
  for (size_t i = 0; i < run.size(); ++i)
    if (run[i] == p) return static_cast<int>(i);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 50;
  unsigned seed = std::random_device{}();
  std::string game = WHISKERS_BIN;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--kills") kills = std::atoi(argv[i + 1]);
    else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (a == "--game") game = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: whiskers_kill_test [--kills N] [--seed S] [--game PATH]\n");
      return 2;
    }
  }
  const fs::path dir = fs::temp_directory_path() / ("whiskers-kill-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "levels.json") << Levels();
  std::ofstream(dir / "play.txt") << PlayScript();
  std::ofstream(dir / "look.txt") << "0.1 state\n0.2 quit\n";
  auto args = [&](const fs::path& save, const char* script, bool level) {
    std::vector<std::string> a{game, "--headless", "--seed", "7", "--levels", (dir / "levels.json").string(),
                               "--data-dir", save.string(), "--script", (dir / script).string()};
    if (level) a.insert(a.end(), {"--play-level", "0"});
    return a;
  };

  // The uninterrupted run every killed one must agree with.
  const fs::path refSave = dir / "reference";
  if (!PrepareSave(refSave)) return std::fprintf(stderr, "kill test: cannot prepare a save\n"), 1;
  const auto start = Clock::now();
  Child ref(args(refSave, "play.txt", true), false);
  double firstReport = -1;  // seconds from the start to the first state line
  while (firstReport < 0 && !ref.ReadUntil(Clock::now() + std::chrono::milliseconds(2)))
    if (!Reported(ref.lines()).empty()) firstReport = std::chrono::duration<double>(Clock::now() - start).count();
  const int refStatus = ref.Finish();
  const double refSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::vector<Progress> run = Reported(ref.lines());
  if (refStatus != 0 || run.size() < 10) {
    std::fprintf(stderr, "kill test: the reference run failed (status %d, %zu states)\n", refStatus, run.size());
    return 1;
  }
  std::printf("kill test: seed %u, reference run %.2f s, %zu reported states up to %s\n", seed, refSeconds,
              run.size(), run.back().Text().c_str());

  // A third of the kills fall anywhere in the run, start-up included; the others while levels
  // are being played and won, after the first report.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> anywhere(0.01, refSeconds * 1.05);
  std::uniform_real_distribution<double> inPlay(0, std::max(0.05, (refSeconds - std::max(firstReport, 0.0)) * 1.05));
  int afterAReport = 0, failures = 0;
  for (int k = 0; k < kills && failures == 0; ++k) {
    const fs::path save = dir / ("kill-" + std::to_string(k));
    PrepareSave(save);
    const bool early = k % 3 == 0;
    const double at = early ? anywhere(rng) : inPlay(rng);
    Child c(args(save, "play.txt", true), false);
    auto deadline = [](double s) {
      return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    if (!early) {
      const auto giveUp = deadline(refSeconds * 3);
      while (Reported(c.lines()).empty() && Clock::now() < giveUp && !c.ReadUntil(deadline(0.002))) {
      }
    }
    c.ReadUntil(deadline(at));
    c.Kill();
    const std::vector<Progress> seen = Reported(c.lines());
    const Stored stored = ReadSave(save);
    std::string story = "kill " + std::to_string(k) + (early ? " after " : " in play, after ") + std::to_string(at) + " s: ";
    auto fail = [&](const std::string& why) {
      std::fprintf(stderr, "kill test: %s%s\n", story.c_str(), why.c_str());
      ++failures;
    };
    if (stored.integrity != "ok") {
      fail("the save fails its integrity check: " + stored.integrity);
      continue;
    }
    const int storedAt = IndexOf(run, stored.progress);
    const int reportedAt = seen.empty() ? 0 : IndexOf(run, seen.back());
    if (!seen.empty()) ++afterAReport;
    if (storedAt < 0) {
      fail("the save holds " + stored.progress.Text() + ", which the uninterrupted run never had");
      continue;
    }
    if (reportedAt < 0) {
      fail("the game reported " + seen.back().Text() + ", which the uninterrupted run never had");
      continue;
    }
    if (storedAt < reportedAt) {
      fail("the game reported " + seen.back().Text() + " but the save holds " + stored.progress.Text());
      continue;
    }
    // The restarted game starts on that save as it is and reads what is in it.
    Child again(args(save, "look.txt", false), true);
    const int status = again.Finish();
    std::optional<Progress> read;
    bool storeComplained = false;
    for (const std::string& l : again.lines()) {
      if (auto p = FromState(l)) read = p;
      if (l.find("KeyValueStore") != std::string::npos) storeComplained = true;
    }
    if (status != 0 || !read) {
      fail("the restarted game did not come up (status " + std::to_string(status) + ")");
      continue;
    }
    if (storeComplained) {
      fail("the restarted game's store complained about the save");
      continue;
    }
    if (!(*read == stored.progress)) fail("the restarted game reads " + read->Text() + ", the save holds " +
                                          stored.progress.Text());
  }
  std::error_code ec;
  if (failures == 0) {
    fs::remove_all(dir, ec);
    std::printf("kill test: %d kills (%d after a reported state), every save sound and complete\n", kills,
                afterAReport);
    return 0;
  }
  std::fprintf(stderr, "kill test: failed; the saves are in %s\n", dir.string().c_str());
  return 1;
}
