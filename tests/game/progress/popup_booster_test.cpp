// The booster offer as a player meets it in a level: a booster with no turns opens it; buying
// with and without enough coins, the price that rises to 840 and stays, the ad's turn that comes
// only once the popup has gone, what each booster's offer says, reopening and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reward_fixture.h"

namespace whiskers::testing {
namespace {

// Opens the booster offer by tapping, then checks the saved turns, prices and game state that
// follow from buying, watching an ad or closing. The fixture starts each test in level 3, and
// TapEmpty brings the offer up over the paused game. A test then presses one of the offer's
// buttons, runs frames until the popup has hidden, and reads PreData, the click log and the game's
// state. Turns bought in a test stay in PreData, so a booster must be back at zero before TapEmpty
// can be used on it again.
class BoosterOfferTest : public RewardFixture {
 protected:
  void SetUp() override {
    RewardFixture::SetUp();
    PlayLevel(3);
  }
  // The child's name is the enum's integer value, so reordering TypeBooster changes which button
  // gets tapped.
  static std::string PathOf(TypeBooster t) { return "BoosterManager/arrBoosters/" + std::to_string(static_cast<int>(t)); }
  /// Taps a booster that has no turns, as the player does; the offer is then up.
  void TapEmpty(TypeBooster t) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
    // checks still run and may fail as well.
    ASSERT_EQ(PreData::NumBooster(t), 0);
    ASSERT_TRUE(Press(PathOf(t)));
    ASSERT_TRUE(RunUntilShown(offer()));
  }
};

TEST_F(BoosterOfferTest, EightyCoinsBuyTheFirstMagicTurnAndTheNextCostsMore) {
  // Exactly the first price, the smallest sum that can buy: 80 - 80 leaves 0.
  PreData::CurCoin(80);
  TapEmpty(TypeBooster::MAGIC);
  EXPECT_EQ(game()->curState, StateGame::PAUSE);
  EXPECT_TRUE(screens()->isCoinOnTop());
  EXPECT_EQ(offer()->textTitle->text, "MAGIC");
  EXPECT_EQ(offer()->textPrice->text, "80");
  EXPECT_EQ(offer()->uiBtnBuy->sprite, offer()->buyActive);

  ASSERT_TRUE(Press("PopupBooster/btnBuy"));
  EXPECT_EQ(PreData::CurCoin(), 0);
  EXPECT_EQ(screens()->_textCoin->text, "0");
  // Coins grant the turn at the press, while the popup is still up; the ad's turn waits until it
  // has hidden.
  EXPECT_EQ(PreData::NumMagic(), 1);
  EXPECT_EQ(PreData::PriceMagic(), 120);
  EXPECT_EQ(ClickItems(), std::vector<std::string>{"MAGIC/Coin"});
  ASSERT_TRUE(RunUntilHidden(offer()));
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  EXPECT_FALSE(screens()->isCoinOnTop());
  EXPECT_EQ(BoosterManager::instance()->GetBoosterIndex(2)->turnText->text, "1");
}

TEST_F(BoosterOfferTest, SeventyNineCoinsCannotBuyAndTheOtherWaysStillWork) {
  PreData::CurCoin(79);
  TapEmpty(TypeBooster::MAGIC);
  EXPECT_EQ(offer()->uiBtnBuy->sprite, offer()->buyDeActive);
  EXPECT_FALSE(TryPress("PopupBooster/btnBuy"));
  EXPECT_EQ(PreData::CurCoin(), 79);
  EXPECT_EQ(PreData::NumMagic(), 0);
  ASSERT_TRUE(Press("PopupBooster/btnClose"));
  ASSERT_TRUE(RunUntilHidden(offer()));
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  EXPECT_EQ(PreData::PriceMagic(), 80);
}

TEST_F(BoosterOfferTest, EachBoostersPriceRisesByFortyToEightHundredFortyOnItsOwn) {
  // The prices run 80, 120 and so on to 840, which is 20 values, and the extra 840 checks that the
  // 21st purchase costs no more. One booster's run costs 10,040 coins, so 100000 does not run
  // short.
  std::vector<int> expected;
  for (int p = 80; p <= 840; p += 40) expected.push_back(p);
  expected.push_back(840);
  Booster::CurBooster = nullptr;
  PreData::CurCoin(100000);
  for (TypeBooster t : kAllTypeBoosters) {
    EXPECT_EQ(PreData::PriceBooster(t), 80) << ToString(t) << " untouched by the others";
    std::vector<int> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
      // The offer is loaded and paid for directly, with no tap and no wait for the popup, so many
      // purchases fit in one test. The price is read between the two calls because paying is what
      // raises the saved one.
      offer()->LoadBoosterClicked(t);
      seen.push_back(offer()->price);
      offer()->MinusCoin();
    }
    EXPECT_EQ(seen, expected) << ToString(t);
    EXPECT_EQ(PreData::PriceBooster(t), 840) << ToString(t);
  }
  // Reads the raw key to pin the name the price is saved under. The default of 0 makes a renamed
  // key fail here, where the PreData getter alone would still agree with itself.
  EXPECT_EQ(store().GetInt("PriceFrozen", 0), 840);
}

TEST_F(BoosterOfferTest, EachBoosterHasItsTitleAndWordsAndLogsItsOwnName) {
  struct Case {
    TypeBooster type;
    const char* title;
    const char* words;
  };
  // Titles need not match the enum names: SHRINK shows UNDO and FREEZE shows FROZEN, while the
  // click log checked at the end uses the enum names.
  const Case cases[] = {
      {TypeBooster::ADDTIME, "ADDTIME", "Need more time?"},
      {TypeBooster::SHRINK, "UNDO", "Looks like your cats are stuck"},
      {TypeBooster::MAGIC, "MAGIC", "Wanna see something surprising?"},
      {TypeBooster::FREEZE, "FROZEN", "Your time is running out"},
  };
  PreData::CurCoin(1000);
  for (const Case& c : cases) {
    TapEmpty(c.type);
    EXPECT_EQ(offer()->textTitle->text, c.title);
    EXPECT_EQ(offer()->textContent->text, c.words);
    ASSERT_TRUE(Press("PopupBooster/btnBuy"));
    ASSERT_TRUE(RunUntilHidden(offer()));
    PreData::NumBooster(c.type, 0);
    BoosterManager::instance()->GetBoosterIndex(static_cast<int>(c.type))->CheckShowTurn();
  }
  EXPECT_EQ(ClickItems(), (std::vector<std::string>{"ADDTIME/Coin", "SHRINK/Coin", "MAGIC/Coin", "FREEZE/Coin"}));
}

TEST_F(BoosterOfferTest, TheAdsFreezeTurnComesOnlyOnceThePopupHasGone) {
  StartAds();
  TapEmpty(TypeBooster::FREEZE);
  ASSERT_TRUE(Press("PopupBooster/btnWatchAds"));
  EXPECT_EQ(ClickItems(), std::vector<std::string>{"FREEZE/Ads"});
  ASSERT_EQ(AdsRig::Showing(), "rewarded");
  Run(1.1f);  // watched to its reward
  ASSERT_TRUE(AdsRig::Close());
  ASSERT_TRUE(RunUntil([] { return wk::DeviceLog::Contains("REWARD VIDEO"); }, 1));
  // The reward has been logged by now, but the turn is held back until the popup is hidden.
  EXPECT_EQ(PreData::NumFreeze(), 0);
  Run(0.15f);
  EXPECT_TRUE(offer()->node()->activeSelf()) << "still on its way out";
  EXPECT_EQ(PreData::NumFreeze(), 0);
  ASSERT_TRUE(RunUntilHidden(offer()));
  EXPECT_EQ(PreData::NumFreeze(), 1);
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  EXPECT_EQ(PreData::PriceFrozen(), 80) << "the ad costs nothing";
}

TEST_F(BoosterOfferTest, TheLastCatLeavingWhileTheOfferIsUpWinsWhenItCloses) {
  PinOneRowLevels({"W1", "NONE", "NONE", "NONE", "NONE", "NONE"});
  PlayLevel(1);
  // The cat has to set off before the offer opens, because the offer pauses the game. Its
  // departure still finishes under the pause and brings countWorm from 1 to 0, but the win waits
  // for the popup to close.
  CatAt(0)->OnMouseDown();
  Run(0.1f);
  ASSERT_EQ(BoardController::instance()->countWorm, 1) << "still on its way";
  TapEmpty(TypeBooster::FREEZE);
  ASSERT_TRUE(RunUntil([] { return BoardController::instance()->countWorm == 0; }, 5));
  EXPECT_EQ(game()->curState, StateGame::PAUSE);
  ASSERT_TRUE(Press("PopupBooster/btnClose"));
  ASSERT_TRUE(RunUntilHidden(offer()));
  EXPECT_EQ(game()->curState, StateGame::WIN);
}

TEST_F(BoosterOfferTest, ReopeningLeavesOneHandlerPerButtonAndTheBackKeyCloses) {
  TapEmpty(TypeBooster::SHRINK);
  std::vector<int> first;
  for (wk::Button* b : {offer()->btnBuy, offer()->btnWatchAds, offer()->btnClose})
    first.push_back(b->onClick.listenerCount());
  ASSERT_TRUE(Press("PopupBooster/btnClose"));
  ASSERT_TRUE(RunUntilHidden(offer()));
  for (int i = 0; i < 3; ++i) {
    TapEmpty(TypeBooster::SHRINK);
    wk::Input::InjectKey(wk::Key::Escape);
    ASSERT_TRUE(RunUntilHidden(offer())) << "round " << i;
    EXPECT_EQ(game()->curState, StateGame::PLAYING);
  }
  TapEmpty(TypeBooster::SHRINK);
  std::vector<int> now;
  for (wk::Button* b : {offer()->btnBuy, offer()->btnWatchAds, offer()->btnClose})
    now.push_back(b->onClick.listenerCount());
  // The counts from the first opening are the baseline for the fifth, so an opening that adds
  // handlers without removing the old ones shows up as a higher number.
  EXPECT_EQ(now, first);
}

}  // namespace
}  // namespace whiskers::testing
