// How hard a level is, measured rather than guessed: the solver's shortest tap order and the
// states it searched, the share of tap orders that lose, and the clock the solution leaves,
// folded into one difficulty score; and the rules a whole file's curve must keep.
// Pure logic; must not depend on the engine's objects.
#pragma once
#include <string>
#include <vector>

#include "game/board/level_data.h"
#include "tools/level_tools.h"

namespace whiskers {

struct LevelStats {
  int id = 0;
  int rows = 0, cols = 0;
  int cats = 0, crabs = 0;
  bool solvable = false;
  /// The fewest taps that win, and the states the solver expanded to prove it.
  int par = 0;
  int states = 0;
  /// Of the tap orders a player might play (each tap chosen at random among those that move
  /// something), the share that end with the level lost for good.
  double loseShare = 0;
  /// True when loseShare was worked out exactly over every state (the solver), false when it
  /// was sampled by random play.
  bool loseExact = false;
  /// The shortest solution played one tap after another: walking seconds, bones, and the share
  /// of the level's clock it takes with a player's reaction time per tap.
  double walkSeconds = 0;
  int bones = 0;
  int time = 0;
  double timeShare = 0;
  /// 0 (nothing to it) to 100 (as hard as the measures go); see MeasureLevel.
  double difficulty = 0;
  /// Levels 5, 10, 15, ... open with the hard-level warning.
  bool hard = false;
};

struct StatsOptions {
  /// Up to this many states the losing share is exact; above, it is sampled.
  int exactLimit = 2000;
  /// Random plays when sampling.
  int plays = 400;
};

/// Solves and measures one level. The difficulty is
///   100 * (0.45 * lose + 0.2 * clock + 0.2 * work + 0.15 * thought)
/// where lose is the losing share, clock the share of the clock the solution needs, work how much
/// there is to do (log of par taps, 1 at 40 taps), and thought how far the solver had to look
/// beyond the straight line to a win (log of states per tap, plus taps that do not clear a cat).
LevelStats MeasureLevel(const LevelData& level, const StatsOptions& options = {});

/// The share of random tap orders that lose, exact when the states number at most `exactLimit`
/// (`exact` set), sampled by `plays` random plays otherwise.
double LoseShare(const LevelData& level, int exactLimit, int plays, bool* exact);

/// What is wrong with a file's difficulty curve, one line per fault: a level that cannot be
/// won, a level that is not a hard level but much harder than its neighbours, a hard level
/// that is no peak or is not followed by a rest, a stretch of the file that is easier than the
/// one before it, two levels with the same board.
std::vector<std::string> CurveFaults(const std::vector<LevelData>& levels, const std::vector<LevelStats>& stats);

/// The curve as a PNG picture (difficulty by level, hard levels marked, a running mean).
/// False when the file cannot be written.
bool PlotCurve(const std::vector<LevelStats>& stats, const std::string& pngPath);

}  // namespace whiskers
