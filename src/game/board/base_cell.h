// What stands on one board cell: the base of Fruit, Worm and Crab, and the run-time cell kinds.
// The board's grid holds one BaseCell per cell for the whole level; what is on the cell now is
// its `type`, which cats and crabs change as they move.
#pragma once
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"

namespace whiskers {

/// Kind of a cell at run time. Numbered values are part of the game's rules tables.
enum class TypeCell {
  NONE = 0,
  FRUIT = 1,
  WORM = 2,  ///< a cat's body lies here
  WOOL = 3,
  BONE = 4,
  ARROW = 5,
  CRAB = 6,
  FRUITSPECIAL = 7,
};

/// "NONE", "FRUIT", "WORM", "WOOL", "BONE", "ARROW", "CRAB", "FRUITSPECIAL"; empty otherwise.
constexpr std::string_view ToString(TypeCell t) {
  switch (t) {
    case TypeCell::NONE: return "NONE";
    case TypeCell::FRUIT: return "FRUIT";
    case TypeCell::WORM: return "WORM";
    case TypeCell::WOOL: return "WOOL";
    case TypeCell::BONE: return "BONE";
    case TypeCell::ARROW: return "ARROW";
    case TypeCell::CRAB: return "CRAB";
    case TypeCell::FRUITSPECIAL: return "FRUITSPECIAL";
  }
  return {};
}

class BaseCell : public wk::Component {
 public:
  /// What the cell holds now; changes during play.
  TypeCell type = TypeCell::NONE;
  /// Colour 1-9 of a fruit or cat; 0 for colourless cells.
  int id = 0;
  /// The cell's row (0 = top row) and column (0 = left column); fixed for the level.
  int row = 0;
  int col = 0;

  TypeCell TakeType() const { return type; }
  void SetType(TypeCell t) { type = t; }
  int GetID() const { return id; }
  void SetID(int v) { id = v; }
  int GetRow() const { return row; }
  void SetRow(int v) { row = v; }
  int GetCol() const { return col; }
  void SetCol(int v) { col = v; }

  /// World position of the object (world units); for a board cell, its cell centre.
  wk::Vec2 GetPos() const { return node() ? node()->position().xy() : wk::Vec2{}; }
};

}  // namespace whiskers
