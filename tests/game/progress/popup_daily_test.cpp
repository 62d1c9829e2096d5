// The daily calendar as a player meets it over days of the fake wall clock: what is offered,
// what a claim grants and stores, the week's restart, a clock turned back, an unreadable stored
// date, the connectivity gate, the hand-over from the second level's win, and the back key.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "game/progress/level_end_popups.h"
#include "game/progress/popup_win.h"
#include "game/services/popup_internet.h"
#include "reward_fixture.h"

namespace whiskers::testing {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Plays the daily calendar through its buttons while a settable clock moves between days, then
// compares the slots with what was saved. Open goes through the home screen's button and Close
// through the popup's own, and ClaimToday puts one claim between them. Offered finds the slot that
// can be tapped, and Looks turns the row into a string, so what is shown and what a tap would do
// are checked separately. The offer depends on the clock, the stored claim time and the count of
// days claimed, so a test sets these before it opens the calendar.
class DailyTest : public RewardFixture {
 protected:
  DailyReward* Slot(int i) const { return daily()->dates[static_cast<size_t>(i)]; }
  void Open() {
    ASSERT_TRUE(Press("UIHome/_btnDailyReward"));
    ASSERT_TRUE(RunUntilShown(daily()));
  }
  void Close() {
    ASSERT_TRUE(Press("PopupDaily/btnClose"));
    ASSERT_TRUE(RunUntilHidden(daily()));
  }
  /// The slot a tap would claim, or -1.
  int Offered() const {
    int found = -1;
    for (int i = 0; i < PopupDaily::kDays; ++i)
      if (Slot(i)->btn->interactable) {
        // The loop goes on after a match so that a second tappable slot fails the test instead of
        // being missed.
        EXPECT_EQ(found, -1) << "two slots offered";
        found = i;
      }
    return found;
  }
  /// "c" claimed, "T" today's, "." later, one letter per day.
  std::string Looks() const {
    std::string s;
    for (int i = 0; i < PopupDaily::kDays; ++i) {
      const DailyReward* d = Slot(i);
      // The claimed mark is looked at first, so a claimed slot reads as "c" whatever its
      // background is.
      if (d->_received->activeSelf()) s += 'c';
      else if (d->_bg->sprite == d->_hover) s += 'T';
      else s += '.';
    }
    return s;
  }
  /// Opens the calendar, claims today's slot, lets the gift pop and closes again.
  void ClaimToday() {
    Open();
    const int day = Offered();
    ASSERT_GE(day, 0) << "nothing offered";
    ASSERT_TRUE(Press("PopupDaily/dates/" + std::to_string(day)));
    // Long enough for the gift to pop and shrink away again; the first test finds it gone after
    // the same 0.4 + 1.3 s.
    Run(1.7f);
    Close();
  }
  void SetLocal(year_month_day date, hours at = 10h) { clock->SetLocal(local_days{date} + at); }
  /// A claim already made yesterday, with `claimed` days of the week behind it.
  void ClaimedYesterday(int claimed) {
    // Writes the saved values directly instead of playing the earlier days. Slots count from 0, so
    // the number claimed is also the index offered next: 3 claimed offers slot 3, the fourth day.
    PreData::TimeGetReward(LocalNow() - 24h);
    PreData::DayClaimed(claimed);
    PreData::RewardDay(claimed);
  }
};

TEST_F(DailyTest, FirstOpeningOffersDayOneAndItsClaimIsStoredAndShown) {
  ASSERT_TRUE(Shown("UIHome/noticeClaim"));
  Open();
  EXPECT_EQ(Looks(), "T......");
  EXPECT_TRUE(screens()->isCoinOnTop()) << "coins fly to a counter over the calendar";

  // Read before the press, because the claim adds its 100 at once and does not wait for the flying
  // coins.
  const int coins = PreData::CurCoin();
  ASSERT_TRUE(Press("PopupDaily/dates/0"));
  // At the claim itself, while the coins have only just set off.
  EXPECT_EQ(PreData::CurCoin(), coins + 100);
  EXPECT_EQ(screens()->_textCoin->text, std::to_string(coins + 100));
  EXPECT_FALSE(Shown("UIHome/noticeClaim")) << "the badge goes with the claim";
  EXPECT_EQ(PreData::DayClaimed(), 1);
  ASSERT_TRUE(PreData::TimeGetReward());
  EXPECT_EQ(*PreData::TimeGetReward(), LocalNow());
  EXPECT_EQ(Looks(), "c......");
  EXPECT_EQ(Offered(), -1);

  Run(0.4f);
  EXPECT_TRUE(Shown("PopupDaily/reward"));
  EXPECT_EQ(daily()->textQuantity->text, "+100");
  Run(1.3f);
  EXPECT_FALSE(Shown("PopupDaily/reward")) << "the gift shrinks away a second after it popped";

  Close();
  EXPECT_FALSE(screens()->isCoinOnTop());
  Open();
  EXPECT_EQ(Looks(), "c......") << "the same day offers nothing more";
  EXPECT_EQ(Offered(), -1);
  Close();
  home()->CheckClaimed();
  EXPECT_FALSE(Shown("UIHome/noticeClaim"));
}

TEST_F(DailyTest, SkippedDaysCostNothingTheThirdClaimGivesTheThirdSlot) {
  SetLocal(2024y / 4 / 1);
  ClaimToday();
  SetLocal(2024y / 4 / 2, 23h);
  ClaimToday();
  // The 3rd and 4th of April pass without a claim. The offer follows the number of claims made, so
  // it is slot 2 and not slot 4.
  SetLocal(2024y / 4 / 5, 1h);
  Open();
  EXPECT_EQ(Looks(), "ccT....");
  ASSERT_TRUE(Press("PopupDaily/dates/2"));
  EXPECT_EQ(PreData::DayClaimed(), 3);
  EXPECT_EQ(PreData::CurCoin(), 100 + 150) << "day 1 and day 3 pay coins, day 2 a booster";
  EXPECT_EQ(PreData::NumAddTime(), 2);
}

TEST_F(DailyTest, AfterTheSeventhClaimTheWeekStartsAgainOnALaterDayOnly) {
  ClaimedYesterday(6);
  ClaimToday();
  EXPECT_EQ(PreData::DayClaimed(), 7);
  Open();
  EXPECT_EQ(Looks(), "ccccccc");
  EXPECT_EQ(Offered(), -1);
  Close();

  clock->Advance(3 * 24h);
  Open();
  EXPECT_EQ(Looks(), "T......");
  // On the claim's own day all seven stay marked. Opening on a later day finds the count back from
  // 7 to 0 before anything is claimed, with RewardDay already at 1.
  EXPECT_EQ(PreData::DayClaimed(), 0);
  EXPECT_EQ(PreData::RewardDay(), 1);
}

TEST_F(DailyTest, AClockTurnedBackADayCountsAsANewDay) {
  ClaimToday();
  // The stored claim now lies a day ahead of the clock. A different day in either direction opens
  // the next slot, so the calendar cannot lock until the clock catches up.
  clock->Advance(-24h);
  Open();
  EXPECT_EQ(Looks(), "cT.....");
}

TEST_F(DailyTest, HeartGiftOfThirtyMinutesStartsHalfAnHourOfFreeLives) {
  ClaimedYesterday(3);
  Open();
  ASSERT_EQ(Offered(), 3);
  ASSERT_EQ(Slot(3)->reward.typeReward, TypeReward::HEART);
  ASSERT_EQ(Slot(3)->reward.quantity, 30);
  ASSERT_TRUE(Press("PopupDaily/dates/3"));
  EXPECT_EQ(daily()->textQuantity->text, "+30m");
  EXPECT_TRUE(PreData::IsFreeEnergy());
  // The gift's quantity is in minutes and the countdown in seconds: 30 * 60 = 1800.
  EXPECT_FLOAT_EQ(PreData::CDFreeEnergyTime(), 1800);
  EXPECT_TRUE(Timer::instance()->isFreeEnergy());
  EXPECT_EQ(wk::UiPaths::Find("Timer/timeText")->GetComponent<wk::Text>()->text, "30:00");
}

TEST_F(DailyTest, EveryKindOfGiftGrantsWhatItShows) {
  struct Case {
    int day;
    std::function<int()> read;
    int gain;
  };
  // Day 5 is listed three times because its one claim grants three boosters and each row reads a
  // single count.
  const Case cases[] = {
      {1, [] { return PreData::NumAddTime(); }, 2},
      {5, [] { return PreData::NumShrink(); }, 1},
      {5, [] { return PreData::NumMagic(); }, 1},
      {5, [] { return PreData::NumFreeze(); }, 1},
      {6, [] { return PreData::CurCoin(); }, 500},
  };
  for (const Case& c : cases) {
    // Rewinds the calendar for each row, so slot 5 can be claimed again. The gifts already granted
    // stay, which is why the gain is measured from a count read just before.
    ClaimedYesterday(c.day);
    const int before = c.read();
    const int addTimeBefore = PreData::NumAddTime();
    Open();
    ASSERT_EQ(Offered(), c.day);
    ASSERT_TRUE(Press("PopupDaily/dates/" + std::to_string(c.day)));
    EXPECT_EQ(c.read(), before + c.gain) << "day " << c.day + 1;
    // Slot 1 is the one that gives add-time turns, so its row is left out of the check that the
    // other gifts leave that count alone.
    if (c.day != 1) {
      EXPECT_EQ(PreData::NumAddTime(), addTimeBefore) << "day " << c.day + 1;
    }
    Run(1.7f);
    Close();
  }
}

TEST_F(DailyTest, AnUnreadableClaimDateLeavesTodaysGiftOpenAndLogsOnce) {
  const std::string garbage = "mardi 12 mars 2024, 19:04 (unreadable in this test)";
  // Written to the store by key, since the PreData setter takes a time and not free text.
  store().SetString("TimeGetReward", garbage);
  PreData::DayClaimed(2);
  // Hiding and showing the home screen makes it work out its badge again from the unreadable date.
  // Opening the calendar needs the date too, and the log must still hold it just once.
  screens()->ShowUIHome(false);
  screens()->ShowUIHome(true);
  EXPECT_TRUE(Shown("UIHome/noticeClaim"));
  Open();
  EXPECT_EQ(Looks(), "ccT....") << "the week's progress is kept";
  EXPECT_EQ(wk::DeviceLog::Count(garbage), 1);
  ASSERT_TRUE(Press("PopupDaily/dates/2"));
  // The getter returns an optional, and an empty one never equals a time, so this also fails if
  // nothing was stored.
  EXPECT_EQ(PreData::TimeGetReward(), LocalNow()) << "the claim stores a readable date again";
  EXPECT_EQ(wk::DeviceLog::Count(garbage), 1);
}

TEST_F(DailyTest, OfflineTapClaimsNothingUntilTheConnectionIsBack) {
  Open();
  wk::Platform::SetReachable(false);
  ASSERT_TRUE(Press("PopupDaily/dates/0"));
  Run(0.5f);
  EXPECT_EQ(PreData::DayClaimed(), 0);
  EXPECT_FALSE(PreData::TimeGetReward());
  PopupInternet* net = popups()->PUInternet();
  ASSERT_TRUE(RunUntilShown(net));
  wk::Platform::SetReachable(true);
  ASSERT_TRUE(Press("PopupInternet/_btnRetry"));
  // The slot is not tapped again: the retry carries the held claim through.
  ASSERT_TRUE(RunUntil([] { return PreData::DayClaimed() == 1; }, 4));
  Run(2);
  // Checked again two seconds later so that a claim carried out twice would show, as 2 days and
  // 200 coins.
  EXPECT_EQ(PreData::DayClaimed(), 1);
  EXPECT_EQ(PreData::CurCoin(), 100);
}

TEST_F(DailyTest, WinningTheSecondLevelLeadsHomeToTheCalendar) {
  PreData::CurLevel(PopupWin::kDailyLevel);
  // Called on the win popup directly, so the level need not be played; the saved level number
  // alone sets up the route to the calendar.
  FindPopup<PopupWin>()->LoadHome();
  ASSERT_TRUE(RunUntilShown(daily(), 6));
  EXPECT_TRUE(home()->isShown());
  EXPECT_FALSE(curtain()->isLoading);
  EXPECT_TRUE(screens()->isCoinOnTop());
  EXPECT_EQ(Looks(), "T......");
}

TEST_F(DailyTest, ReopeningLeavesOneHandlerPerButtonAndTheBackKeyCloses) {
  Open();
  const int closeHandlers = daily()->btnClose->onClick.listenerCount();
  Close();
  for (int i = 0; i < 3; ++i) {
    Open();
    wk::Input::InjectKey(wk::Key::Escape);
    ASSERT_TRUE(RunUntilHidden(daily())) << "round " << i;
  }
  EXPECT_FALSE(screens()->isCoinOnTop());
  Open();
  EXPECT_EQ(daily()->btnClose->onClick.listenerCount(), closeHandlers);
  // This is the fifth opening. Had each one added a handler, a single tap would run the claim five
  // times.
  for (int i = 0; i < PopupDaily::kDays; ++i) EXPECT_EQ(Slot(i)->btn->onClick.listenerCount(), 1) << i;
  ASSERT_TRUE(Press("PopupDaily/dates/0"));
  Run(0.1f);
  EXPECT_EQ(PreData::DayClaimed(), 1) << "one claim per tap";
}

}  // namespace
}  // namespace whiskers::testing
