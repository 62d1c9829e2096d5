// The booster bar: turns and their stored counts, the four effects, the no-turns branch, the
// unlock schedule with its claim presentation, and the hand-over to the tutorial pointer.
#include <gtest/gtest.h>

#include <set>

#include "game/board/crab.h"
#include "game/screens/popup.h"
#include "play_fixture.h"

namespace whiskers::testing {
namespace {

constexpr int kPlainLevel = 3;

class BoosterTest : public PlayFixture {
 protected:
  /// Unlocks `type` with `turns` stored, then starts a plain level so the bar reloads.
  void Give(TypeBooster type, int turns) {
    PreData::SetBoosterUnlock(type);
    PreData::NumBooster(type, turns);
  }
  Booster* Of(TypeBooster type) const {
    for (Booster* b : boosters->arrBoosters)
      if (b->type == type) return b;
    return nullptr;
  }
  std::string PathOf(TypeBooster type) const {
    for (int k = 0; k < 4; ++k)
      if (Slot(k)->type == type) return "BoosterManager/arrBoosters/" + std::to_string(k);
    return "";
  }
  /// Taps the lower cat (row 1): it eats its fruit, grows to two cells and bumps on the arrow.
  void GrowLowerCat() {
    Worm* cat = Cat(1, 0);
    cat->OnMouseDown();
    ASSERT_TRUE(RunUntil([&] { return Still(cat) && cat->CanUndo(); }, 5)) << "the lower cat did not grow";
  }
};

TEST_F(BoosterTest, BarSlotsAreAddTimeShrinkMagicFreeze) {
  const TypeBooster order[] = {TypeBooster::ADDTIME, TypeBooster::SHRINK, TypeBooster::MAGIC,
                               TypeBooster::FREEZE};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Slot(k)->type, order[k]);
    EXPECT_EQ(boosters->GetBoosterIndex(k), Slot(k));
  }
  EXPECT_EQ(boosters->GetBoosterIndex(4), nullptr);
}

TEST_F(BoosterTest, LockedBoostersShowTheLockAndIgnorePresses) {
  Give(TypeBooster::FREEZE, 3);
  StartLevel(kPlainLevel);
  for (Booster* b : boosters->arrBoosters) {
    bool unlocked = b->type == TypeBooster::FREEZE;
    EXPECT_EQ(b->btn->interactable, unlocked) << ToString(b->type);
    EXPECT_EQ(b->iconLock->activeSelf(), !unlocked) << ToString(b->type);
  }
  EXPECT_EQ(Of(TypeBooster::FREEZE)->turnText->text, "3");
  EXPECT_TRUE(Of(TypeBooster::FREEZE)->countTurn->activeSelf());
  EXPECT_FALSE(wk::UiPaths::Press(PathOf(TypeBooster::MAGIC)));
}

TEST_F(BoosterTest, AddTimeSpendsATurnStoresItAndAddsThirtySecondsAfterTheBonus) {
  Give(TypeBooster::ADDTIME, 3);
  StartLevel(kPlainLevel);
  Run(20.5f);
  ASSERT_EQ(Clock(), "00:40");
  Press(PathOf(TypeBooster::ADDTIME));
  EXPECT_EQ(wk::KeyValueStore::Get().GetInt("NumAddTime", -1), 2);
  EXPECT_EQ(Of(TypeBooster::ADDTIME)->turnText->text, "2");
  EXPECT_TRUE(ui->_textBonusTime->node()->activeSelf());
  EXPECT_EQ(ui->_textBonusTime->text, "+30s");
  // The second begun at 00:40 ends during the bonus; then the clock rests until it has flown in.
  Run(2.2f);
  EXPECT_EQ(Clock(), "01:09");
  EXPECT_FALSE(game->isPauseTime);
  EXPECT_FALSE(ui->_textBonusTime->node()->activeSelf());
}

struct TurnCase {
  int start;
  int add;
  int expected;
};

class AddTurnTest : public BoosterTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(AddTurnTest, LimitIsCheckedBeforeAdding) {
  const TurnCase& c = GetParam();
  Give(TypeBooster::MAGIC, c.start);
  StartLevel(kPlainLevel);
  Booster* b = Of(TypeBooster::MAGIC);
  b->AddTurn(c.add);
  EXPECT_EQ(PreData::NumMagic(), c.expected);
  EXPECT_EQ(b->numberOfTurn, c.expected);
  EXPECT_EQ(b->turnText->text, std::to_string(c.expected));
  EXPECT_EQ(b->countTurn->activeSelf(), c.expected > 0);
  EXPECT_EQ(b->add->activeSelf(), c.expected == 0);
}

INSTANTIATE_TEST_SUITE_P(Turns, AddTurnTest,
                         ::testing::Values(TurnCase{0, 2, 2}, TurnCase{4, 2, 6}, TurnCase{5, 2, 5},
                                           TurnCase{7, 1, 7}, TurnCase{0, 0, 0}));

TEST_F(BoosterTest, LastTurnSpentShowsTheAddSign) {
  Give(TypeBooster::MAGIC, 1);
  StartLevel(kPlainLevel);
  Press(PathOf(TypeBooster::MAGIC));
  Booster* b = Of(TypeBooster::MAGIC);
  EXPECT_EQ(PreData::NumMagic(), 0);
  EXPECT_FALSE(b->countTurn->activeSelf());
  EXPECT_TRUE(b->add->activeSelf());
}

TEST_F(BoosterTest, NoTurnsPausesAndOpensTheOfferInsteadOfTheEffect) {
  Give(TypeBooster::MAGIC, 0);
  StartLevel(kPlainLevel);
  const int colourBefore = board->prevRandom;
  Press(PathOf(TypeBooster::MAGIC));
  EXPECT_EQ(game->curState, StateGame::PAUSE);
  EXPECT_EQ(popups()->CountRequests("ShowPopupBooster(MAGIC)"), 1);
  EXPECT_EQ(Booster::CurBooster.get(), Of(TypeBooster::MAGIC));
  EXPECT_EQ(board->prevRandom, colourBefore);
  EXPECT_EQ(PreData::NumMagic(), 0);
  // The clock stands while the offer is open (after the second already begun).
  Run(1.2f);
  std::string held = Clock();
  Run(3);
  EXPECT_EQ(Clock(), held);
}

TEST_F(BoosterTest, ShrinkPullsBackOnlyTheGrownCatAndSpendsOneTurn) {
  Give(TypeBooster::SHRINK, 2);
  StartLevel(kPlainLevel);
  GrowLowerCat();
  Worm* grown = Cat(1, 0);
  Worm* fresh = Cat(0, 0);
  ASSERT_EQ(grown->CheckWormIsACell(), 2);
  ASSERT_EQ(fresh->CheckWormIsACell(), 1);
  Press(PathOf(TypeBooster::SHRINK));
  EXPECT_EQ(PreData::NumShrink(), 1);
  ASSERT_TRUE(RunUntil([&] { return Still(grown) && grown->CheckWormIsACell() == 1; }, 5));
  EXPECT_EQ(fresh->CheckWormIsACell(), 1);
  EXPECT_EQ(board->GetCell(1, 1)->type, TypeCell::NONE);
}

TEST_F(BoosterTest, ShrinkDoesNothingAndCostsNothingWhenNotAllowed) {
  Give(TypeBooster::SHRINK, 2);
  StartLevel(kPlainLevel);
  // No cat covers more than one cell.
  Press(PathOf(TypeBooster::SHRINK));
  EXPECT_EQ(PreData::NumShrink(), 2);
  // A grown cat, but another one is sliding.
  GrowLowerCat();
  Worm* runner = Cat(0, 0);
  runner->OnMouseDown();
  Frame();
  ASSERT_TRUE(runner->_isMoving);
  Press(PathOf(TypeBooster::SHRINK));
  EXPECT_EQ(PreData::NumShrink(), 2);
  EXPECT_EQ(Cat(1, 0)->CheckWormIsACell(), 2);
}

TEST_F(BoosterTest, MagicGivesEverythingOneColourNeverTheSameTwiceInARow) {
  Give(TypeBooster::MAGIC, 5);
  StartLevel(kPlainLevel);
  std::set<int> seen;
  int previous = board->prevRandom;
  for (int i = 0; i < 5; ++i) {
    Press(PathOf(TypeBooster::MAGIC));
    const int colour = board->prevRandom;
    ASSERT_GE(colour, 1);
    ASSERT_LE(colour, 9);
    EXPECT_NE(colour, previous) << "magic " << i;
    previous = colour;
    seen.insert(colour);
    for (Worm* w : board->listWormCurrent) {
      EXPECT_EQ(w->id, colour);
      for (BaseCell* c : w->pathGenerator->_road) EXPECT_EQ(c->id, colour);
    }
    for (Fruit* f : board->listFruit)
      if (f->type != TypeCell::NONE && f->type != TypeCell::WORM) {
        EXPECT_EQ(f->GetID(), colour);
      }
  }
  EXPECT_EQ(PreData::NumMagic(), 0);
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(BoosterTest, MagicLeavesACrabOnAnEatenFruitsCellAlone) {
  // Column 1, bottom up: a cat of colour 2, a cat of colour 1, its fruit beside a crab and an
  // arrow, then the open top.
  Data d;
  for (int i = 0; i < 5; ++i) {
    LevelData l;
    l.id = i + 1;
    l.time = 60;
    l.RowSize = 4;
    l.ColSize = 4;
    l.arrayData = {{"NONE", 0}, {"NONE", 0}, {"NONE", 0},  {"NONE", 0},
                   {"CRAB", 0}, {"F1", 0},   {"ARROW", 0}, {"NONE", 0},
                   {"NONE", 0}, {"W1", 0},   {"NONE", 0},  {"NONE", 0},
                   {"NONE", 0}, {"W2", 0},   {"NONE", 0},  {"NONE", 0}};
    d.data.push_back(l);
  }
  ASSERT_TRUE(board->LoadDataFromJson(DataToJson(d), "crab level"));
  Give(TypeBooster::MAGIC, 1);
  StartLevel(kPlainLevel);
  // The first cat eats the fruit and leaves the board; the crab walks onto the fruit's cell.
  Worm* first = Cat(2, 1);
  first->OnMouseDown();
  ASSERT_TRUE(RunUntil([&] { return board->countWorm == 1; }, 5));
  ASSERT_EQ(board->GetCell(1, 1)->type, TypeCell::NONE);
  dynamic_cast<Crab*>(board->GetCell(1, 0))->OnMouseDown();
  Run(1.2f);
  ASSERT_EQ(board->GetCell(1, 1)->type, TypeCell::CRAB);
  Press(PathOf(TypeBooster::MAGIC));
  EXPECT_EQ(board->GetCell(1, 1)->type, TypeCell::CRAB) << "no fruit under the crab";
  EXPECT_FALSE(dynamic_cast<Fruit*>(board->GetCell(1, 1))->IsSpriteShown());
  // The other cat, now of the magic colour, bumps into the crab instead of walking through it.
  Worm* second = Cat(3, 1);
  ASSERT_EQ(second->id, board->prevRandom);
  second->OnMouseDown();
  ASSERT_TRUE(RunUntil([&] { return Still(second); }, 5));
  EXPECT_EQ(board->countWorm, 1);
  EXPECT_EQ(board->GetCell(1, 1)->type, TypeCell::CRAB);
  ASSERT_FALSE(second->pathGenerator->_road.empty());
  EXPECT_EQ(second->pathGenerator->_road.back(), board->GetCell(2, 1)) << "stopped below the crab";
}

TEST_F(BoosterTest, SpaceShrinksEveryCatOnlyWithTheDebugKeys) {
  wk::Input::Install();
  StartLevel(kPlainLevel);
  GrowLowerCat();
  Worm* grown = Cat(1, 0);
  wk::Input::InjectKey(wk::Key::Space);
  Run(1);
  EXPECT_EQ(grown->CheckWormIsACell(), 2) << "a player's Space does nothing";
  PathGenerator::debugKeys = true;
  wk::Input::InjectKey(wk::Key::Space);
  const bool shrunk = RunUntil([&] { return Still(grown) && grown->CheckWormIsACell() == 1; }, 5);
  PathGenerator::debugKeys = false;
  EXPECT_TRUE(shrunk);
}

TEST_F(BoosterTest, MagicNeverRepeatsOverManyDraws) {
  int previous = board->prevRandom;
  for (int i = 0; i < 300; ++i) {
    board->Magic();
    ASSERT_NE(board->prevRandom, previous);
    previous = board->prevRandom;
  }
}

TEST_F(BoosterTest, FreezeCountsTheBegunSecondThenHoldsTheClockForTwentySeconds) {
  Give(TypeBooster::FREEZE, 1);
  StartLevel(kPlainLevel);
  Run(45.5f);
  ASSERT_EQ(Clock(), "00:15");
  Press(PathOf(TypeBooster::FREEZE));
  EXPECT_TRUE(game->isPauseTime);
  EXPECT_EQ(PreData::NumFreeze(), 0);
  EXPECT_TRUE(ui->freeze_effect->node()->activeSelf());
  Run(1.2f);
  EXPECT_EQ(Clock(), "00:14");
  EXPECT_NEAR(ui->freeze_effect->color.a, 1, 1e-3);
  EXPECT_TRUE(Near(ui->_textTime->color, ui->colorFreeze));
  Run(18.6f);  // 19.8 s into the freeze
  EXPECT_EQ(Clock(), "00:14");
  Run(0.3f);
  EXPECT_FALSE(game->isPauseTime);
  Run(1.2f);
  EXPECT_EQ(Clock(), "00:13");
  EXPECT_FALSE(ui->freeze_effect->node()->activeSelf());
  EXPECT_TRUE(Near(ui->_textTime->color, ui->normal));
}

// What else holds or lets go of the clock meanwhile: an add-time's bonus, a second freeze, the
// pause popup, the connectivity popup. The freeze holds for twenty seconds of play, its frost
// up exactly as long, and lets go once.
struct FreezeCase {
  const char* name;
  float at;             // seconds into the freeze
  float heldFor;        // seconds of play the clock stays held from the first freeze
  const char* clockAfter;  // once the hold has ended and one more second is counted
};

class FreezeTest : public BoosterTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeTest, HoldsForItsSecondsOfPlayWhateverElseHoldsOrLetsGo) {
  const FreezeCase& c = GetParam();
  const std::string name = c.name;
  Give(TypeBooster::FREEZE, 2);
  Give(TypeBooster::ADDTIME, 1);
  StartLevel(kPlainLevel);
  Run(45.5f);
  ASSERT_EQ(Clock(), "00:15");
  Press(PathOf(TypeBooster::FREEZE));
  Run(1.2f);
  ASSERT_EQ(Clock(), "00:14") << "the second begun before the freeze";
  Run(c.at - 1.2f);
  float pausedFor = 0;
  if (name == "add time") {
    Press(PathOf(TypeBooster::ADDTIME));
  } else if (name == "second freeze") {
    Press(PathOf(TypeBooster::FREEZE));
  } else if (name == "pause") {
    Press("UIGame/_btnSetting");
    pausedFor = 30;
  } else if (name == "offline") {
    wk::Platform::SetReachable(false);
    Press("UIGame/_btnSetting");
    pausedFor = 30;
  }
  // Through the interruption (nothing of the freeze's time passes) and up to just before the
  // hold is due to end.
  Run(pausedFor);
  if (name == "pause") game->ChangeState(StateGame::PLAYING);
  if (name == "offline") {
    wk::Platform::SetReachable(true);
    popups()->PUInternet()->OnClickRetry();
    ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::PAUSE; }, 3));
    pausedFor += 2.5f;  // the retry's checks, with the connectivity popup still up
    game->ChangeState(StateGame::PLAYING);
  }
  const float rest = c.heldFor - c.at - 0.3f;
  for (int i = 0; i < static_cast<int>(rest / kDt); ++i) {
    ASSERT_TRUE(game->ClockHeldBy(ClockHold::Freeze)) << i * kDt << " s after the interruption";
    ASSERT_TRUE(ui->freeze_effect->node()->activeSelf());
    ASSERT_GT(ui->freeze_effect->color.a, 0.99f) << "the frost stays full while it holds";
    Frame();
  }
  Run(0.8f);  // the offline case lets go 0.3 s later: the popup slides away first
  EXPECT_FALSE(game->isPauseTime);
  EXPECT_FALSE(game->ClockHeldBy(ClockHold::Freeze));
  Run(1);
  EXPECT_EQ(Clock(), c.clockAfter);
  EXPECT_FALSE(ui->freeze_effect->node()->activeSelf()) << "faded out with the hold";
}

INSTANTIATE_TEST_SUITE_P(
    Interruptions, FreezeTest,
    ::testing::Values(FreezeCase{"add time", 3, 20, "00:43"},
                      // Its twenty seconds start afresh; the frost never fades in between.
                      FreezeCase{"second freeze", 10, 30, "00:13"},
                      FreezeCase{"pause", 5, 20, "00:13"}, FreezeCase{"offline", 5, 20, "00:13"}),
    [](const ::testing::TestParamInfo<FreezeCase>& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(BoosterTest, ALevelStartEndsARunningFreeze) {
  // With its hold still on, and with the hold already ended by an add-time's bonus.
  for (bool addTimeToo : {false, true}) {
    SCOPED_TRACE(addTimeToo);
    Give(TypeBooster::FREEZE, 1);
    StartLevel(kPlainLevel);
    Run(0.5f);
    Press(PathOf(TypeBooster::FREEZE));
    if (addTimeToo) game->AddTimePlay(30);
    Run(2.5f);
    ASSERT_TRUE(game->isPauseTime);
    ASSERT_TRUE(ui->freeze_effect->node()->activeSelf());
    StartLevel(kPlainLevel);
    EXPECT_FALSE(game->isPauseTime);
    EXPECT_FALSE(ui->freeze_effect->node()->activeSelf());
    Run(25);
    EXPECT_TRUE(Near(ui->_textTime->color, ui->normal));
    EXPECT_FALSE(ui->freeze_effect->node()->activeSelf());
  }
}

TEST_F(BoosterTest, ClaimAtLevelThreeUnlocksAddTimeWithTwoTurnsThenPointsAtIt) {
  StartLevel(2);
  EXPECT_TRUE(boosters->isClaiming());
  EXPECT_EQ(game->curState, StateGame::PAUSE);
  EXPECT_TRUE(boosters->mask->node()->activeSelf());
  EXPECT_FALSE(boosters->btnClaim->node()->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return boosters->btnClaim->node()->activeSelf(); }, 3));
  EXPECT_NEAR(boosters->mask->color.a, 0.7f, 1e-3);
  // The clock does not run during the presentation.
  EXPECT_EQ(Clock(), "01:00");
  Press("BoosterManager/btnClaim");
  EXPECT_EQ(PreData::GetBoosterUnlock(TypeBooster::ADDTIME), 1);
  ASSERT_TRUE(RunUntil([&] { return !boosters->isClaiming(); }, 2));
  EXPECT_FALSE(boosters->mask->node()->activeSelf());
  EXPECT_EQ(game->curState, StateGame::PLAYING);
  EXPECT_EQ(PreData::NumAddTime(), 2);
  EXPECT_EQ(Slot(0)->turnText->text, "2");
  EXPECT_FALSE(Slot(0)->iconLock->activeSelf());
  EXPECT_EQ(Slot(0)->node()->GetSiblingIndex(), 0);
  // The pointer closes in on the new booster, which is held until the ring is in place.
  EXPECT_TRUE(game->isTutorial);
  EXPECT_EQ(game->tutorial->boosterSelected.get(), Slot(0));
  EXPECT_FALSE(Slot(0)->btn->interactable);
  ASSERT_TRUE(RunUntil([&] { return game->tutorial->isPointing(); }, 2));
  EXPECT_TRUE(Slot(0)->btn->interactable);
  // Other boosters and cats wait; the pointed booster works and ends the pointer.
  Cat(0, 0)->OnMouseDown();
  Frame();
  EXPECT_FALSE(Cat(0, 0)->_isMoving);
  Press("BoosterManager/arrBoosters/0");
  EXPECT_FALSE(game->isTutorial);
  EXPECT_EQ(PreData::NumAddTime(), 1);
  EXPECT_TRUE(game->isPauseTime) << "the bonus animation holds the clock";

  // Replaying the level shows no presentation.
  StartLevel(2);
  EXPECT_FALSE(boosters->isClaiming());
  EXPECT_EQ(game->curState, StateGame::PLAYING);
}

TEST_F(BoosterTest, ClaimKeepsTurnsGivenBeforeTheUnlock) {
  PreData::NumAddTime(1);  // from a daily reward, say, while still locked
  StartLevel(2);
  ASSERT_TRUE(RunUntil([&] { return boosters->btnClaim->node()->activeSelf(); }, 3));
  Press("BoosterManager/btnClaim");
  ASSERT_TRUE(RunUntil([&] { return !boosters->isClaiming(); }, 2));
  EXPECT_EQ(PreData::NumAddTime(), 3);
}

TEST_F(BoosterTest, ClaimAtLevelSixPointsAtTheFirstCatThenAtShrink) {
  StartLevel(5);
  ASSERT_TRUE(RunUntil([&] { return boosters->btnClaim->node()->activeSelf(); }, 3));
  Press("BoosterManager/btnClaim");
  ASSERT_TRUE(RunUntil([&] { return !boosters->isClaiming(); }, 2));
  EXPECT_EQ(PreData::NumShrink(), 2);
  Worm* first = board->listWormInit.front();
  ASSERT_TRUE(game->isTutorial);
  EXPECT_EQ(game->tutorial->cellSelected.get(), first);
  EXPECT_TRUE(game->tutorial->mask->activeSelf());
  // The clock is held under the pointer.
  Run(3);
  EXPECT_EQ(Clock(), "01:00");
  // Another cat is ignored; the pointed one moves and hands over to the shrink booster.
  Worm* other = board->listWormInit.back();
  other->OnMouseDown();
  Frame();
  EXPECT_FALSE(other->_isMoving);
  first->OnMouseDown();
  Frame();
  EXPECT_TRUE(first->_isMoving);
  ASSERT_TRUE(RunUntil([&] { return game->isTutorial && game->tutorial->boosterSelected.get() == Slot(1); }, 2));
  EXPECT_EQ(game->tutorial->cellSelected.get(), nullptr);
  EXPECT_FALSE(game->tutorial->mask->activeSelf());
  // A tap on the cat the first pointer showed no longer answers the booster pointer.
  first->OnMouseDown();
  EXPECT_TRUE(game->isTutorial);
}

}  // namespace
}  // namespace whiskers::testing
