// Fruit cells (the special fruit's colour cycle, sprites, arrows) and crabs (walk, reversal).
#include <gtest/gtest.h>

#include "cat_fixture.h"
#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/log.h"
#include "game/board/data_sprite.h"

namespace whiskers::testing {
namespace {

using wk::DeviceLog;

// Drives fruit cells and crabs through their own calls and the game clock, then reads back cell
// kinds, sprites and colliders. A special fruit changes colour by time alone, so whether a cat may
// enter depends on the moment it starts. A crab moves on a tap and marks the cells it holds as
// CRAB, which is what blocks others; its tap target is off while it walks and comes back where it
// stops.
class FruitCell : public CatBoard {};

TEST(SpriteCatalogue, PlayHoldsWhatABoardShowsAndTheEditorTheCatsIconsToo) {
  const auto play = DataSpriteSO::ForPlay();
  const auto editor = DataSpriteSO::Shared();
  for (int id = 1; id <= 9; ++id) {
    ASSERT_TRUE(play->FruitOf(id)) << id;
    EXPECT_EQ(play->FruitOf(id), editor->FruitOf(id)) << "one picture for both";
  }
  for (const auto& t : {play->Wool, play->Bone, play->Arrow, play->FruitSpecial, play->Crab}) EXPECT_TRUE(t);
  // ForPlay leaves these empty, so code running on a play board can't count on finding a cat icon
  // there.
  EXPECT_TRUE(play->listWormNormal.empty() && play->listWormSpecial.empty() && !play->worm1 && !play->spriteNull)
      << "the cats' icons are the editor's palette only";
  EXPECT_EQ(editor->listWormNormal.size(), 9u);
  EXPECT_EQ(editor->listWormSpecial.size(), 9u);
  EXPECT_TRUE(editor->spriteNull && editor->worm9_Special);
}

TEST_F(FruitCell, SpecialFruitCyclesItsColourEverySecond) {
  Lay({"X"});
  Fruit* f = FruitAt(0, 0);
  EXPECT_EQ(f->type, TypeCell::FRUITSPECIAL);
  EXPECT_EQ(f->id, 2);  // laid out as colour 1, the first step runs at once
  EXPECT_EQ(f->_spriteRenderer->sprite, DataSpriteSO::Shared()->FruitOf(2));
  // One step a second: seven steps take colour 2 to 9, and the eighth wraps to 1, never passing
  // through 0.
  Run(7);
  EXPECT_EQ(f->id, 9);
  Run(1);
  EXPECT_EQ(f->id, 1);
  // Another change between two steps lasts until the next one, which goes on from it.
  f->type = TypeCell::FRUIT;
  f->id = 5;
  // The step puts the type back to FRUITSPECIAL and counts on from the colour it finds, 5 to 6.
  Run(1);
  EXPECT_EQ(f->type, TypeCell::FRUITSPECIAL);
  EXPECT_EQ(f->id, 6);
}

TEST_F(FruitCell, CatEntersASpecialFruitOnlyWhileItShowsTheCatsColour) {
  Lay({"W4> X A"});
  Worm* w = Cat(0, 0);
  w->pathGenerator->CatStartMove();  // shows 2
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w->pathGenerator->_road.size(), 1u);
  // The cat must start as soon as 4 shows, since the colour lasts one second; the arrow behind the
  // fruit then ends the move at two road cells.
  ASSERT_TRUE(RunUntil([&] { return FruitAt(0, 1)->id == 4; }));
  w->pathGenerator->CatStartMove();
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w->pathGenerator->_road.size(), 2u);
  // Eaten: hidden, colourless, and its cycle is over.
  Fruit* f = FruitAt(0, 1);
  EXPECT_FALSE(f->IsSpriteShown());
  // Three seconds would be three colour steps if the cycle still ran, and each would overwrite the
  // WORM mark and the id of 0.
  Run(3);
  EXPECT_EQ(f->type, TypeCell::WORM);
  EXPECT_EQ(f->id, 0);
  EXPECT_FALSE(f->IsSpriteShown());
}

TEST_F(FruitCell, SpritesDirectionsAndMagic) {
  Lay({"A F3 ."});
  Fruit* arrow = FruitAt(0, 0);
  arrow->SetDir(3);
  EXPECT_EQ(arrow->dir, Direction::left);
  arrow->SetDir(7);
  EXPECT_EQ(arrow->dir, Direction::left);
  Fruit* f = FruitAt(0, 1);
  auto old = f->_spriteRenderer->sprite;
  f->UpdateSprite(nullptr);  // none hides the picture, the renderer keeps its sprite
  EXPECT_FALSE(f->IsSpriteShown());
  EXPECT_EQ(f->_spriteRenderer->sprite, old);
  // UpdateUIMagic changes the id and sprite but leaves a hidden picture hidden; the UpdateUIOnInit
  // call below brings it back.
  f->UpdateUIMagic(TypeCell::FRUIT, 7, DataSpriteSO::Shared()->FruitOf(7));
  EXPECT_EQ(f->_spriteRenderer->sprite, DataSpriteSO::Shared()->FruitOf(7));
  EXPECT_FALSE(f->IsSpriteShown());
  EXPECT_EQ(f->id, 7);
  f->UpdateUIOnInit(TypeCell::FRUIT, 2, DataSpriteSO::Shared()->FruitOf(2), true);
  EXPECT_TRUE(f->IsSpriteShown());
}

class CrabWalk : public CatBoard {};

TEST_F(CrabWalk, WalksOverEmptyCellsToTheEdge) {
  Lay({"F1 C . ."});
  Crab* crab = CrabAt(0, 1);
  crab->OnMouseDown();
  EXPECT_EQ(Kind(0, 2), TypeCell::CRAB);  // claimed at once
  EXPECT_EQ(Kind(0, 1), TypeCell::CRAB);  // both while stepping
  EXPECT_FALSE(crab->_box2D->enabled());
  EXPECT_EQ(wk::Input::RaycastWorld(crab->_body->position().xy()), nullptr);  // a walking crab ignores taps
  // A step takes about a second, so 1.05 s ends the first one and frees the cell behind, while the
  // crab goes on without another tap.
  Run(1.05f);
  EXPECT_EQ(Kind(0, 1), TypeCell::NONE);
  EXPECT_EQ(crab->_posCrab.col, 2);
  Run(1.05f);
  EXPECT_EQ(Kind(0, 2), TypeCell::NONE);
  EXPECT_EQ(Kind(0, 3), TypeCell::CRAB);
  EXPECT_EQ(crab->_nextCell, nullptr);
  EXPECT_TRUE(crab->_box2D->enabled());
  // The tap target follows the crab through its offset: from column 1 to column 3 is 2 units.
  EXPECT_EQ(crab->_box2D->offset, wk::Vec2(2, 0));
  EXPECT_EQ(wk::Input::RaycastWorld(Cell(0, 3)->GetPos()), crab->_box2D);
  EXPECT_EQ(crab->_dir, Crab::Direction::RIGHT);
}

TEST_F(CrabWalk, TurnsRoundWhenTheWayAheadIsTaken) {
  Lay({". . C F1"});
  Crab* crab = CrabAt(0, 2);
  crab->OnMouseDown();
  // The turn happens within the tap itself, and the same tap starts the walk: two steps in 2.1 s,
  // from column 2 to 0.
  EXPECT_EQ(crab->_dir, Crab::Direction::LEFT);
  Run(2.1f);
  EXPECT_EQ(crab->_posCrab.col, 0);
  EXPECT_EQ(Kind(0, 0), TypeCell::CRAB);
  EXPECT_EQ(Kind(0, 2), TypeCell::NONE);  // a cat may walk through its start cell now
}

TEST_F(CrabWalk, BlockedBothWaysLogsAndTurnsRoundEachTap) {
  Lay({"F1 C A"});
  Crab* crab = CrabAt(0, 1);
  crab->OnMouseDown();
  EXPECT_EQ(crab->_dir, Crab::Direction::LEFT);
  crab->OnMouseDown();
  EXPECT_EQ(crab->_dir, Crab::Direction::RIGHT);
  // The text is Vietnamese for "cannot move" and must match the game's log exactly; each blocked
  // tap adds one line and flips the direction once.
  EXPECT_EQ(DeviceLog::Count("Không thể di chuyển"), 2);
  EXPECT_TRUE(crab->_box2D->enabled());
}

TEST_F(CrabWalk, VerticalCrabWalksDownItsColumn) {
  Lay({"C", ".", ".", "F2"});
  Crab* crab = CrabAt(0, 0);
  // Set before the tap, because a laid crab walks along its row by default; the fruit in row 3
  // then stops it at row 2.
  crab->_typeMove = Crab::TypeMove::VERTICAL;
  crab->OnMouseDown();
  Run(2.1f);
  EXPECT_EQ(crab->_posCrab.row, 2);
  EXPECT_EQ(Kind(2, 0), TypeCell::CRAB);
  EXPECT_EQ(Kind(3, 0), TypeCell::FRUIT);
  EXPECT_NEAR(crab->_body->position().y, Cell(2, 0)->GetPos().y, 1e-4f);
}

}  // namespace
}  // namespace whiskers::testing
