// The route decision: every cell kind straight ahead and as a turn, normal and special cats.
#include "game/cat/route.h"

#include <gtest/gtest.h>

#include <map>

namespace whiskers {
namespace {

constexpr int kCat = 4;  // the cat's colour in every case

struct Board {
  int rows = 5, cols = 5;
  std::map<std::pair<int, int>, CellLook> cells;  // missing: NONE
  void Set(int r, int c, TypeCell t, int id = 0) { cells[{r, c}] = CellLook{t, id}; }
  RouteDecision Decide(int r, int c, Direction d, bool special, size_t road = 2) const {
    return DecideRoute(r, c, d, special, road, kCat, rows, cols, [this](int rr, int cc) {
      auto it = cells.find({rr, cc});
      return it == cells.end() ? CellLook{} : it->second;
    });
  }
};

struct KindCase {
  const char* name;
  TypeCell type;
  int id;
  RouteOutcome straight;  // what the cell straight ahead gives
  bool acceptedAsTurn;    // whether a special cat turns into it
  RouteOutcome turnOutcome;
  int otherFruitStraight;  // other-colour fruit met on the way
};

const KindCase kKinds[] = {
    {"NONE", TypeCell::NONE, 0, RouteOutcome::Slide, false, RouteOutcome::CantFindAnyWay, 0},
    {"WORM", TypeCell::WORM, 0, RouteOutcome::Bump, false, RouteOutcome::CantFindAnyWay, 0},
    {"own FRUIT", TypeCell::FRUIT, kCat, RouteOutcome::Grow, true, RouteOutcome::Grow, 0},
    {"other FRUIT", TypeCell::FRUIT, 7, RouteOutcome::CantFindAnyWay, false, RouteOutcome::CantFindAnyWay, 1},
    {"own FRUITSPECIAL", TypeCell::FRUITSPECIAL, kCat, RouteOutcome::Grow, true, RouteOutcome::Grow, 0},
    {"other FRUITSPECIAL", TypeCell::FRUITSPECIAL, 1, RouteOutcome::CantFindAnyWay, false, RouteOutcome::CantFindAnyWay, 1},
    {"WOOL", TypeCell::WOOL, 0, RouteOutcome::Wool, true, RouteOutcome::Wool, 0},
    {"BONE", TypeCell::BONE, 0, RouteOutcome::Bone, true, RouteOutcome::Bone, 0},
    {"ARROW", TypeCell::ARROW, 0, RouteOutcome::CantFindAnyWay, false, RouteOutcome::CantFindAnyWay, 0},
    {"CRAB", TypeCell::CRAB, 0, RouteOutcome::CantFindAnyWay, false, RouteOutcome::CantFindAnyWay, 0},
};

TEST(Route, EveryKindStraightAheadForNormalAndSpecialCats) {
  for (const KindCase& k : kKinds)
    for (bool special : {false, true}) {
      Board b;
      // The turns are blocked so that only the cell ahead decides.
      b.Set(1, 1, TypeCell::ARROW);
      b.Set(1, 3, TypeCell::ARROW);
      b.Set(0, 2, k.type, k.id);
      const RouteDecision d = b.Decide(1, 2, Direction::top, special);
      EXPECT_EQ(d.outcome, k.straight) << k.name << (special ? " special" : " normal");
      if (k.straight != RouteOutcome::CantFindAnyWay) {
        EXPECT_EQ(d.step, vectorUp) << k.name;
        EXPECT_EQ(d.row, 0);
        EXPECT_EQ(d.col, 2);
      }
      EXPECT_EQ(d.otherFruitMet, k.otherFruitStraight) << k.name;
    }
}

TEST(Route, EveryKindAsATurnOfASpecialCat) {
  for (const KindCase& k : kKinds) {
    Board b;
    b.Set(0, 2, TypeCell::ARROW);  // straight ahead blocked
    b.Set(1, 3, k.type, k.id);     // clockwise turn of up: right
    const RouteDecision d = b.Decide(1, 2, Direction::top, true);
    if (k.acceptedAsTurn) {
      EXPECT_EQ(d.outcome, k.turnOutcome) << k.name;
      EXPECT_EQ(d.step, vectorRight) << k.name;
    } else {
      // Empty cells and bodies are skipped as turns; the other turn (left, empty) too.
      EXPECT_EQ(d.outcome, RouteOutcome::CantFindAnyWay) << k.name;
    }
    // A normal cat never turns, whatever lies beside it.
    EXPECT_EQ(b.Decide(1, 2, Direction::top, false).outcome, RouteOutcome::CantFindAnyWay) << k.name;
  }
}

TEST(Route, TurnOrderAndFirstStep) {
  struct Case { Direction heading; Step cw, ccw; };
  const Case cases[] = {
      {Direction::top, vectorRight, vectorLeft},
      {Direction::right, vectorDown, vectorUp},
      {Direction::bottom, vectorLeft, vectorRight},
      {Direction::left, vectorUp, vectorDown},
  };
  for (const Case& c : cases) {
    const Directions ds = GetDirections(StepOf(c.heading), true, 2);
    ASSERT_EQ(ds.count, 3);
    EXPECT_EQ(ds.steps[0], StepOf(c.heading));
    EXPECT_EQ(ds.steps[1], c.cw);
    EXPECT_EQ(ds.steps[2], c.ccw);
    EXPECT_EQ(GetDirections(StepOf(c.heading), true, 1).count, 1);  // first step goes straight
    EXPECT_EQ(GetDirections(StepOf(c.heading), false, 9).count, 1);
  }
  // With own fruit on both sides and an arrow ahead, the clockwise turn wins.
  for (const Case& c : cases) {
    Board b;
    const Step f = StepOf(c.heading);
    b.Set(2 + f.row, 2 + f.column, TypeCell::ARROW);
    b.Set(2 + c.cw.row, 2 + c.cw.column, TypeCell::FRUIT, kCat);
    b.Set(2 + c.ccw.row, 2 + c.ccw.column, TypeCell::FRUIT, kCat);
    const RouteDecision d = b.Decide(2, 2, c.heading, true);
    EXPECT_EQ(d.outcome, RouteOutcome::Grow);
    EXPECT_EQ(d.step, c.cw);
    EXPECT_EQ(ConverVector2IntToDirection(d.step), ConverVector2IntToDirection(c.cw));
    // On its first step a special cat bumps instead.
    EXPECT_EQ(b.Decide(2, 2, c.heading, true, 1).outcome, RouteOutcome::CantFindAnyWay);
  }
}

TEST(Route, StraightWinsOverTurns) {
  Board b;
  b.Set(1, 3, TypeCell::FRUIT, kCat);
  b.Set(1, 1, TypeCell::FRUIT, kCat);
  EXPECT_EQ(b.Decide(1, 2, Direction::top, true).outcome, RouteOutcome::Slide);  // empty ahead
  b.Set(0, 2, TypeCell::WORM);
  EXPECT_EQ(b.Decide(1, 2, Direction::top, true).outcome, RouteOutcome::Bump);  // own body ahead
}

TEST(Route, LeavingTheBoard) {
  Board b;
  // Straight off the board leaves, even with own fruit beside.
  b.Set(0, 1, TypeCell::FRUIT, kCat);
  const RouteDecision d = b.Decide(0, 0, Direction::top, true);
  EXPECT_EQ(d.outcome, RouteOutcome::LeaveBoard);
  EXPECT_EQ(d.step, vectorUp);
  // A turn off the board is skipped: at the left edge heading up, the counter-clockwise turn.
  Board c;
  c.Set(1, 0, TypeCell::ARROW);
  c.Set(2, 1, TypeCell::ARROW);
  EXPECT_EQ(c.Decide(2, 0, Direction::top, true).outcome, RouteOutcome::CantFindAnyWay);
  for (Direction h : {Direction::top, Direction::bottom, Direction::left, Direction::right}) {
    Board one;
    one.rows = one.cols = 1;
    EXPECT_EQ(one.Decide(0, 0, h, false).outcome, RouteOutcome::LeaveBoard);
  }
}

TEST(Route, OtherFruitIsCountedEachTimeItIsMet) {
  Board b;
  b.Set(0, 2, TypeCell::FRUIT, 1);
  b.Set(1, 3, TypeCell::FRUITSPECIAL, 2);
  b.Set(1, 1, TypeCell::BONE);
  const RouteDecision d = b.Decide(1, 2, Direction::top, true);
  EXPECT_EQ(d.outcome, RouteOutcome::Bone);
  EXPECT_EQ(d.step, vectorLeft);
  EXPECT_EQ(d.otherFruitMet, 2);
}

TEST(Route, ClassifyCellTable) {
  EXPECT_EQ(ClassifyCell(TypeCell::WORM, 0, 1, true), Tracking::isSnake);
  EXPECT_EQ(ClassifyCell(TypeCell::WORM, 0, 1, false), Tracking::isFruitNonEdiblet);
  EXPECT_EQ(ClassifyCell(TypeCell::NONE, 0, 1, true), Tracking::isNone);
  EXPECT_EQ(ClassifyCell(TypeCell::NONE, 0, 1, false), Tracking::isFruitNonEdiblet);
  EXPECT_EQ(ClassifyCell(static_cast<TypeCell>(42), 0, 1, true), Tracking::isFruitNonEdiblet);
}

}  // namespace
}  // namespace whiskers
