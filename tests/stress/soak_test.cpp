// The soak: the game's bot (script line `bot N`) plays N level starts with random taps, booster
// presses, pauses, skips and popup answers, in one run of the real game. Under the sanitizer
// build any report fails it; with --memory the resident memory, read as the bot reports every
// 50 starts, must stay flat over the second half of the run.
//
//   whiskers_soak_test [--starts N] [--seed S] [--dt D] [--memory] [--game PATH]
//
// Exit 0 when the bot finished with a clean exit (and flat memory); 1 otherwise.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child.h"

namespace fs = std::filesystem;
using namespace whiskers::stress;

namespace {

long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int starts = 500;
  std::string seed = "11", dt = "0.05", game = WHISKERS_BIN;
  bool memory = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--memory") memory = true;
    else if (a == "--starts" && hasValue) starts = std::atoi(argv[++i]);
    else if (a == "--seed" && hasValue) seed = argv[++i];
    else if (a == "--dt" && hasValue) dt = argv[++i];
    else if (a == "--game" && hasValue) game = argv[++i];
    else {
      std::fprintf(stderr, "usage: whiskers_soak_test [--starts N] [--seed S] [--dt D] [--memory] [--game PATH]\n");
      return 2;
    }
  }
  const fs::path dir = fs::temp_directory_path() / ("whiskers-soak-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "soak.txt") << "0 bot " << starts << "\n0 quit\n";
  const auto start = Clock::now();
  Child c({game, "--headless", "--dt", dt, "--seed", seed, "--data-dir", (dir / "save").string(), "--script",
           (dir / "soak.txt").string()},
          true);
  std::vector<std::pair<int, long>> rss;  // (level starts, resident kB)
  int done = 0;
  size_t seen = 0;
  std::vector<std::string> reports;
  for (bool closed = false; !closed;) {
    closed = c.ReadUntil(Clock::now() + std::chrono::milliseconds(200));
    for (; seen < c.lines().size(); ++seen) {
      const std::string& l = c.lines()[seen];
      int n = 0;
      if (std::sscanf(l.c_str(), "bot: %d level starts", &n) == 1) {
        done = n;
        if (!closed) rss.emplace_back(n, ResidentKb(c.pid()));
      }
      if (l.find("Sanitizer") != std::string::npos || l.find("runtime error") != std::string::npos ||
          l.find("bot: no level started") != std::string::npos)
        reports.push_back(l);
    }
  }
  const int status = c.Finish();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  bool ok = status == 0 && done >= starts && reports.empty();
  std::printf("soak: %d of %d level starts in %.1f s, exit status %d\n", done, starts, seconds, status);
  for (const std::string& r : reports) std::fprintf(stderr, "soak: %s\n", r.c_str());
  if (memory) {
    // Flat: over the second half the resident memory grows by less than 4 MiB, which 250 level
    // starts would pass with as little as 16 KiB kept per start.
    long mid = -1, top = -1;
    for (auto [n, kb] : rss) {
      std::printf("soak: %d starts, %ld kB resident\n", n, kb);
      if (n >= starts / 2 && mid < 0) mid = kb;
      if (n >= starts / 2) top = std::max(top, kb);
    }
    if (mid < 0 || top - mid >= 4096) {
      std::fprintf(stderr, "soak: resident memory grew from %ld kB to %ld kB over the second half\n", mid, top);
      ok = false;
    }
  }
  std::error_code ec;
  if (ok) fs::remove_all(dir, ec);
  else std::fprintf(stderr, "soak: failed; the save is in %s\n", dir.string().c_str());
  return ok ? 0 : 1;
}
