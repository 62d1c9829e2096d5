// The levels the game ships: sound records, built into the game unchanged, solvable, and
// solved in the real game by the solver's tap orders (the solver's rules checked against the
// cats' own).
#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "engine/routine.h"
#include "game/cat/path_generator.h"

namespace whiskers::testing {
namespace {

Data Shipped() {
  auto text = wk::Assets::ReadPath(std::string(WHISKERS_ASSETS) + "/DataLevelsGenerator/data_level.json");
  EXPECT_TRUE(text);
  auto d = text ? ParseData(*text) : std::nullopt;
  EXPECT_TRUE(d);
  return d ? *d : Data{};
}

TEST(ShippedLevels, TheBuiltInFileHoldsTheShippedLevels) { EXPECT_EQ(*ParseData(BuiltInLevelText()), Shipped()); }

TEST(ShippedLevels, AtLeastTwentySoundRecordsNumberedOneToN) {
  const Data d = Shipped();
  ASSERT_GE(d.data.size(), 20u);
  for (size_t i = 0; i < d.data.size(); ++i) {
    EXPECT_EQ(d.data[i].id, static_cast<int>(i) + 1);
    EXPECT_EQ(ValidateLevel(d.data[i]), std::vector<std::string>{}) << "level " << d.data[i].id;
  }
}

TEST(ShippedLevels, EveryLevelIsSolvableWhateverTheSpecialFruitShows) {
  for (const LevelData& l : Shipped().data) {
    const SolveResult res = SolveLevelRobust(l);
    EXPECT_TRUE(res.solvable()) << "level " << l.id << "\n" << SketchOf(l);
    EXPECT_GE(l.time - res.bones * 10, 30) << "level " << l.id << " leaves too little time";
  }
}

TEST(ShippedLevels, LevelOneIsGentleAndLevelEightHasASpecialCat) {
  const Data d = Shipped();
  const SimBoard first = SimBoard::FromLevel(d.data[0]);
  ASSERT_GE(first.cats.size(), 1u);
  EXPECT_LE(first.cats.size(), 3u);
  // The tutorial points at any of its cats: each must run off at the first tap.
  for (int k = 0; k < static_cast<int>(first.cats.size()); ++k) {
    SimBoard b = first;
    EXPECT_TRUE(b.Tap(k).left) << CatLabel(b, k);
  }
  const SimBoard eighth = SimBoard::FromLevel(d.data[7]);
  EXPECT_TRUE(std::any_of(eighth.cats.begin(), eighth.cats.end(), [](const SimCat& c) { return c.special; }));
}

TEST(ShippedLevels, TogetherTheyUseEveryKindColourAndHeading) {
  std::set<std::string> kinds;
  std::set<int> catColours, fruitColours, headings;
  bool otherColourFruitInAWay = false;
  for (const LevelData& l : Shipped().data) {
    for (const CellData& c : l.arrayData) {
      const TypeData t = *TypeDataFromString(c.type);
      if (IsNormalCatCode(t)) kinds.insert("cat");
      else if (IsSpecialCatCode(t)) kinds.insert("special cat");
      else if (IsFruitCode(t)) kinds.insert("fruit");
      else kinds.insert(c.type);
      if (IsCatCode(t)) {
        catColours.insert(ColourOfCode(t));
        headings.insert(c.dir);
      }
      if (IsFruitCode(t)) fruitColours.insert(ColourOfCode(t));
    }
    // Some cat meets fruit of another colour on its first tap.
    SimBoard b = SimBoard::FromLevel(l);
    for (int k = 0; k < static_cast<int>(b.cats.size()); ++k) {
      SimBoard t = b;
      const SimCat& cat = t.cats[static_cast<size_t>(k)];
      int r = cat.startRow, c = cat.startCol;
      const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
      for (r += dr[cat.dir], c += dc[cat.dir]; r >= 0 && r < t.rows && c >= 0 && c < t.cols; r += dr[cat.dir], c += dc[cat.dir]) {
        const SimCell& cell = t.cells[static_cast<size_t>(r * t.cols + c)];
        if (cell.kind == TypeCell::FRUIT && cell.colour != cat.colour) otherColourFruitInAWay = true;
        if (cell.kind != TypeCell::NONE) break;
      }
    }
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"cat", "special cat", "fruit", "NONE", "WOOL", "BONE", "FRUITSPECIAL",
                                          "ARROW", "CRAB"}));
  EXPECT_EQ(catColours.size(), 9u);
  EXPECT_EQ(fruitColours.size(), 9u);
  EXPECT_EQ(headings, (std::set<int>{0, 1, 2, 3}));
  EXPECT_TRUE(otherColourFruitInAWay);
}

/// Each shipped level built in the real game and played by the solver's taps, one move at a
/// time: after every move the real grid must hold what the model says, and the last cat out
/// wins the level.
class ReplayTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    MakeBoard();  // the real shipped file: the fixture's assets folder has none, so built in
  }

  bool Still() const {
    for (Worm* w : board->listWormInit)
      if (w->_isMoving || wk::RunningRoutineCount(w->pathGenerator) > 0) return false;
    for (Crab* c : board->listCrab)
      if (c->_nextCell) return false;
    return true;
  }
  void Settle() {
    for (int i = 0; i < 60 * 30 && !Still(); ++i) Frame();
    Run(0.6f);  // the bump's way back and the fade
  }

  /// Cell kinds of the real grid and of the model, as text.
  std::string RealKinds() const {
    std::string s;
    for (int r = 0; r < board->GetRow(); ++r) {
      for (int c = 0; c < board->GetCol(); ++c) s += ToString(board->GetCell(r, c)->type).substr(0, 2);
      s += '\n';
    }
    return s;
  }
  static std::string ModelKinds(const SimBoard& b) {
    std::string s;
    for (int r = 0; r < b.rows; ++r) {
      for (int c = 0; c < b.cols; ++c) s += ToString(b.cells[static_cast<size_t>(r * b.cols + c)].kind).substr(0, 2);
      s += '\n';
    }
    return s;
  }
};

TEST_F(ReplayTest, EveryShippedLevelIsWonByTheSolversTaps) {
  const Data d = *ParseData(board->_dataLevels);
  for (const LevelData& level : d.data) {
    SCOPED_TRACE("level " + std::to_string(level.id));
    const SolveResult res = SolveLevel(level);
    ASSERT_TRUE(res.solvable());
    game->curState = StateGame::PLAYING;
    // Two levels apart from the tutorials' (the fixture has no pointer, so none comes up).
    Play(level.id - 1);
    game->_timePlay = 1000;
    SimBoard model = SimBoard::FromLevel(level);
    // Where special fruit changes colour during a move, the game may differ from the timed model
    // on the way; only the end is compared there.
    const bool specialFruit = std::any_of(model.cells.begin(), model.cells.end(),
                                          [](const SimCell& c) { return c.kind == TypeCell::FRUITSPECIAL; });
    ASSERT_EQ(RealKinds(), ModelKinds(model));
    for (int tap : res.taps) {
      const int crab = tap - static_cast<int>(model.cats.size());
      if (crab >= 0) {
        board->listCrab[static_cast<size_t>(crab)]->OnMouseDown();
      } else {
        Worm* w = board->listWormInit[static_cast<size_t>(tap)];
        // Standing right before a special fruit, the player waits for the cat's colour.
        const SimCat& cat = model.cats[static_cast<size_t>(tap)];
        const int head = cat.Head(), dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
        const int r = head / model.cols + dr[cat.dir], c = head % model.cols + dc[cat.dir];
        if (BaseCell* ahead = board->GetCell(r, c); ahead && ahead->type == TypeCell::FRUITSPECIAL)
          for (int i = 0; i < 60 * 10 && ahead->id != w->id; ++i) Frame();
        w->OnMouseDown();
      }
      model.Tap(tap);
      Settle();
      if (game->curState == StateGame::PAUSE) game->curState = StateGame::PLAYING;  // the wool popup closed
      if (!specialFruit) {
        ASSERT_EQ(RealKinds(), ModelKinds(model)) << "after tapping " << CatLabel(model, tap);
      }
    }
    EXPECT_EQ(board->countWorm, 0);
    EXPECT_TRUE(board->listWormCurrent.empty());
    EXPECT_EQ(game->curState, StateGame::WIN);
    PreData::CurLevel(0);
  }
}

}  // namespace
}  // namespace whiskers::testing
