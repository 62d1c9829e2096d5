// The route decision of one step of a cat: which neighbouring cell it tries, in which order,
// and what each kind of cell means to it. Pure: it sees the board only through a lookup
// function, so every rule can be checked in a table. PathGenerator carries the decision out.
#pragma once
#include <array>
#include <cstddef>
#include <functional>

#include "game/board/base_cell.h"
#include "game/cat/body_geometry.h"

namespace whiskers {

/// A (row, column) step on the grid; rows grow downwards.
struct Step {
  int row = 0;
  int column = 0;
  constexpr bool operator==(const Step&) const = default;
};

inline constexpr Step vectorUp{-1, 0};
inline constexpr Step vectorDown{1, 0};
inline constexpr Step vectorRight{0, 1};
inline constexpr Step vectorLeft{0, -1};

/// The step of a heading.
Step StepOf(Direction d);
/// vectorUp: top, vectorRight: right, vectorDown: bottom, anything else: left.
Direction ConverVector2IntToDirection(Step v);

/// The result of testing one cell.
enum class Tracking {
  isSnake = 0,            ///< a body lies straight ahead: refused, bump started
  isNone = 1,             ///< empty cell straight ahead: step started
  isFruitEdiblet = 2,     ///< own fruit, wool or bone: step started
  isFruitNonEdiblet = 3,  ///< not this way: try the next direction
};

/// Up to three steps to try, in order.
struct Directions {
  std::array<Step, 3> steps{};
  int count = 0;
  const Step* begin() const { return steps.data(); }
  const Step* end() const { return steps.data() + count; }
};

/// `first` alone for a normal cat or a cat with fewer than two road cells; otherwise first,
/// its clockwise turn, its counter-clockwise turn.
Directions GetDirections(Step first, bool isSpecialMove, size_t roadCount);

/// What `CheckCell` answers for a cell of kind `type` and colour `id` for a cat of colour
/// `catId`, tried straight ahead or as a turn.
Tracking ClassifyCell(TypeCell type, int id, int catId, bool goStraight);

/// How an accepted step goes on, by what the cat entered.
enum class RouteOutcome {
  Slide,           ///< empty cell: slide in
  Grow,            ///< own fruit (or special fruit of its colour now): grow into it
  Wool,            ///< pause, wool popup, slide in
  Bone,            ///< ten seconds off the clock, slide in
  LeaveBoard,      ///< straight ahead is off the board
  Bump,            ///< a body straight ahead: refused at once
  CantFindAnyWay,  ///< every direction was skipped: refused
};

/// What a lookup says about one cell of the grid.
struct CellLook {
  TypeCell type = TypeCell::NONE;
  int id = 0;
};

struct RouteDecision {
  RouteOutcome outcome = RouteOutcome::CantFindAnyWay;
  /// The step taken (or, for Bump, refused); first for LeaveBoard.
  Step step{};
  /// Target cell of an accepted step or a bump.
  int row = -1;
  int col = -1;
  /// Fruit of another colour tried before the outcome: each claims the fruit under the head
  /// and clears the moving flag, in the order they were met.
  int otherFruitMet = 0;
};

/// One step of route finding from head cell (r, c) of a board of rows x cols. `look` is only
/// asked about cells on the board.
RouteDecision DecideRoute(int r, int c, Direction directionToFindRoad, bool isSpecialMove,
                          size_t roadCount, int catId, int rows, int cols,
                          const std::function<CellLook(int row, int col)>& look);

}  // namespace whiskers
