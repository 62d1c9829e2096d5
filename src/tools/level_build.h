// The shipped level file, built from what is committed: a source of hand-made sketches and
// generator recipes (tools/shipped_levels.txt), each level solved, timed and checked against
// what the game's early levels need. `whiskers-levels build` and the test that the committed
// file is up to date both call BuildLevels, so they cannot disagree.
// Pure logic; must not depend on the engine's objects.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/board/level_data.h"
#include "tools/level_tools.h"

namespace whiskers {

/// A source holds, per level, a header line and then either the sketch's rows or one recipe:
///
///   level 12 time 90                level 40 time auto             level 41 time auto 1.6
///   .   W1v .                       generate seed 7 rows 6 ...     generate seed 9 rows 7 ...
///   W2> .   F1
///
/// "time auto" works the time limit out from the solution (AutoTime, with the slack given after
/// it, 2 by default). A recipe line is "generate seed S" followed by generator options by name
/// (SetGenerateOption). Lines starting with '#' and blank lines are ignored.
struct LevelSource {
  int id = 0;
  int line = 0;           ///< of the header, for messages
  bool autoTime = false;
  double slack = 2.0;
  int time = 0;
  bool generated = false;
  std::string rows;       ///< the sketch
  GenerateOptions recipe;
  uint64_t seed = 0;
};

std::optional<std::vector<LevelSource>> ParseLevelSource(std::string_view text, std::string* error = nullptr);

struct BuiltLevel {
  LevelData level;        ///< with its time and par
  SolveResult solution;
  bool generated = false;
};

struct BuildReport {
  std::vector<BuiltLevel> levels;  ///< by id
  /// Everything that keeps the file from shipping: a source that does not read, a level that
  /// cannot be won or not in its time, ids that do not run 1..N, an early level that does not
  /// do what the game's tutorial and booster claims need of it.
  std::vector<std::string> faults;
  Data data() const;
};

BuildReport BuildLevels(std::string_view source);

/// What the game's early levels must be, by level index (0-based), on top of being solvable:
/// - 0 (the tutorial points at a random cat): at most three cats, each leaving at its first tap;
/// - 2 and 11 (add time, freeze): a clock the solution needs at least 30 % of;
/// - 5 (shrink; the pointer is on the first cat): solvable with the first cat tapped first, and
///   that tap leaves a cat longer than one cell;
/// - 7 (the pointer is on the first special cat): a special cat, which turns on its first tap,
///   and the level solvable with it tapped first;
/// - 8 (magic): a cat with fruit of another colour straight ahead;
/// and every kind of cell appears first in a hand-made level, the one that teaches it.
std::vector<std::string> EarlyLevelFaults(const std::vector<BuiltLevel>& levels);

/// The solve the replay needs at a level index: the tutorial's forced first tap, if any.
SolveOptions TutorialSolveOptions(const LevelData& level, int index);

/// The level file's text: one record per line (small diffs when one level changes).
std::string LevelFileText(const Data& d);
/// The built-in copy of that text, as C++.
std::string BuiltInLevelSource(const std::string& fileText);

}  // namespace whiskers
