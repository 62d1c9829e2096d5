// Random boards played by random taps (cats, crabs, the shrink booster): whatever the order and
// timing, every cell under a cat's body is marked WORM and lies under that cat alone, and no
// cell stays WORM with no body on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cat_fixture.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/log.h"

namespace whiskers::testing {
namespace {

class RandomPlay : public CatBoard {};

constexpr int kSide = 7;

std::vector<std::string> RandomBoard(std::mt19937& rng) {
  const char* heads = "^>v<";
  std::vector<std::string> rows;
  for (int r = 0; r < kSide; ++r) {
    std::string line;
    for (int c = 0; c < kSide; ++c) {
      const int k = static_cast<int>(rng() % 100);
      const int colour = 1 + static_cast<int>(rng() % 3);
      std::string t = ".";
      if (k < 14) t = std::string(k < 6 ? "S" : "W") + std::to_string(colour) + heads[rng() % 4];
      else if (k < 28) t = "F" + std::to_string(colour);
      else if (k < 30) t = "A";
      else if (k < 33) t = "C";
      else if (k < 35) t = "B";
      line += t + " ";
    }
    rows.push_back(line);
  }
  return rows;
}

TEST_F(RandomPlay, BodiesAndCellKindsAgreeWhateverTheTaps) {
  wk::DeviceLog::SetEcho(false);
  std::mt19937 rng(11);
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    Lay(RandomBoard(rng));
    game->curState = StateGame::PLAYING;
    game->_timePlay = 1000;
    std::vector<Crab*> crabs;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c)
        if (Crab* crab = CrabAt(r, c)) crabs.push_back(crab);
    for (int frame = 0; frame < 60 * 15; ++frame) {
      if (frame % 9 == 0) {
        // Mostly at a cat's head or a crab, sometimes anywhere, now and then the shrink booster.
        const int pick = static_cast<int>(rng() % 40);
        wk::Vec2 at = Cell(static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide))->GetPos();
        const auto& cats = board->listWormCurrent;
        if (pick < 24 && !cats.empty()) at = cats[rng() % cats.size()]->Head->position().xy();
        else if (pick < 34 && !crabs.empty()) at = crabs[rng() % crabs.size()]->_body->position().xy();
        if (pick == 39 && board->CanUndo()) {
          board->Shrink();
        } else if (wk::Collider2D* hit = wk::Input::RaycastWorld(at)) {
          // What the pointer hits, as a player's finger would: a walking crab or a short cat
          // on its way has its target off.
          if (auto* crab = hit->node()->GetComponent<Crab>()) crab->OnMouseDown();
          if (auto* cat = hit->node()->GetComponent<Worm>()) cat->OnMouseDown();
        }
      }
      Frame();
      // The cells under each drawn body: those of its points, but a tail on the last point of
      // a cell has just let that cell go.
      std::map<const BaseCell*, const Worm*> under;
      for (const Worm* w : board->listWormCurrent) {
        const PathGenerator* pg = w->pathGenerator;
        for (size_t k = 0; k < pg->path.size(); ++k) {
          const int i = pg->FindTileIndex(pg->path[k]);
          if (i < 0) continue;  // off the road (running off), or a path just rebuilt for a turn
          const tile& t = pg->pathTile[static_cast<size_t>(i)];
          if (k == 0 && t.isEndOfTile) continue;
          const BaseCell* cell = pg->FindRoadCell(t.center);
          ASSERT_NE(cell, nullptr);
          auto [it, fresh] = under.emplace(cell, w);
          ASSERT_TRUE(fresh || it->second == w) << "two cats on " << cell->row << "," << cell->col;
          ASSERT_EQ(cell->type, TypeCell::WORM)
              << "a body on a free cell " << cell->row << "," << cell->col << " frame " << frame;
        }
      }
      // No cell is WORM without a body on it, but for the cell a cat has just stepped into,
      // the cells of the body about to be shown (a step that turns rebuilds the path under a
      // body still drawn on the old one) and the cells of a cat running off, which it lets go
      // a little later.
      for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
          const BaseCell* cell = Cell(r, c);
          if (cell->type != TypeCell::WORM || under.count(cell)) continue;
          bool pending = false;
          for (const Worm* w : board->listWormCurrent) {
            const PathGenerator* pg = w->pathGenerator;
            pending |= !pg->_road.empty() && pg->_road.back() == cell;
            for (int i = std::max(0, pg->headIndex - pg->catLength + 1);
                 i <= pg->headIndex && i < static_cast<int>(pg->pathTile.size()); ++i)
              pending |= pg->FindRoadCell(pg->pathTile[static_cast<size_t>(i)].center) == cell;
            if (pg->moveCount() > 0)
              for (const BaseCell* rc : pg->_road) pending |= rc == cell;
          }
          ASSERT_TRUE(pending) << "WORM without a body at " << r << "," << c << " frame " << frame;
        }
    }
  }
}

}  // namespace
}  // namespace whiskers::testing
