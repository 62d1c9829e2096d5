// Taps on cats: the gates (play state, hard-level warning, tutorial, moving) and the tap targets.
#include <gtest/gtest.h>

#include "cat_fixture.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/log.h"
#include "game/play/tutorial.h"
#include "game/progress/pre_data.h"

namespace whiskers::testing {
namespace {

using wk::DeviceLog;

// Calls a cat's OnMouseDown directly to test the gates and repeated taps, and asks RaycastWorld
// which collider a pointer would meet to test the tap targets. A direct call goes round the
// collider, so a refused tap there is the handler's own doing. Movement needs frames, so the tests
// that look at where a cat ends up run them after the tap.
class CatTap : public CatBoard {};

TEST_F(CatTap, IgnoredOutsidePlayAndDuringTheHardLevelWarning) {
  Lay({"W1> . ."});
  Worm* w = Cat(0, 0);
  struct Gate { const char* name; StateGame state; bool hard; bool moves; };
  const Gate gates[] = {
      {"paused", StateGame::PAUSE, false, false},
      {"won", StateGame::WIN, false, false},
      {"lost", StateGame::LOSE, false, false},
      {"hard-level warning", StateGame::PLAYING, true, false},
      {"playing", StateGame::PLAYING, false, true},
  };
  // Playing has to come last: its tap sets the cat moving and turns _box2D off, and a blocked gate
  // tried after it would find both changed.
  for (const Gate& g : gates) {
    game->curState = g.state;
    game->_isHardLevel = g.hard;
    w->OnMouseDown();
    EXPECT_EQ(w->_isMoving, g.moves) << g.name;
    EXPECT_EQ(w->_box2D->enabled(), !g.moves) << g.name;
  }
}

TEST_F(CatTap, SecondQuickTapStartsNoSecondMove) {
  Lay({"W1> . . ."});
  Worm* w = Cat(0, 0);
  w->OnMouseDown();
  Frame();
  w->OnMouseDown();
  // Logged once per empty cell entered: 1 after the first step, 3 once all three cells ahead are
  // crossed.
  EXPECT_EQ(DeviceLog::Count("Tracking non cellnontile"), 1);
  EXPECT_EQ(w->pathGenerator->_road.size(), 2u);
  ASSERT_TRUE(RunUntil([&] { return board->listWormCurrent.empty(); }));
  EXPECT_EQ(DeviceLog::Count("Tracking non cellnontile"), 3);
}

TEST_F(CatTap, TutorialLetsOnlyItsCatMoveAndEndsOnItsTap) {
  Lay({"W1> . .",
       "W2> . ."});
  Tutorial* tut = wk::World::Get().CreateNode("Tutorial")->AddComponent<Tutorial>();
  game->tutorial = tut;
  game->isTutorial = true;
  tut->cellSelected = Cat(1, 0);
  Cat(0, 0)->OnMouseDown();
  EXPECT_FALSE(Cat(0, 0)->_isMoving);
  EXPECT_TRUE(game->isTutorial);
  Cat(1, 0)->OnMouseDown();
  EXPECT_FALSE(game->isTutorial);
  EXPECT_TRUE(Cat(1, 0)->_isMoving);
  // With the pointer gone every cat answers again.
  Cat(0, 0)->OnMouseDown();
  EXPECT_TRUE(Cat(0, 0)->_isMoving);
}

TEST_F(CatTap, ShortCatIsHitOnItsHeadLongCatAlongItsBody) {
  Lay({"W1> F1 F1 A"});
  Worm* w = Cat(0, 0);
  EXPECT_EQ(wk::Input::RaycastWorld(Cell(0, 0)->GetPos()), w->_box2D);
  EXPECT_EQ(wk::Input::RaycastWorld(Cell(0, 1)->GetPos()), nullptr);
  w->OnMouseDown();
  EXPECT_EQ(wk::Input::RaycastWorld(Cell(0, 0)->GetPos()), nullptr);  // off while it moves
  ASSERT_TRUE(Settle(w));
  // Two fruits eaten make the cat cover columns 0 to 2, and the arrow in column 3 stops it there;
  // _collider now answers instead of _box2D.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(wk::Input::RaycastWorld(Cell(0, c)->GetPos()), w->_collider) << c;
  EXPECT_EQ(wk::Input::RaycastWorld(Cell(0, 3)->GetPos()), nullptr);
}

TEST_F(CatTap, BumpedCatCanBeTappedAgainOnceItsWayIsFree) {
  Lay({"W1> C ."});
  Worm* w = Cat(0, 0);
  w->OnMouseDown();
  ASSERT_TRUE(Settle(w));
  // The road holds just the start cell, as the crab refused the first step.
  EXPECT_EQ(w->pathGenerator->_road.size(), 1u);
  EXPECT_TRUE(w->_box2D->enabled());
  CrabAt(0, 1)->OnMouseDown();  // the crab walks right, out of the way
  Run(1.2f);
  w->OnMouseDown();
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w->pathGenerator->_road.size(), 2u);
}

}  // namespace
}  // namespace whiskers::testing
