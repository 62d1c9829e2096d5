// The game's command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace whiskers {

struct GameOptions {
  bool headless = false;
  bool window = false;      ///< keep the window for --script and --screenshot (benchmarks)
  int frames = -1;          ///< stop after this many frames; -1 runs until quit
  float dt = 1.0f / 60.0f;  ///< headless fixed step, seconds
  std::string dataDir;      ///< save folder; empty = the platform's
  std::string levelsFile;   ///< level file used instead of the shipped one
  std::string remoteConfig; ///< address of the remote configuration (http:// or file://)
  std::string screenshot;   ///< PNG written at `screenshotAt`, then the game quits
  float screenshotAt = 0;
  std::string script;       ///< scripted driver file
  bool offline = false;
  bool debugKeys = false;  ///< designer shortcuts on the keyboard (off: a player's build)
  std::optional<unsigned> seed;
  std::optional<int> playLevel;  ///< start straight in this level index
  std::string frameStats;        ///< CSV of every frame's main-thread cost
  std::string record;            ///< write a recording of the run here
  std::string replay;            ///< play this recording back
  std::string finalScreenshot;   ///< PNG of the last frame when the run ends
  bool help = false;
};

struct ParsedOptions {
  GameOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace whiskers
