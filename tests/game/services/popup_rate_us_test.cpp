// The rating prompt: stars, the store page for four or five, and the action run either way.
#include <gtest/gtest.h>

#include "../progress/popup_fixture.h"
#include "game/services/star_rate.h"

namespace whiskers {
namespace {

// Checks the rating popup: which stars light, when the store page opens and when the action given
// to it runs. ShowRate sets the counting action and waits until the panel is shown, so that later
// presses reach it. The action runs as the panel starts to hide, the store page opens only once it
// has gone, and both wait while there is no connection.
class RateUs : public testing::PopupGame {
 protected:
  void ShowRate() {
    rate->AsignAction([this] { ++completed; });
    popups()->ShowPopUpRateUs();
    ASSERT_TRUE(RunUntil([&] { return rate->isShown(); }, 1));
  }
  void TapStar(int i) { ASSERT_TRUE(Press("PopupRateUs/_arrayStar/" + std::to_string(i))); }
  int Lit() const {
    int n = 0;
    for (StarRate* s : rate->_arrayStar)
      if (s->_active->activeSelf()) ++n;
    return n;
  }
  int completed = 0;
};

TEST_F(RateUs, FourOrFiveStarsOpenTheStoreThreeOrFewerOnlyClose) {
  rate->androidStoreURL = "https://play.example/store/whiskers";
  struct Case {
    int tap;  // star index tapped; -1 none
    int count;
    bool store;
  };
  // A tap on index i rates i + 1 stars. Index 3 gives 4, the lowest count that opens the store,
  // and index 2 gives 3, the highest that does not.
  for (Case c : {Case{3, 4, true}, Case{4, 5, true}, Case{2, 3, false}, Case{0, 1, false}, Case{-1, 0, false}}) {
    SCOPED_TRACE(c.tap);
    // Forgets the page opened by the case before, which would otherwise break the check for no
    // opened page.
    wk::Platform::Reset();
    completed = 0;
    ShowRate();
    if (c.tap >= 0) TapStar(c.tap);
    ASSERT_TRUE(Press("PopupRateUs/_btnRate"));
    EXPECT_EQ(rate->_numStarRated, c.count);
    EXPECT_EQ(completed, 1) << "right after the hide starts";
    EXPECT_TRUE(wk::Platform::OpenedUrls().empty()) << "the store waits for the hide";
    ASSERT_TRUE(RunUntil([&] { return !Open(rate); }, 1));
    if (c.store) {
      ASSERT_EQ(wk::Platform::OpenedUrls().size(), 1u);
      EXPECT_EQ(wk::Platform::OpenedUrls()[0], rate->androidStoreURL);
    } else {
      EXPECT_TRUE(wk::Platform::OpenedUrls().empty());
    }
    // Checked again once the panel has gone, to catch an action that runs a second time at the end
    // of the hide.
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(RateUs, AStarLightsItselfAndThoseBeforeIt) {
  ShowRate();
  TapStar(2);
  EXPECT_EQ(Lit(), 3);
  EXPECT_EQ(rate->CountStartRated(), 3);
  // A lower star takes the rating down, here from 3 to 1, so a wrong tap can be corrected.
  TapStar(0);
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(rate->CountStartRated(), 1);
  EXPECT_TRUE(rate->_arrayStar[0]->isRated);
  EXPECT_FALSE(rate->_arrayStar[1]->isRated);
}

TEST_F(RateUs, EveryShowingStartsWithNoStarAndCloseRunsTheAction) {
  ShowRate();
  // Lights all five stars, so that the second showing has something to clear.
  TapStar(4);
  ASSERT_TRUE(Press("PopupRateUs/_btnClose"));
  EXPECT_EQ(completed, 1);
  ASSERT_TRUE(RunUntil([&] { return !Open(rate); }, 1));
  EXPECT_TRUE(wk::Platform::OpenedUrls().empty());
  ShowRate();
  EXPECT_EQ(Lit(), 0);
  EXPECT_EQ(rate->CountStartRated(), 0);
}

TEST_F(RateUs, OfflineTheRatingWaitsForTheConnection) {
  ShowRate();
  TapStar(4);
  wk::Platform::SetReachable(false);
  ASSERT_TRUE(Press("PopupRateUs/_btnRate"));
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(Open(rate));
  wk::Platform::SetReachable(true);
  ASSERT_TRUE(PressOn(internet, "PopupInternet/_btnRetry"));
  // The retry waits three times 0.5 s before it runs the kept action, so the limit has to be above
  // 1.5 s.
  ASSERT_TRUE(RunUntil([&] { return completed == 1; }, 3));
  ASSERT_TRUE(RunUntil([&] { return !Open(rate); }, 1));
  EXPECT_EQ(wk::Platform::OpenedUrls().size(), 1u);
}

TEST_F(RateUs, TheConnectivityPopupTakesTheRatingPanelsPlaceUntilItCloses) {
  // Two panels with their title ribbons one over the other read as a mess: the rating panel
  // steps back while the connectivity popup is up, and comes back when it closes unanswered.
  ShowRate();
  wk::Platform::SetReachable(false);
  ASSERT_TRUE(Press("PopupRateUs/_btnRate"));
  ASSERT_TRUE(RunUntil([&] { return internet->isShown(); }, 1));
  EXPECT_EQ(internet->behind(), rate);
  // The panel is hidden by its alpha alone and stays open, so isShown cannot tell whether the
  // player sees it.
  EXPECT_LT(rate->mainGroup->alpha, 0.01f);
  EXPECT_TRUE(rate->isShown()) << "still there, waiting for its answer";
  ASSERT_TRUE(PressOn(internet, "PopupInternet/_btnRetry"));  // still offline: it comes back
  // Covers the 1.5 s of checks and the return of the connectivity popup.
  Run(2.5f);
  ASSERT_TRUE(internet->isShown());
  EXPECT_LT(rate->mainGroup->alpha, 0.01f);
  internet->OnBack();
  ASSERT_TRUE(RunUntil([&] { return !Open(internet); }, 1));
  EXPECT_GT(rate->mainGroup->alpha, 0.99f);
  EXPECT_EQ(internet->behind(), nullptr);
  ASSERT_TRUE(Press("PopupRateUs/_btnClose"));
}

}  // namespace
}  // namespace whiskers
