// A small board of real cats, fruit cells and crabs, laid out from text, with fixed 1/60 s frames.
//
//   Lay({"W1> . F1 .",
//        ".   . A  ."});
//
// Tokens: "." empty, "F<k>" fruit of colour k, "W<k><h>" cat, "S<k><h>" special cat (heading h
// one of ^ > v <), "A" arrow, "C" crab, "B" bone, "O" wool, "X" special fruit.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../progress/progress_fixture.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"
#include "game/board/board_controller.h"
#include "game/board/crab.h"
#include "game/board/fruit.h"
#include "game/board/type_data.h"
#include "game/cat/path_generator.h"
#include "game/cat/worm.h"
#include "game/play/game_controller.h"

namespace whiskers::testing {

class CatBoard : public SaveFixture {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    SaveFixture::SetUp();
    // The play controller's own start-up would open the home screen; the tests only need its
    // state and clock.
    game = GameController::instance();
    game->SetEnabled(false);
    game->curState = StateGame::PLAYING;
    game->_timePlay = 60;
    board = BoardController::instance();
  }

  void Lay(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const std::string& line : rows) {
      std::istringstream in(line);
      std::vector<std::string> tokens;
      for (std::string t; in >> t;) tokens.push_back(t);
      cells.push_back(tokens);
    }
    board->DeActiveBoard();
    board->_row = static_cast<int>(cells.size());
    board->_col = static_cast<int>(cells[0].size());
    board->grid.assign(static_cast<size_t>(board->_row),
                       std::vector<BaseCell*>(static_cast<size_t>(board->_col), nullptr));
    board->countWorm = 0;
    for (int r = 0; r < board->_row; ++r) {
      ASSERT_EQ(static_cast<int>(cells[static_cast<size_t>(r)].size()), board->_col) << "row " << r;
      for (int c = 0; c < board->_col; ++c) {
        const std::string& t = cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
        int dir = 0;
        TypeData type = TypeData::NONE;
        if (t == ".") type = TypeData::NONE;
        else if (t == "A") type = TypeData::ARROW;
        else if (t == "C") type = TypeData::CRAB;
        else if (t == "B") type = TypeData::BONE;
        else if (t == "O") type = TypeData::WOOL;
        else if (t == "X") type = TypeData::FRUITSPECIAL;
        else if (t[0] == 'F') type = FruitCode(t[1] - '0');
        else if (t[0] == 'W' || t[0] == 'S') {
          type = CatCode(t[1] - '0', t[0] == 'S');
          dir = std::string("^>v<").find(t[2]);
        } else {
          FAIL() << "unknown token " << t;
        }
        board->InitAObject(type, dir, r, c);
      }
    }
    Frame();  // components start: the cats build their bodies
  }

  void Frame() { wk::World::Get().Frame(kDt); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) Frame();
  }
  /// Frames until pred() holds (at most `limit` seconds); true if it did.
  template <class F>
  bool RunUntil(F pred, float limit = 20) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  BaseCell* Cell(int r, int c) const { return board->GetCell(r, c); }
  TypeCell Kind(int r, int c) const { return Cell(r, c)->type; }
  Worm* Cat(int r, int c) const { return dynamic_cast<Worm*>(Cell(r, c)); }
  Fruit* FruitAt(int r, int c) const { return dynamic_cast<Fruit*>(Cell(r, c)); }
  Crab* CrabAt(int r, int c) const { return dynamic_cast<Crab*>(Cell(r, c)); }
  bool AnyMoving() const { return board->HasAWormMoving(); }
  /// Runs until the cat is still: not moving, no routine left, bump over.
  bool Settle(Worm* w, float limit = 20) {
    return RunUntil([&] { return !w->_isMoving && wk::RunningRoutineCount(w->pathGenerator) == 0; }, limit);
  }

  GameController* game = nullptr;
  BoardController* board = nullptr;
};

}  // namespace whiskers::testing
