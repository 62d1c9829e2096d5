// Cats on a real board: sliding, bumping, eating and growing, turning, leaving, shrinking back,
// with the cells they take and free, and two cats at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "cat_fixture.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/skeleton.h"
#include "game/screens/popup.h"
#include "game/screens/popup_controller.h"
#include "game/screens/sound_clips.h"

namespace whiskers::testing {
namespace {

using wk::DeviceLog;

class CatMotion : public CatBoard {};

TEST_F(CatMotion, NewCatHasTwoPointsOnItsStartCell) {
  Lay({"W1^"});
  Worm* w = Cat(0, 0);
  PathGenerator* pg = w->pathGenerator;
  ASSERT_EQ(pg->_road.size(), 1u);
  EXPECT_EQ(pg->_road[0], w);
  EXPECT_EQ(pg->catLength, 2);
  EXPECT_EQ(pg->headIndex, 1);
  ASSERT_EQ(pg->path.size(), 2u);
  EXPECT_EQ(pg->path[0], wk::Vec2(0, 0));
  EXPECT_NEAR(pg->path[1].y, 1.0f / 6, 1e-5f);
  EXPECT_EQ(w->Head->position().xy(), wk::Vec2(0, 0));
  EXPECT_NEAR(std::abs(w->Head->rotation()), 180, 1e-3f);
  EXPECT_EQ(w->line->positionCount(), 2);
  // A short cat is tapped on its head.
  EXPECT_TRUE(w->_box2D->enabled());
  EXPECT_FALSE(w->_collider->enabled());
}

TEST_F(CatMotion, SlidesIntoEmptyCellsFreesThemBehindAndBumps) {
  Lay({"W1> . . A"});
  Worm* w = Cat(0, 0);
  w->pathGenerator->CatStartMove();
  EXPECT_TRUE(w->_isMoving);
  EXPECT_EQ(Kind(0, 1), TypeCell::WORM);  // claimed when entered
  ASSERT_TRUE(Settle(w));
  PathGenerator* pg = w->pathGenerator;
  EXPECT_EQ(pg->_road.size(), 3u);
  EXPECT_EQ(pg->catLength, 2);
  EXPECT_EQ(Kind(0, 0), TypeCell::NONE);  // the tail has crossed their exit edges
  EXPECT_EQ(Kind(0, 1), TypeCell::NONE);
  EXPECT_EQ(Kind(0, 3), TypeCell::ARROW);
  EXPECT_EQ(DeviceLog::Count("Tracking non cellnontile"), 2);
  EXPECT_EQ(DeviceLog::Count("Crash with other cat"), 1);
  EXPECT_TRUE(wk::SamePoint(pg->path.back(), Cell(0, 2)->GetPos()));  // front on the head centre
  EXPECT_EQ(w->CheckWormIsACell(), 1);
  EXPECT_FALSE(w->CanUndo());
  EXPECT_FALSE(board->CanUndo());
}

TEST_F(CatMotion, NormalCatBumpsOnFruitOfAnotherColourAndStays) {
  Lay({"W1> F2 ."});
  Worm* w = Cat(0, 0);
  w->pathGenerator->CatStartMove();
  EXPECT_TRUE(w->_isMoving);  // the bump is under way
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w->pathGenerator->_road.size(), 1u);
  EXPECT_EQ(Kind(0, 1), TypeCell::FRUIT);
  EXPECT_TRUE(FruitAt(0, 1)->IsSpriteShown());
  EXPECT_EQ(DeviceLog::Count("Crash with other cat"), 1);
  EXPECT_EQ(w->HeadAnim->currentAnimation(0), "idle");
}

TEST_F(CatMotion, BumpNudgesTheHeadTowardsTheObstacleAndBack) {
  Lay({"A W1<"});
  Worm* w = Cat(0, 1);
  const float x0 = w->Head->position().x;
  wk::Audio::ClearPlayedLog();
  const std::string hit = SoundClips::ClipName(TypeSound::HIT);
  auto hits = [&] {
    const auto names = wk::Audio::PlayedNames();
    return std::count(names.begin(), names.end(), hit);
  };
  w->WormTrigger(0.2f);
  float minX = x0, xAtHit = x0;
  int frames = 0;
  while (w->_isMoving && frames < 120) {
    const bool before = hits() == 0;
    Frame();
    ++frames;
    minX = std::min(minX, w->Head->position().x);
    if (before && hits() > 0) xAtHit = w->Head->position().x;
  }
  EXPECT_NEAR(minX, x0 - 0.2f, 1e-3f);
  // The hit sounds once, as the head reaches the far point (within a frame's way back).
  EXPECT_EQ(hits(), 1);
  EXPECT_NEAR(xAtHit, x0 - 0.2f, 0.2f / 12 + 1e-3f);
  EXPECT_NEAR(w->Head->position().x, x0, 1e-5f);
  // 0.2 s there and 0.2 s back, at 60 frames a second (a tween starts in the frame after).
  EXPECT_GE(frames, 24);
  EXPECT_LE(frames, 27);
  EXPECT_EQ(w->HeadAnim->currentAnimation(0), "idle");
}

TEST_F(CatMotion, SpecialCatBumpsAlongItsLastMove) {
  // Heading right, it turns down into its fruit and then meets an arrow below.
  Lay({"S1> . A",
       ".   F1 .",
       ".   A  ."});
  Worm* w = Cat(0, 0);
  w->pathGenerator->CatStartMove();
  ASSERT_TRUE(RunUntil([&] { return w->pathGenerator->_road.size() == 3u; }));
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w->pathGenerator->endDirection, Direction::bottom);
  EXPECT_EQ(w->curDir, wk::Vec2(0, 1));
}

TEST_F(CatMotion, EatsOwnFruitAndGrows) {
  Lay({"W3> F3 F3 A"});
  Worm* w = Cat(0, 0);
  PathGenerator* pg = w->pathGenerator;
  pg->CatStartMove();
  EXPECT_EQ(DeviceLog::Count("Tracking non cellfruit"), 1);
  bool sawEat = false;
  bool fruitGoneAtCentre = false;
  ASSERT_TRUE(RunUntil([&] {
    sawEat |= w->HeadAnim->currentAnimation(0) == "eat";
    // The fruit disappears once the head sprite has reached the cell's centre point.
    if (!FruitAt(0, 1)->IsSpriteShown() && !fruitGoneAtCentre) {
      fruitGoneAtCentre = true;
      EXPECT_GE(w->Head->position().x, Cell(0, 1)->GetPos().x - 1e-4f);
    }
    return !w->_isMoving && wk::RunningRoutineCount(pg) == 0;
  }));
  EXPECT_TRUE(sawEat);
  EXPECT_EQ(DeviceLog::Count("Tracking non cellfruit"), 2);
  EXPECT_GE(DeviceLog::Count("Claim Fruit"), 2);
  EXPECT_EQ(pg->_road.size(), 3u);
  EXPECT_FALSE(FruitAt(0, 1)->IsSpriteShown());
  EXPECT_FALSE(FruitAt(0, 2)->IsSpriteShown());
  EXPECT_EQ(FruitAt(0, 2)->id, 0);
  // Grown by a cell's worth of points per fruit: the tail stays on the start cell's centre.
  EXPECT_EQ(pg->path.front(), Cell(0, 0)->GetPos());
  EXPECT_EQ(pg->catLength, pg->headIndex + 1);
  EXPECT_EQ(pg->catLength, static_cast<int>(pg->pathTile.size()));
  EXPECT_EQ(Kind(0, 0), TypeCell::WORM);
  EXPECT_EQ(w->CheckWormIsACell(), 3);
  EXPECT_TRUE(w->CanUndo());
  // A long cat is tapped along its body, through the centres of its cells.
  EXPECT_TRUE(w->_collider->enabled());
  ASSERT_EQ(w->_collider->pointCount(), 3);
  EXPECT_EQ(w->_collider->points()[2], wk::Vec2(2, 0));
}

TEST_F(CatMotion, GrowingFirstSlidesTheTailOntoACentre) {
  // After one slide the tail of a two-point cat stands one point short of the head centre.
  Lay({"W2> . F2 A"});
  Worm* w = Cat(0, 0);
  w->pathGenerator->CatStartMove();
  ASSERT_TRUE(Settle(w));
  EXPECT_GE(DeviceLog::Count("CatTracking non In Center"), 1);
  EXPECT_EQ(w->pathGenerator->path.front(), Cell(0, 1)->GetPos());
  EXPECT_EQ(Kind(0, 0), TypeCell::NONE);
  EXPECT_EQ(Kind(0, 1), TypeCell::WORM);
}

TEST_F(CatMotion, SpecialCatTurnsClockwiseIntoItsFruitAfterItsFirstStep) {
  Lay({".  A   .",
       "F1 .   F1",
       ".  S1^ ."});
  Worm* w = Cat(2, 1);
  PathGenerator* pg = w->pathGenerator;
  pg->CatStartMove();
  ASSERT_TRUE(RunUntil([&] { return pg->_road.size() == 3u; }));
  EXPECT_EQ(pg->_road[2], Cell(1, 2));
  EXPECT_EQ(pg->directionToFindRoad, Direction::right);
  EXPECT_EQ(Kind(1, 0), TypeCell::FRUIT);
  // From there straight ahead is off the board: it leaves.
  ASSERT_TRUE(RunUntil([&] { return board->listWormCurrent.empty(); }));
  EXPECT_EQ(board->countWorm, 0);
  EXPECT_EQ(Kind(2, 1), TypeCell::NONE);
  EXPECT_EQ(Kind(1, 1), TypeCell::NONE);
  EXPECT_EQ(Kind(1, 2), TypeCell::NONE);
}

TEST_F(CatMotion, SpecialCatGoesStraightOnItsFirstStep) {
  Lay({"F1 A   F1",
       ".  S1^ ."});
  Worm* w = Cat(1, 1);
  w->pathGenerator->CatStartMove();
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w->pathGenerator->_road.size(), 1u);
  EXPECT_EQ(DeviceLog::Count("Crash with other cat"), 1);
}

TEST_F(CatMotion, CellsAreFreedAndTheCatFadesAfterTheStepCounts) {
  // A two-point cat at the edge leaves at once; its tail never lies on a road point again, so
  // only the step count frees its cell: after catLength + 10 steps, fade after catLength + 25.
  for (int length : {2, 10}) {
    SCOPED_TRACE(length);
    Lay({"W1<"});
    Worm* w = Cat(0, 0);
    PathGenerator* pg = w->pathGenerator;
    pg->catLength = length;
    pg->CatStartMove();
    EXPECT_FALSE(w->_isMoving);  // leaving at once never sets it
    int freedAt = -1, lastCount = 0;
    ASSERT_TRUE(RunUntil([&] {
      if (freedAt < 0 && Kind(0, 0) == TypeCell::NONE) freedAt = pg->moveCount();
      if (wk::RunningRoutineCount(pg) > 0) lastCount = pg->moveCount();
      return board->countWorm == 0;
    }));
    EXPECT_EQ(freedAt, length + 10);
    EXPECT_EQ(pg->moveCount(), length + 25);
    EXPECT_EQ(lastCount, length + 24);  // the 35th step and the fade come in one go
    EXPECT_TRUE(board->listWormCurrent.empty());
    EXPECT_FALSE(w->_collider->enabled());
    Run(0.3f);
    EXPECT_FALSE(w->Head->activeSelf());
    EXPECT_EQ(w->line->positionCount(), 0);
  }
}

TEST_F(CatMotion, LeavesOnceEvenIfTappedAgainWhileRunningOff) {
  Lay({"W1< W2>"});
  Worm* w = Cat(0, 0);
  w->pathGenerator->CatStartMove();
  Run(0.1f);
  w->pathGenerator->CatStartMove();
  ASSERT_TRUE(RunUntil([&] { return board->listWormCurrent.size() == 1; }));
  Run(2);
  EXPECT_EQ(board->countWorm, 1);
}

TEST_F(CatMotion, TwoCatsMoveAtOnce) {
  Lay({"W1> . . .",
       ".   . . .",
       "W2> . . ."});
  Worm* a = Cat(0, 0);
  Worm* b = Cat(2, 0);
  a->pathGenerator->CatStartMove();
  b->pathGenerator->CatStartMove();
  Run(0.2f);
  EXPECT_TRUE(a->_isMoving);
  EXPECT_TRUE(b->_isMoving);
  EXPECT_EQ(a->pathGenerator->_road.size(), b->pathGenerator->_road.size());
  ASSERT_TRUE(RunUntil([&] { return board->listWormCurrent.empty(); }));
  EXPECT_EQ(board->countWorm, 0);
  EXPECT_EQ(game->curState, StateGame::WIN);  // at the last cat's fade, not after it
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Kind(0, c), TypeCell::NONE);
    EXPECT_EQ(Kind(2, c), TypeCell::NONE);
  }
}

TEST_F(CatMotion, CellsTheTailLeftAndAnotherCatTookStayTheOtherCats) {
  // The red cat crosses the green cat's column and leaves (straight) or is shrunk back after
  // eating and bumping (with shrink); the green cat walks into a cell the red tail has freed
  // and stops there.
  for (bool shrink : {false, true}) {
    SCOPED_TRACE(shrink ? "shrunk back" : "leaving");
    if (shrink) Lay({".   .  W2v .  .  .",
                     "W1> F1 .   .  .  A",
                     ".   .  A   .  .  ."});
    else Lay({".   .  W2v .  .",
              "W1> .  .   .  .",
              ".   .  A   .  ."});
    Worm* red = Cat(1, 0);
    Worm* green = Cat(0, 2);
    red->pathGenerator->CatStartMove();
    ASSERT_TRUE(RunUntil([&] { return red->pathGenerator->_road.size() >= 4u && Kind(1, 2) == TypeCell::NONE; }));
    green->pathGenerator->CatStartMove();
    ASSERT_TRUE(Settle(green));
    ASSERT_EQ(green->pathGenerator->_road.size(), 2u);
    if (shrink) {
      ASSERT_TRUE(Settle(red));
      EXPECT_EQ(red->CheckWormIsACell(), 2);  // green's cell is not counted as red's
      red->Undo();
      ASSERT_TRUE(RunUntil([&] { return red->pathGenerator->_road.size() == 1u; }));
      EXPECT_EQ(red->pathGenerator->_road[0], Cell(1, 3));  // under its tail
      EXPECT_EQ(Kind(1, 3), TypeCell::WORM);
      EXPECT_EQ(Kind(1, 4), TypeCell::NONE);
    } else {
      ASSERT_TRUE(RunUntil([&] { return board->listWormCurrent.size() == 1u; }));
      EXPECT_EQ(Kind(1, 3), TypeCell::NONE);
    }
    EXPECT_EQ(Kind(1, 2), TypeCell::WORM);
  }
}

TEST_F(CatMotion, CatStopsAtAnotherCatsBody) {
  Lay({"W1> . W2v",
       ".   . .  "});
  Worm* a = Cat(0, 0);
  a->pathGenerator->CatStartMove();
  ASSERT_TRUE(Settle(a));
  EXPECT_EQ(a->pathGenerator->_road.size(), 2u);
}

TEST_F(CatMotion, WoolPausesPlayOpensTheBoxAndTheCatGoesOn) {
  Lay({"W1> O ."});
  Worm* w = Cat(0, 0);
  PopupController::instance()->ClearRequests();
  w->pathGenerator->CatStartMove();
  EXPECT_EQ(game->curState, StateGame::PAUSE);
  EXPECT_EQ(PopupController::instance()->CountRequests("ShowPopupWool"), 1);
  ASSERT_TRUE(RunUntil([&] { return w->pathGenerator->_road.size() == 3u; }));
}

TEST_F(CatMotion, BoneCostsTenSeconds) {
  Lay({"W1> B A"});
  Worm* w = Cat(0, 0);
  w->pathGenerator->CatStartMove();
  EXPECT_FLOAT_EQ(game->_timePlay, 50);
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w->pathGenerator->_road.size(), 2u);
  EXPECT_FALSE(FruitAt(0, 1)->IsSpriteShown());  // the bone was eaten under the head
}

TEST_F(CatMotion, BoneWithFiveSecondsLeftLosesAtOnceAndTheCatStillEntersIt) {
  Lay({"W1> B A"});
  game->_timePlay = 5;
  Worm* w = Cat(0, 0);
  w->pathGenerator->CatStartMove();
  EXPECT_EQ(game->curState, StateGame::LOSE);
  EXPECT_EQ(w->pathGenerator->_road.size(), 2u);
  EXPECT_EQ(Kind(0, 1), TypeCell::WORM);
}

TEST_F(CatMotion, HeadAnimationIsNotRestartedByTheSameName) {
  Lay({"W1>"});
  Worm* w = Cat(0, 0);
  w->PlayAnimHead("run", true);
  const wk::TrackEntryPtr first = w->HeadAnim->GetCurrent(0);
  Run(0.2f);
  w->PlayAnimHead("run", true);
  EXPECT_EQ(w->HeadAnim->GetCurrent(0), first);
  EXPECT_GT(first->trackTime, 0.1f);
  w->PlayAnimTail("run");
  const wk::TrackEntryPtr tail = w->TailAnim->GetCurrent(0);
  w->PlayAnimTail("run");  // the tail always starts again
  EXPECT_NE(w->TailAnim->GetCurrent(0), tail);
}

TEST_F(CatMotion, ShrinkBackAfterGrowingAroundACorner) {
  // Right into its fruit, blocked, clockwise down into the next fruit, then stuck.
  Lay({"S4> F4 A",
       ".   F4 .",
       ".   A  ."});
  Worm* w = Cat(0, 0);
  PathGenerator* pg = w->pathGenerator;
  pg->CatStartMove();
  ASSERT_TRUE(RunUntil([&] { return pg->_road.size() == 3u; }));
  ASSERT_TRUE(Settle(w));
  ASSERT_TRUE(w->CanUndo());
  ASSERT_TRUE(board->CanUndo());
  w->Undo();
  ASSERT_TRUE(RunUntil([&] { return pg->_road.size() == 1u; }));
  // It stands on the cell under its tail (its start cell), facing the way it left it.
  EXPECT_EQ(pg->_road[0], Cell(0, 0));
  EXPECT_EQ(pg->catLength, pg->catStartLength);
  EXPECT_EQ(pg->endDirection, Direction::right);
  EXPECT_EQ(pg->directionToFindRoad, Direction::right);
  EXPECT_EQ(w->dir, 1);
  EXPECT_EQ(Kind(0, 1), TypeCell::NONE);
  EXPECT_EQ(Kind(1, 1), TypeCell::NONE);
  EXPECT_FALSE(FruitAt(1, 1)->IsSpriteShown());  // what it ate stays eaten
  EXPECT_TRUE(w->_box2D->enabled());
  // And it can go again.
  pg->CatStartMove();
  EXPECT_EQ(pg->_road.size(), 2u);
}

TEST_F(CatMotion, OneCellCatIsNotShrunk) {
  Lay({"W1>"});
  Worm* w = Cat(0, 0);
  w->Undo();
  EXPECT_EQ(wk::RunningRoutineCount(w->pathGenerator), 0);
}

TEST_F(CatMotion, BoardCannotUndoWhileACatMoves) {
  Lay({"W1> F1 A . .",
       "W2> .  . . ."});
  Worm* grown = Cat(0, 0);
  grown->pathGenerator->CatStartMove();
  ASSERT_TRUE(Settle(grown));
  ASSERT_TRUE(grown->CanUndo());
  EXPECT_TRUE(board->CanUndo());
  Cat(1, 0)->pathGenerator->CatStartMove();
  Frame();
  EXPECT_TRUE(board->HasAWormMoving());
  EXPECT_FALSE(board->CanUndo());
}

}  // namespace
}  // namespace whiskers::testing
