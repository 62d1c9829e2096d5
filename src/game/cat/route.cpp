// Route decision of one cat step.
#include "game/cat/route.h"

namespace whiskers {

// Each case returns, so the line after the switch is reached just for a value outside the four
// named headings. It then answers left, the same fallback ConverVector2IntToDirection uses.
Step StepOf(Direction d) {
  switch (d) {
    case Direction::right: return vectorRight;
    case Direction::bottom: return vectorDown;
    case Direction::top: return vectorUp;
    case Direction::left: return vectorLeft;
  }
  return vectorLeft;
}

Direction ConverVector2IntToDirection(Step v) {
  if (v == vectorUp) return Direction::top;
  if (v == vectorRight) return Direction::right;
  if (v == vectorDown) return Direction::bottom;
  return Direction::left;
}

Directions GetDirections(Step first, bool isSpecialMove, size_t roadCount) {
  Directions out;
  out.steps[0] = first;
  out.count = 1;
  if (!isSpecialMove || roadCount < 2) return out;
  // Clockwise on screen with rows growing downwards: up -> right -> down -> left.
  out.steps[1] = Step{first.column, -first.row};
  // With first up {-1, 0}, the clockwise entry is {0, 1}, right, and this one is {0, -1}, left.
  // The step straight back is never offered.
  out.steps[2] = Step{-first.column, first.row};
  out.count = 3;
  return out;
}

Tracking ClassifyCell(TypeCell type, int id, int catId, bool goStraight) {
  // Body and empty cells count just when they lie ahead. To the side both fall through to the
  // default, so a special cat turns for fruit, wool or bone but never into an empty cell.
  if (goStraight && type == TypeCell::WORM) return Tracking::isSnake;
  if (goStraight && type == TypeCell::NONE) return Tracking::isNone;
  switch (type) {
    case TypeCell::FRUIT:
    case TypeCell::FRUITSPECIAL:
      return id == catId ? Tracking::isFruitEdiblet : Tracking::isFruitNonEdiblet;
    case TypeCell::WOOL:
    case TypeCell::BONE:
      return Tracking::isFruitEdiblet;
    default:
      return Tracking::isFruitNonEdiblet;
  }
}

RouteDecision DecideRoute(int r, int c, Direction directionToFindRoad, bool isSpecialMove,
                          size_t roadCount, int catId, int rows, int cols,
                          const std::function<CellLook(int, int)>& look) {
  RouteDecision out;
  const Step first = StepOf(directionToFindRoad);
  for (const Step& v : GetDirections(first, isSpecialMove, roadCount)) {
    const int row = r + v.row, col = c + v.column;
    const bool straight = v == first;
    // The bounds test guards look. Off the board, a turn is skipped without effect, while straight
    // ahead ends the search before either turn is tried.
    if (row >= 0 && row < rows && col >= 0 && col < cols) {
      const CellLook cell = look(row, col);
      const Tracking t = ClassifyCell(cell.type, cell.id, catId, straight);
      // Written before the outcome is known, so a direction that is then skipped leaves its values
      // behind. The refusal at the end of the function clears them.
      out.step = v;
      out.row = row;
      out.col = col;
      switch (t) {
        case Tracking::isSnake:
          out.outcome = RouteOutcome::Bump;
          return out;
        case Tracking::isNone:
          out.outcome = RouteOutcome::Slide;
          return out;
        case Tracking::isFruitEdiblet:
          out.outcome = cell.type == TypeCell::WOOL   ? RouteOutcome::Wool
                        : cell.type == TypeCell::BONE ? RouteOutcome::Bone
                                                      : RouteOutcome::Grow;
          return out;
        case Tracking::isFruitNonEdiblet:
          // Counting does not stop the search: foreign fruit ahead and own fruit to the right
          // gives Grow with otherFruitMet 1.
          if (cell.type == TypeCell::FRUIT || cell.type == TypeCell::FRUITSPECIAL) ++out.otherFruitMet;
          break;
      }
    } else if (straight) {
      out.outcome = RouteOutcome::LeaveBoard;
      out.step = v;
      out.row = row;
      out.col = col;
      return out;
    }
  }
  out.outcome = RouteOutcome::CantFindAnyWay;
  out.step = Step{};
  out.row = out.col = -1;
  return out;
}

}  // namespace whiskers
