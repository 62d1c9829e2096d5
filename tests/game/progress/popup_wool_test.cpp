// The wool box: the weighted draw, and the box as a player meets it in a level: the ad opens the
// ball, the gift pops up, is granted (coins, lives, booster turns flying to their button) and
// play goes on; declining, an ad closed early, an empty gift list, reopening and the back key.
#include <gtest/gtest.h>

#include <vector>

#include "engine/random.h"
#include "game/progress/popup_pause.h"
#include "game/progress/popup_win.h"
#include "game/progress/sparkle_burst.h"
#include "reward_fixture.h"

namespace whiskers::testing {
namespace {

TEST(WoolDraw, DefaultWeightsDrawEachGiftAsOftenAsItsWeight) {
  // The weights add up to 1, so each one is directly the share of draws expected. The fixed seed
  // makes the counts the same on every run.
  const std::vector<float> weights{0.55f, 0.25f, 0.12f, 0.02f, 0.02f, 0.02f, 0.02f};
  wk::Random::Seed(11);
  std::vector<int> hits(weights.size(), 0);
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    const int k = PopupWool::GetRandomItemIndex(weights);
    // Checked before the cast: -1 turned into size_t would index far outside the vector.
    ASSERT_GE(k, 0);
    ++hits[static_cast<size_t>(k)];
  }
  // With 200000 draws the share of the 0.55 gift has a standard deviation of about 0.0011, so
  // 0.005 is more than four of them. The rarer gifts vary less still.
  for (size_t k = 0; k < weights.size(); ++k)
    EXPECT_NEAR(static_cast<double>(hits[k]) / n, weights[k], 0.005) << "gift " << k;
}

TEST(WoolDraw, TheEndsOfTheDrawAndAnEmptyList) {
  struct Case {
    std::vector<float> weights;
    float r;
    int index;
  };
  // Here r is passed in, so no randomness is left. An r of 0.56 lies beyond the first weight of
  // 0.55 and below 0.55 + 0.25 = 0.80, which gives index 1. The sum of seven floats may round to
  // just under 1, yet r = 1 must still give index 6. Only the empty list gives -1.
  const Case cases[] = {
      {{0, 0.5f, 0.5f}, 0, 0},                  // r = 0 takes the first entry, weight 0 or not
      {{0.3f, 0.7f, 0, 0}, 1, 1},               // r = 1 takes the last entry above 0
      {{0.55f, 0.25f, 0.12f, 0.02f, 0.02f, 0.02f, 0.02f}, 1, 6},
      {{0.55f, 0.25f, 0.12f, 0.02f, 0.02f, 0.02f, 0.02f}, 0.56f, 1},
      {{}, 0.5f, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PopupWool::GetRandomItemIndex(c.weights, c.r), c.index) << "r = " << c.r;
}

// Every test starts in a level in play. The helpers put up the box and fix its gift, so the tests
// state outcomes without depending on the draw.
class WoolTest : public RewardFixture {
 protected:
  void SetUp() override {
    RewardFixture::SetUp();
    PlayLevel(3);
  }
  /// As a cat reaching a wool cell in a level in play does.
  void CatOnWool() {
    // A precondition: a request made while the level is held does not open the box until play
    // resumes, and the wait below would fail. A failed ASSERT in this helper leaves the helper
    // only, not the test that called it.
    ASSERT_EQ(game()->curState, StateGame::PLAYING);
    popups()->ShowPopupWool();
    ASSERT_TRUE(RunUntilShown(wool()));
  }
  /// Only gift `index` can be drawn, and it is `gift`.
  void Only(TypeReward type, int quantity) {
    // The two lists are matched by index and so are replaced together. A single gift of weight 1
    // is then certain to be drawn.
    wool()->rewards = {Reward{nullptr, type, quantity}};
    wool()->probabilities = {1};
  }
  Booster* Bar(int slot) const { return BoosterManager::instance()->GetBoosterIndex(slot); }
};

TEST_F(WoolTest, TheAdOpensTheBallItsCoinsArriveAndPlayGoesOn) {
  Only(TypeReward::COIN, 20);
  CatOnWool();
  EXPECT_EQ(wool()->woolAnim->currentAnimation(0), "idle");
  EXPECT_EQ(game()->curState, StateGame::PAUSE);

  ASSERT_TRUE(Press("PopupWool/btnOpen"));
  // Compares the whole list, so it also fails if one press is logged twice.
  EXPECT_EQ(ClickItems(), std::vector<std::string>{"wool/ads"});
  // No simulated ad is running in this test, so the request is answered within the press and the
  // ball is already opening.
  EXPECT_EQ(wool()->woolAnim->currentAnimation(0), "open");
  EXPECT_TRUE(wool()->effectOpen->isPlaying());
  EXPECT_FALSE(wool()->mainGroup->interactable);
  Run(0.5f);
  EXPECT_LT(wool()->mainGroup->alpha, 0.01f) << "the panel fades away, the ball stays";
  EXPECT_GT(wool()->woolAnim->color.a, 0.9f);

  ASSERT_TRUE(RunUntil([&] { return Shown("PopupWool/reward"); }, 3));
  EXPECT_EQ(wool()->textQuantity->text, "+20");
  EXPECT_EQ(PreData::CurCoin(), 0) << "shown first, granted a second later";
  ASSERT_TRUE(RunUntil([] { return PreData::CurCoin() == 20; }, 2));
  EXPECT_TRUE(screens()->isCoinOnTop()) << "the coins fly to a counter that shows";
  // The saved balance and the number on screen are separate: the save already holds 20 while the
  // text still reads 0. It changes when the coins land, after the box has closed.
  EXPECT_EQ(screens()->_textCoin->text, "0") << "the counter counts them in when they land";

  ASSERT_TRUE(RunUntilHidden(wool()));
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  ASSERT_TRUE(RunUntil([&] { return !screens()->isCoinOnTop(); }, 3));
  EXPECT_EQ(screens()->_textCoin->text, "20");
}

TEST_F(WoolTest, LivesNeverGoDownAndBoostersTakeNothingPastTheirLimit) {
  struct Case {
    TypeReward type;
    int quantity, before, after;
  };
  // The limit of 5 is tested before the gift is added, not applied to the sum. At 4 a gift of 2
  // gives 6, while at 5 or 6 nothing is added and nothing is cut back.
  const Case cases[] = {
      {TypeReward::HEART, 2, 4, 6}, {TypeReward::HEART, 2, 5, 5}, {TypeReward::HEART, 2, 6, 6},
      {TypeReward::ADDTIME, 1, 1, 2}, {TypeReward::ADDTIME, 1, 5, 5}, {TypeReward::FREEZE, 2, 4, 6},
  };
  for (const Case& c : cases) {
    const bool heart = c.type == TypeReward::HEART;
    // Heart rows also get a value here, but it plays no part in what they check.
    const TypeBooster booster = c.type == TypeReward::FREEZE ? TypeBooster::FREEZE : TypeBooster::ADDTIME;
    Booster* button = Bar(static_cast<int>(booster));
    if (heart) PreData::CurEnergy(c.before);
    else {
      PreData::NumBooster(booster, c.before);
      button->CheckShowTurn();
    }
    Only(c.type, c.quantity);
    CatOnWool();
    ASSERT_TRUE(Press("PopupWool/btnOpen"));
    ASSERT_TRUE(RunUntil([&] { return Shown("PopupWool/reward"); }, 3));
    // Past the second for which the gift is only shown. Hearts are granted by now; a booster gift
    // has just set off, so its count is still the old one.
    Run(1.1f);
    if (!heart) {
      EXPECT_EQ(PreData::NumBooster(booster), c.before) << "the turn arrives with the gift";
      // Close to the end of the flight. The position is read before the box hides, and 30 units of
      // slack allow for the last bit of the way.
      Run(0.95f);
      const wk::Vec3 gift = wk::UiPaths::Find("PopupWool/reward")->position();
      EXPECT_NEAR(gift.x, button->node()->position().x, 30) << "the gift flies to its button";
    }
    ASSERT_TRUE(RunUntilHidden(wool()));
    const int got = heart ? PreData::CurEnergy() : PreData::NumBooster(booster);
    EXPECT_EQ(got, c.after) << ToString(c.type) << " " << c.quantity << " at " << c.before;
    EXPECT_EQ(game()->curState, StateGame::PLAYING);
  }
}

TEST_F(WoolTest, DecliningOrAnAdClosedEarlyGrantsNothing) {
  Only(TypeReward::COIN, 20);
  StartAds();
  CatOnWool();
  ASSERT_TRUE(Press("PopupWool/btnOpen"));
  ASSERT_EQ(AdsRig::Showing(), "rewarded");
  ASSERT_TRUE(AdsRig::Close()) << "closed before its reward";
  // Time enough for an opening to show if closing the ad had started one. The ball must still be
  // idle, because only an earned reward opens it.
  Run(1.5f);
  EXPECT_TRUE(wool()->isShown()) << "no callback: the box stays as it was";
  EXPECT_EQ(wool()->woolAnim->currentAnimation(0), "idle");
  EXPECT_FALSE(wool()->isOpening());

  ASSERT_TRUE(Press("PopupWool/btnNoThanks"));
  ASSERT_TRUE(RunUntilHidden(wool()));
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  EXPECT_EQ(PreData::CurCoin(), 0);
  // The opposite of an opened box, where the panel fades and the ball stays visible.
  EXPECT_LT(wool()->woolAnim->color.a, 0.5f) << "the ball fades out with the box";
}

TEST_F(WoolTest, AnEmptyGiftListClosesTheBoxWithNothingGranted) {
  // With no weights the draw returns -1. The box has to take that as "no gift" and close by
  // itself, not index into the empty list.
  wool()->rewards.clear();
  wool()->probabilities.clear();
  CatOnWool();
  const int coins = PreData::CurCoin(), energy = PreData::CurEnergy();
  ASSERT_TRUE(Press("PopupWool/btnOpen"));
  ASSERT_TRUE(RunUntilHidden(wool()));
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  EXPECT_EQ(PreData::CurCoin(), coins);
  EXPECT_EQ(PreData::CurEnergy(), energy);
  EXPECT_FALSE(Shown("PopupWool/reward"));
}

TEST_F(WoolTest, ASecondCatOnWoolGetsItsOwnBoxAfterTheFirst) {
  Only(TypeReward::COIN, 20);
  CatOnWool();
  popups()->ShowPopupWool();  // another cat reaches wool while the box is up
  ASSERT_TRUE(Press("PopupWool/btnNoThanks"));
  // Waits only until the box stops being shown, not until it is fully hidden, because the same
  // popup object comes up again for the second cat.
  ASSERT_TRUE(RunUntil([&] { return !wool()->isShown(); }, 2));
  ASSERT_TRUE(RunUntilShown(wool()));
  EXPECT_EQ(game()->curState, StateGame::PAUSE);
  ASSERT_TRUE(Press("PopupWool/btnOpen"));
  ASSERT_TRUE(RunUntilHidden(wool()));
  // Only the second box was opened, so one gift of 20 is the whole balance; the declined first one
  // adds nothing.
  EXPECT_EQ(PreData::CurCoin(), 20);
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
}

TEST_F(WoolTest, TheLastCatLeavingWhileTheBoxIsUpWinsWhenItCloses) {
  // The wool lies directly in front of the cat, so its box opens while the cat still has to cross
  // the rest of the row. The cat keeps walking although the level is paused.
  PinOneRowLevels({"W1", "WOOL", "NONE", "NONE"});
  PlayLevel(1);
  Worm* cat = CatAt(0);
  ASSERT_NE(cat, nullptr);
  cat->OnMouseDown();
  ASSERT_TRUE(RunUntilShown(wool()));
  ASSERT_TRUE(RunUntil([] { return BoardController::instance()->countWorm == 0; }, 5)) << "it walks on and off";
  EXPECT_EQ(game()->curState, StateGame::PAUSE);
  ASSERT_TRUE(Press("PopupWool/btnNoThanks"));
  // Closing the box checks for a win just as closing the pause popup does: with no cat left the
  // state becomes WIN, not PLAYING.
  ASSERT_TRUE(RunUntilHidden(wool()));
  EXPECT_EQ(game()->curState, StateGame::WIN);
}

TEST_F(WoolTest, ACatReachingWoolWhileTheLevelStandsOpensItsBoxOnlyWhenPlayResumes) {
  // The player paused while a cat ran toward wool. Opened under the pause popup, the box would
  // hide there, and its close would restart the clock or even count a level left for home as won.
  for (const bool resume : {true, false}) {
    SCOPED_TRACE(resume ? "resumed" : "left for home");
    // The wool is three cells away, which leaves time to press pause before the cat gets there.
    PinOneRowLevels({"W1", "NONE", "NONE", "WOOL", "NONE"});
    PlayLevel(1);
    Worm* cat = CatAt(0);
    ASSERT_NE(cat, nullptr);
    cat->OnMouseDown();
    ASSERT_TRUE(Press("UIGame/_btnSetting"));
    ASSERT_TRUE(RunUntilShown(popups()->popupPause.get()));
    // No cats left means that this one has crossed the wool cell and gone, so its request for a
    // box was made while the level was paused.
    ASSERT_TRUE(RunUntil([] { return BoardController::instance()->countWorm == 0; }, 5));
    EXPECT_FALSE(wool()->node()->activeSelf()) << "no box under the pause popup";
    if (resume) {
      ASSERT_TRUE(Press("PopupPause/_btnClose"));
      EXPECT_EQ(game()->curState, StateGame::WIN) << "the cat left meanwhile";
      Run(1);
      EXPECT_FALSE(wool()->node()->activeSelf()) << "the level is over";
      EXPECT_EQ(PreData::CurLevel(), 2);
      // Closed directly so that the second round does not begin with a win popup still up.
      popups()->popupWin->Hide();
      Run(1);
    } else {
      ASSERT_TRUE(Press("PopupPause/_btnHome"));
      // Home is reached only when its screen is shown and the curtain has finished loading. The 2
      // s that follow would expose a box opening late.
      ASSERT_TRUE(RunUntil([&] { return home()->isShown() && !curtain()->isLoading; }, 8));
      Run(2);
      EXPECT_FALSE(wool()->node()->activeSelf());
      EXPECT_NE(game()->curState, StateGame::PLAYING);
      EXPECT_EQ(PreData::CurLevel(), 1) << "no win counted for a level left";
    }
  }
}

TEST_F(WoolTest, ABoxWaitingForPlayOpensWhenTheLevelResumesAndHoldsIt) {
  // The cat is never tapped here and the box is requested by hand. It therefore stays on the
  // board, and closing the box leads back to PLAYING and not to a win.
  PinOneRowLevels({"W1", "NONE", "WOOL", "NONE", "NONE", "NONE", "NONE", "NONE", "NONE"});
  PlayLevel(1);
  ASSERT_NE(CatAt(0), nullptr);
  game()->GamePause();  // as the booster offer or the tutorial holds the level
  popups()->ShowPopupWool();
  Run(0.5f);
  EXPECT_FALSE(wool()->node()->activeSelf());
  // This change of state releases the waiting box, which at once pauses the level again.
  game()->ChangeState(StateGame::PLAYING);
  ASSERT_TRUE(RunUntilShown(wool()));
  EXPECT_EQ(game()->curState, StateGame::PAUSE);
  ASSERT_TRUE(Press("PopupWool/btnNoThanks"));
  ASSERT_TRUE(RunUntilHidden(wool()));
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
}

TEST_F(WoolTest, ReopeningLeavesOneHandlerPerButtonAndTheBackKeyDeclines) {
  CatOnWool();
  // Counted with the box open for the first time, after its handlers were attached.
  const int open = wool()->btnOpen->onClick.listenerCount();
  const int decline = wool()->btnNoThanks->onClick.listenerCount();
  ASSERT_TRUE(Press("PopupWool/btnNoThanks"));
  ASSERT_TRUE(RunUntilHidden(wool()));
  for (int i = 0; i < 3; ++i) {
    CatOnWool();
    wk::Input::InjectKey(wk::Key::Escape);
    ASSERT_TRUE(RunUntilHidden(wool())) << "round " << i;
    EXPECT_EQ(game()->curState, StateGame::PLAYING);
  }
  // The fifth opening in this test. If each one added its handlers again without removing the old
  // ones, both counts would have grown by four, and one press would act several times.
  CatOnWool();
  EXPECT_EQ(wool()->btnOpen->onClick.listenerCount(), open);
  EXPECT_EQ(wool()->btnNoThanks->onClick.listenerCount(), decline);
}

}  // namespace
}  // namespace whiskers::testing
