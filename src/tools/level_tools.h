// Level tools shared by whiskers-levels, the editor and the tests: a compact text sketch of a
// level, a whole-cell model of the move rules, a solver over tap orders, a generator and the
// difficulty measures.
//
// The model moves cats a whole cell at a time and plays taps one after another (each move runs
// to its end before the next tap). A normal cat slides straight; it stops at another cat, an
// arrow, a crab or fruit of another colour; it eats fruit of its own colour and grows by a cell;
// it slides over wool and bones; it leaves when it runs off the edge. A special cat, from its
// second step on, may also turn clockwise, then counter-clockwise, into its own fruit, wool or a
// bone when the way straight on is closed by fruit, an arrow or a crab (never when a cat's body
// is straight ahead). A tapped crab walks along its row over empty cells as far as it can; when
// the way it faces is closed it turns round and walks the other way, or only turns round when
// both are closed (every crab starts facing right, as the crab template does; the level file's
// crab `dir` is not used by the game). Special fruit changes colour every second, so the solver
// plays it two ways: timed (a cat standing right before it eats it, since the player can wait for
// its colour, but one arriving during a longer move is stopped by it) and eaten by whichever cat
// reaches it; a level counts as solvable when it is solvable both ways.
//
// Every move also has a duration, the one the game takes for it at 60 frames per second
// (MoveTiming), so that the solver can tell whether a tap order fits the level's clock.
// Pure logic; must not depend on the engine's objects.
#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/base_cell.h"
#include "game/board/level_data.h"
#include "game/cat/body_geometry.h"

namespace whiskers {

// ---------------------------------------------------------------- sketch

/// One level as text, one line per row, cells separated by blanks:
///   .  empty          F3  fruit of colour 3      *  special fruit    O  wool    B  bone
///   W3^ W3> W3v W3<   normal cat of colour 3 heading up, right, down, left
///   S3^ S3> S3v S3<   special cat            A^ A> Av A<  arrow      C  crab (C| writes dir 1)
/// A file of sketches has a line "level <id> time <seconds>" before each level's rows; lines
/// starting with '#' and blank lines are ignored.
std::optional<LevelData> LevelFromSketch(std::string_view rows, int id, int time,
                                         std::string* error = nullptr);
std::optional<std::vector<LevelData>> ParseSketchFile(std::string_view text,
                                                      std::string* error = nullptr);
/// The sketch of a record's cells (unknown types print as "?").
std::string SketchOf(const LevelData& level);

// ---------------------------------------------------------------- model

enum class SpecialFruitRule {
  /// Eaten when it is the first cell of a move (the player waited for the colour); any later
  /// in a move it stops the cat.
  Timed,
  /// Eaten by whichever cat reaches it.
  EatAny,
};

/// How long the game's moves take, in frames of 1/60 s, by rule of thumb: a body step waits
/// 0.02 s, two frames at 60 frames a second, and a cell is about six body points, so a cell takes
/// about 12 frames; a cat that runs off moves its body length plus 25 points past its head cell
/// before it fades (and is counted out); a bump nudges the head out and back in 0.2 s each way; a
/// crab walks a cell a second. SimBoard::Tap's seconds follow this (the search only uses them to
/// prefer quicker orders); TimedBoard counts the points exactly, as the game does, for the clock.
struct MoveTiming {
  static constexpr int kFramesPerCell = 12;
  static constexpr int kFramesPerPoint = 2;
  static constexpr int kLeavePoints = 24;
  static constexpr int kBumpFrames = 24;
  static constexpr int kBumpAfterStepsFrames = 22;
  static constexpr double kCrabSecondsPerCell = 1.0;
  static constexpr double kFrame = 1.0 / 60;
  /// Body points of a new cat; the first fruit adds about 5, each later one about 6.
  static constexpr int kStartPoints = 2;
  /// Seconds a bone takes off the clock.
  static constexpr int kBoneSeconds = 10;
};

struct SimCell {
  TypeCell kind = TypeCell::NONE;
  uint8_t colour = 0;
};

struct SimCat {
  int colour = 1;
  bool special = false;
  /// Heading 0 up, 1 right, 2 down, 3 left: the way it looks for its next cell.
  int dir = 0;
  int startRow = 0, startCol = 0;
  /// Cells the body covers, tail first, head last.
  std::vector<int> body;
  /// Stepped at least once since it was laid (or shrunk back): only then does a special cat turn.
  bool moved = false;
  /// Body length in path points, for the timing of its moves only.
  int points = MoveTiming::kStartPoints;
  bool gone = false;
  int Head() const { return body.back(); }
};

struct SimCrab {
  int cell = 0;  ///< where it stands
  int startRow = 0, startCol = 0;
  bool facingRight = true;
};

struct TapOutcome {
  int steps = 0;  ///< cells entered
  bool left = false;
  int eaten = 0, wool = 0, bones = 0;
  int turns = 0;        ///< corners a special cat took
  bool turned = false;  ///< a crab turned round
  /// Seconds the move takes in the game, from the tap until the cat is still or counted out (by
  /// rule of thumb from SimBoard, exactly from TimedBoard).
  double seconds = 0;
  /// The cells entered, in order (a crab's too), and for a cat whether it grew into each.
  std::vector<int> entered;
  std::vector<uint8_t> grew;
  bool Changed() const { return steps > 0 || left || turned; }
};

class SimBoard {
 public:
  /// The board of a record (cells past RowSize * ColSize ignored, unknown types empty).
  static SimBoard FromLevel(const LevelData& level);

  int rows = 0, cols = 0;
  std::vector<SimCell> cells;  ///< row by row
  std::vector<SimCat> cats;    ///< in board creation order (row by row)
  std::vector<SimCrab> crabs;  ///< row by row

  /// Taps are numbered cats first (0 .. cats - 1), then crabs.
  int TapCount() const { return static_cast<int>(cats.size() + crabs.size()); }
  bool IsCrabTap(int index) const { return index >= static_cast<int>(cats.size()) && index < TapCount(); }

  /// Runs the whole move of tap target `index` (a cat, or crab index - cats.size()) as one tap
  /// would; nothing happens to a cat that has left.
  TapOutcome Tap(int index, SpecialFruitRule rule = SpecialFruitRule::Timed);
  /// The shrink booster: every cat covering more than one cell goes back to the cell under its
  /// tail, facing the way it left that cell, as a new cat; fruit it ate stays eaten. False when
  /// no cat covers more than one cell (the booster then does nothing).
  bool Shrink();
  /// The magic booster: every uneaten fruit (special fruit included) and every cat left take
  /// `colour`.
  void Magic(int colour);
  bool Won() const;
  int CatsLeft() const;
  /// Identifies the state for the search: cells, each cat's body and heading, crabs' facing.
  std::string Key() const;
};

/// The model's board with its moves timed as the game draws them: every cat also carries the
/// game's body in path points (the road of cell centres, the rounded path through it, the visible
/// window and where the tail stands), and each step is counted point by point as the game's body
/// routines count it, corners and all. Slower than SimBoard::Tap, whose seconds use the rule of
/// thumb of MoveTiming; the solver times its solutions with this.
class TimedBoard {
 public:
  explicit TimedBoard(const SimBoard& board);
  /// As SimBoard::Tap, with `seconds` from the tap until the cat is still or counted out.
  TapOutcome Tap(int index, SpecialFruitRule rule = SpecialFruitRule::Timed);
  bool Shrink();
  void Magic(int colour) { board_.Magic(colour); }
  const SimBoard& board() const { return board_; }

 private:
  struct Body {
    std::vector<wk::Vec2> road;
    Direction start = Direction::top;
    std::vector<tile> path;
    PointIndex index;
    int headIndex = 1, catLength = 2;
    wk::Vec2 tail;
    /// A new cat on `cell`: a two-point body facing `heading`.
    void Lay(wk::Vec2 cell, Direction heading);
    void Regenerate();
    void Show();
    bool TailOnCentre() const;
    /// Frames of a step into an empty cell, wool or a bone, and into its own fruit.
    int Slide();
    int Grow();
  };
  wk::Vec2 Centre(int cell) const;
  SimBoard board_;
  std::vector<Body> bodies_;
};

// ---------------------------------------------------------------- solver

struct SolveOptions {
  SpecialFruitRule specialFruit = SpecialFruitRule::Timed;
  /// States the search may expand before it gives up with Unknown.
  int stateLimit = 400000;
  /// Taps played first, as a tutorial pointer makes the player do (the solver then solves the
  /// rest; they count in the tap order and its length).
  std::vector<int> firstTaps;
  /// Solve parts of the board that can never touch each other apart, and play a cat that can
  /// leave without touching anything any other piece could ever reach at once. Off only to
  /// measure what it saves.
  bool prune = true;
};

struct SolveResult {
  enum class Verdict { Solvable, Unsolvable, Unknown };
  Verdict verdict = Verdict::Unknown;
  /// Tap targets in tap order (see SimBoard::Tap); a cat may appear more than once.
  std::vector<int> taps;
  /// States expanded by the search.
  int states = 0;
  /// True when no shorter tap order wins (always, when the search completed).
  bool shortest = false;
  /// Cells of bone passed on the way (each costs MoveTiming::kBoneSeconds of play).
  int bones = 0;
  /// Seconds the game takes to play `taps` one after another, each as soon as the last is still.
  double walkSeconds = 0;
  /// Parts of the board solved apart.
  int pieces = 0;
  bool solvable() const { return verdict == Verdict::Solvable; }
};

SolveResult SolveLevel(const LevelData& level, const SolveOptions& options = {});
/// Solvable with special fruit played both ways (the tap order returned is the Timed one).
SolveResult SolveLevelRobust(const LevelData& level, SolveOptions options = {});
/// The same from a board in the middle of play (a won board is solved by no taps).
SolveResult SolveBoard(const SimBoard& board, const SolveOptions& options = {});
SolveResult SolveBoardRobust(const SimBoard& board, SolveOptions options = {});

/// Seconds of the clock a tap order leaves, played one tap after another as soon as the last
/// move is still, with `reactionSeconds` before each tap; the clock counts whole seconds and a
/// bone takes its ten seconds at once. Negative, or zero, when the level is lost on the way.
double ClockLeft(const LevelData& level, const SolveResult& solution, double reactionSeconds);
/// The shortest solution fits the clock with the reaction time a player needs per tap.
inline constexpr double kReactionSeconds = 0.5;

/// How forgiving a level is: of the states a player can reach (up to `limit`), how many can no
/// longer be won. Both zero when the search hit the limit (`complete` false).
struct TrapReport {
  int reachable = 0;
  int deadEnds = 0;
  bool complete = false;
};
TrapReport FindTraps(const LevelData& level, int limit = 50000,
                     SpecialFruitRule rule = SpecialFruitRule::Timed);

/// "W3 (0, 1)" for cat tap `index` of the level's board, "CRAB (2, 2)" for a crab's.
std::string CatLabel(const SimBoard& board, int index);

// ---------------------------------------------------------------- generator

/// A small random source of our own, so that a seed gives the same level with every compiler
/// and standard library (the standard distributions are not specified bit for bit).
class LevelRandom {
 public:
  explicit LevelRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  /// Uniform in 0 .. n - 1 (0 when n < 1).
  int Below(int n);
  /// True with probability percent / 100.
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint64_t state_;
};

struct GenerateOptions {
  int rows = 8, cols = 6;
  int cats = 6;
  int colours = 4;       ///< cat colours drawn from 1..colours
  int specialCats = 1;   ///< of the cats; each turns at an arrow into its fruit, wool or a bone
  /// Percent of the cats laid so that a cat laid before stands in their way (it must leave
  /// first): the more, the longer the chains of cats waiting for each other.
  int chain = 50;
  int fruit = 3;         ///< own-colour fruit on ways no cat of another colour crosses
  /// Fruit where the ways of cats of two colours cross: the first cat across eats it, the other
  /// must wait for that.
  int blockers = 0;
  int arrows = 0;        ///< arrows off every way (besides those the special cats turn at)
  int crabs = 0;         ///< crabs, in a way where one fits (tap it aside first), else off the ways
  int wool = 0, bones = 0;
  int specialFruit = 0;  ///< right before a cat, on no other cat's way
  int id = 1;
  /// Time limit in seconds; 0 works it out from the solution (AutoTime).
  int time = 90;
};

/// Sets the option `name` ("rows", "cols", "cats", "colours", "special", "chain", "fruit",
/// "blockers", "arrows", "crabs", "wool", "bones", "specialfruit") to `value`; false for an
/// unknown name.
bool SetGenerateOption(GenerateOptions& o, const std::string& name, int value);
/// The options as "rows 6 cols 6 cats 8 ..." (every option, in the order above).
std::string GenerateOptionsText(const GenerateOptions& o);

/// A level laid out so that a known order clears it (cats laid one by one, each one's way out
/// crossing only cats and items laid for cats before it; fruit coloured for the first cat
/// across), then checked by the solver: the result is always solvable, whatever the special
/// fruit shows. The same options and random source give the same level everywhere. May hold
/// fewer cats than asked when the board is full.
LevelData GenerateLevel(const GenerateOptions& options, LevelRandom& rng);
/// The same, drawing its seed from `rng`.
LevelData GenerateLevel(const GenerateOptions& options, std::mt19937& rng);
/// The level made from `seed` alone (the recipes of the shipped file name their seed).
LevelData GenerateLevel(const GenerateOptions& options, uint64_t seed);

/// A time limit from the solution: `slack` times what the moves, the bones and a player's
/// reaction per tap take, plus 10 s, rounded up to 5 s, at least 30 s.
int AutoTime(const SolveResult& solution, double slack = 2.0);

}  // namespace whiskers
