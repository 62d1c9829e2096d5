/*
 * Runs the energy countdown through a small hand-built display and checks what it shows, saves and
 * grants. Two kinds of time move separately: frames run the countdown while the display is up, and
 * the fake wall clock decides how much time counts as spent away. A typical test writes a save,
 * closes the world, advances the clock and builds the display again, which catches up from the
 * save as it becomes active. The order matters, because a display writes its own state as it goes.
 * Throughout, 5 energy is full and one step is 1800 s.
 */
#include "game/progress/timer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/ui.h"
#include "game/progress/pre_data.h"
#include "progress_fixture.h"

namespace whiskers {
namespace {

using namespace std::chrono;
using testing::SaveFixture;

// The energy display as the home screen carries it.
struct EnergyDisplay {
  // Plain pointers into the world, which owns the nodes. After a world reset they must not be used
  // until Show has filled a new display.
  wk::Node* root = nullptr;
  Timer* timer = nullptr;
  wk::Node* heart = nullptr;
  wk::Button* add = nullptr;
  wk::Text* time = nullptr;
  wk::Text* count = nullptr;

  bool heartShown() const { return heart->activeSelf(); }
  bool addShown() const { return add->node()->activeSelf(); }
};

// Adds to the clean save the three moves the tests are built from: write a save, close the game
// for a while, bring the display up.
class TimerTest : public SaveFixture {
 protected:
  // Wired while inactive, as a scene sets its references before anything runs.
  EnergyDisplay Show() {
    EnergyDisplay d;
    d.root = wk::World::Get().CreateNode("Energy");
    d.root->SetActive(false);
    d.timer = d.root->AddComponent<Timer>();
    d.heart = d.root->CreateChild("heartInfinity");
    d.add = d.root->CreateChild("btnAdd")->AddComponent<wk::Button>();
    d.time = d.root->CreateChild("timeText")->AddComponent<wk::Text>();
    d.count = d.root->CreateChild("energyText")->AddComponent<wk::Text>();
    d.timer->heartInfinity = d.heart;
    d.timer->btnAdd = d.add;
    d.timer->timeText = d.time;
    d.timer->energyText = d.count;
    // Activation is the moment the timer reads the save and catches up, so the save and the clock
    // must be set before Show is called. Anything a test changes on the timer afterwards comes too
    // late for the catch-up.
    d.root->SetActive(true);
    return d;
  }

  // The app goes away (the display is torn down with the scene) for `away` of wall time.
  void CloseFor(seconds away) {
    // The world goes first so that the closing display stamps its save with the time of leaving.
    // With the clock advanced first, the stamp would already include the time away and the next
    // start would find nothing to catch up.
    wk::World::Reset();
    clock->Advance(away);
  }

  // Frames of real time; dt large enough to keep long runs quick.
  void Run(double secondsOfPlay, float dt = 0.25f) {
    // Moves frames only; the wall clock stands still, so time played this way is never seen as
    // time away. The 1e-6 keeps a rounding error in the summed t from adding a frame: Run(1) is
    // exactly four frames of 0.25 s.
    for (double t = 0; t < secondsOfPlay - 1e-6; t += dt) wk::World::Get().Frame(dt);
  }

  // A saved countdown as the last session left it.
  void Saved(int energy, float countdown) {
    PreData::CurEnergy(energy);
    PreData::CDEnergyTime(countdown);
    // The stamp is the fake clock's present time, so Saved has to come before the clock is
    // advanced. A display still open would write over these values when it closes.
    PreData::TimeOffCDEnergy(wk::WallClock::NowUtc());
  }
};

// --- the time text ---

TEST(IntToTime, MinutesAndSeconds) {
  struct Case {
    float t;
    const char* text;
  };
  // There is no hours field, so 7200 s reads 120:00. Rounding to whole seconds comes before the
  // split into minutes: 59.6 becomes 60 and shows 01:00, not 00:60. For -5 the minutes round down
  // to -1 while the seconds keep their sign. The text 533333333:20 is 32,000,000,000 s, the
  // ceiling at which both infinity and 3e38 end up.
  const Case cases[] = {
      {0, "00:00"},       {9, "00:09"},     {60, "01:00"},      {1799, "29:59"},  {1800, "30:00"},
      {7200, "120:00"},   {90.5f, "01:30"},  {91.5f, "01:32"},   // halves to the even second
      {59.6f, "01:00"},   {119.7f, "02:00"},  // 59.5 s and more carry into the minutes
      {-5, "-01:-05"},
      // A tampered save's time: shown, never converted past the range.
      {std::nanf(""), "00:00"},
      {std::numeric_limits<float>::infinity(), "533333333:20"},
      {3e38f, "533333333:20"},
  };
  for (const auto& c : cases) EXPECT_EQ(Timer::IntToTime(c.t), c.text) << c.t;
}

// --- offline catch-up ---

struct CatchUp {
  const char* name;
  int energy;
  float countdown;
  int awaySeconds;  // negative: the device clock was set back
  int energyAfter;
  // Below zero means the next energy is already due; the text shows 00:00 and the following frame
  // hands it out.
  float countdownAfter;
  const char* timeText;
};

TEST_F(TimerTest, OfflineCatchUp) {
  // Whole steps of 1800 s in the time away each give one energy, and the remainder comes off the
  // saved countdown. 2000 s away is one step and 200 s, so 3 energy becomes 4 and 100 - 200 leaves
  // -100. 5405 s is three steps and 5 s, so 0 becomes 3 and 1800 - 5 leaves 1795. On reaching 5
  // the countdown goes back to 1800, whatever was left over.
  const CatchUp cases[] = {
      {"one gained, next one overdue", 3, 100, 2000, 4, -100, "00:00"},
      {"partial step", 2, 500, 400, 2, 100, "01:40"},
      {"several steps", 0, 1800, 3 * 1800 + 5, 3, 1795, "29:55"},
      {"exactly one interval to full", 4, 300, 1800, 5, 1800, "Full"},
      {"full stays full", 5, 700, 10000, 5, 1800, "Full"},
      {"above the maximum is lowered", 6, 1800, 10, 5, 1800, "Full"},
      {"days away", 1, 900, 3 * 86400, 5, 1800, "Full"},
      {"clock set back grants nothing", 2, 500, -3600, 2, 500, "08:20"},
      {"clock set back takes nothing", 6, 1800, -3600, 5, 1800, "Full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wk::World::Reset();  // the last display saves as it goes; do that before setting the stage
    store().DeleteAll();
    Saved(c.energy, c.countdown);
    CloseFor(seconds(c.awaySeconds));
    EnergyDisplay d = Show();
    EXPECT_EQ(PreData::CurEnergy(), c.energyAfter);
    EXPECT_FLOAT_EQ(d.timer->timeCountDown, c.countdownAfter);
    EXPECT_EQ(d.time->text, c.timeText);
    EXPECT_EQ(d.count->text, std::to_string(c.energyAfter));
    // Saved again from now, so the same time away is never counted twice; a clock set back
    // keeps the instant it found, so the set-back is never counted as time away later.
    EXPECT_FLOAT_EQ(PreData::CDEnergyTime(), c.countdownAfter);
    // With time away of zero or more the stamp is now, giving 0. With the clock 3600 s back the
    // stamp still lies ahead, giving -3600, which is why the expected value is the smaller of the
    // time away and 0.
    EXPECT_DOUBLE_EQ(SecondsSince(*PreData::TimeOffCDEnergy()), std::min(c.awaySeconds, 0));
  }
}

TEST_F(TimerTest, OverdueEnergyArrivesOnTheNextFrame) {
  Saved(3, 100);
  CloseFor(2000s);
  EnergyDisplay d = Show();
  ASSERT_EQ(PreData::CurEnergy(), 4);
  // One short frame is enough because the countdown stands at -100 after the catch-up: the fifth
  // energy is already owed and waits only for an update.
  wk::World::Get().Frame(1 / 60.f);
  EXPECT_EQ(PreData::CurEnergy(), 5);
  EXPECT_EQ(d.time->text, "Full");
  EXPECT_EQ(d.count->text, "5");
}

TEST_F(TimerTest, TimeZoneChangeWhileAwayCountsRealTime) {
  Saved(3, 100);
  wk::World::Reset();
  // 2000 s pass while the player flies from UTC+7 to UTC-5 (local time runs back 10 hours).
  clock->Advance(2000s);
  // Only the offset changes here; the UTC instant has moved by 2000 s. Reckoned in local time the
  // player would seem to have gone back in time and would get nothing.
  clock->SetUtcOffset(-5h);
  EnergyDisplay d = Show();
  EXPECT_EQ(PreData::CurEnergy(), 4);
  EXPECT_FLOAT_EQ(d.timer->timeCountDown, -100);
  // And the other way: 600 s flying east does not count the 12 hours the clock jumped.
  wk::World::Get().Frame(1 / 60.f);
  // The display has to close before Saved, or its closing save would replace the 2 energy and 1000
  // s set up next. From there 1000 - 600 leaves 400, while counting the 12 hour jump would have
  // filled the energy up.
  wk::World::Reset();
  Saved(2, 1000);
  clock->Advance(600s);
  clock->SetUtcOffset(7h);
  d = Show();
  EXPECT_EQ(PreData::CurEnergy(), 2);
  EXPECT_FLOAT_EQ(d.timer->timeCountDown, 400);
}

// Frames of play with the wall clock moving along, as on a device.
void PlayFor(wk::FakeWallClock& clock, double secondsOfPlay, float dt = 0.25f) {
  // Unlike the fixture's Run, this moves both times by the same dt, the clock first. Tests that
  // close the display after playing need it, since the stamp saved at closing must include the
  // time played.
  for (double t = 0; t < secondsOfPlay - 1e-6; t += dt) {
    clock.Advance(duration_cast<system_clock::duration>(duration<double>(dt)));
    wk::World::Get().Frame(dt);
  }
}

TEST_F(TimerTest, AClockSetBackForOneStartRefillsNothingOnceItIsRightAgain) {
  Saved(2, 500);
  // A minute later the game starts with the clock a day behind, is played for two minutes and
  // closed; then the clock is put right.
  CloseFor(60s - 24h);
  // The clock now reads almost a day before the saved stamp, so the countdown starts from the
  // saved 500 and the two minutes of play bring it to 380, shown as 06:20.
  EnergyDisplay d = Show();
  EXPECT_EQ(PreData::CurEnergy(), 2) << "a set-back is no time away";
  PlayFor(*clock, 120);
  EXPECT_EQ(d.time->text, "06:20");
  CloseFor(24h + 30s);
  d = Show();
  EXPECT_EQ(PreData::CurEnergy(), 2) << "the day the clock was behind is not handed out";
  // Real time since the last sound save: the minute before, the two minutes played (counted
  // once) and the half minute after.
  EXPECT_FLOAT_EQ(d.timer->timeCountDown, 500 - 60 - 120 - 30);
}

TEST_F(TimerTest, ASetBackClockDoesNotEndAFreePeriodEarly) {
  EnergyDisplay d = Show();
  d.timer->SetFreeHeart(true, 1800);
  CloseFor(-6h);
  d = Show();
  PlayFor(*clock, 60);
  // Moving forward by 6 h and 60 s cancels the set-back, so with the minute played just 120 s of
  // real time have passed since the period began. Counting from the wrong clock would make it over
  // six hours and end the period.
  CloseFor(6h + 60s);
  d = Show();
  ASSERT_TRUE(d.timer->isFreeEnergy()) << "only two minutes of the half hour have gone";
  EXPECT_NEAR(d.timer->curTimeFree(), 1800 - 120, 0.5);
}

TEST_F(TimerTest, ASavedCountdownTheGameCannotHaveWrittenRestartsTheStep) {
  struct Case {
    const char* name;
    const char* sqlValue;  // the float column as the save file holds it
  };
  const Case cases[] = {{"NULL", "NULL"}, {"past the float range", "1e300"}, {"more than a step", "5000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wk::World::Reset();
    store().DeleteAll();
    PreData::CurEnergy(3);
    // The store is closed while SQLite writes the row directly, because a float argument could
    // carry neither NULL nor 1e300. It is opened again before the display reads the value.
    store().Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/prefs.db").c_str(), &db), SQLITE_OK);
    const std::string sql =
        std::string("INSERT INTO prefs(key, type, fval) VALUES('CDEnergyTime', 1, ") + c.sqlValue + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(store().Open(folder));
    // Cleared here so that the count below covers this display alone. The bad value must be
    // reported once, not on every one of the four frames that follow.
    wk::DeviceLog::ClearCaptured();
    EnergyDisplay d = Show();
    PlayFor(*clock, 1);
    // The step restarts at 1800 and one second is played, leaving 1799.
    EXPECT_EQ(d.time->text, "29:59");
    EXPECT_EQ(wk::DeviceLog::Count("CDEnergyTime"), 1);
    EXPECT_EQ(PreData::CurEnergy(), 3);
  }
}

TEST_F(TimerTest, FirstStartCountsFromTheDefault) {
  // Energy alone is saved, with no countdown and no stamp, so there is no time away to work out
  // and the countdown begins at a full step.
  PreData::CurEnergy(4);
  EnergyDisplay d = Show();
  EXPECT_EQ(PreData::CurEnergy(), 4);
  EXPECT_FLOAT_EQ(d.timer->timeCountDown, 1800);
  EXPECT_EQ(d.time->text, "30:00");
  EXPECT_FALSE(wk::DeviceLog::Contains("Time off: ")) << "no catch-up, nothing to save yet";
}

// --- regeneration while shown ---

TEST_F(TimerTest, RegeneratesOneEnergyPerCountdownUpToTheMaximum) {
  Saved(3, 2);
  EnergyDisplay d = Show();
  Run(1);
  EXPECT_EQ(d.time->text, "00:01");
  // The last second runs out on the fourth of these five frames. The tolerance of 0.3 covers a
  // frame of 0.25 s that may already have come off the new step, while the saved value is exactly
  // 1800 because it is written at the step itself.
  Run(1.25);
  EXPECT_EQ(PreData::CurEnergy(), 4);
  EXPECT_EQ(d.count->text, "4");
  EXPECT_NEAR(d.timer->timeCountDown, 1800, 0.3);
  EXPECT_FLOAT_EQ(PreData::CDEnergyTime(), 1800) << "saved at the step";
  Run(1800);
  EXPECT_EQ(PreData::CurEnergy(), 5);
  EXPECT_EQ(d.time->text, "Full");
  Run(4000);
  EXPECT_EQ(PreData::CurEnergy(), 5) << "no regeneration past the maximum";
}

TEST_F(TimerTest, CountdownRestartsAt1800WhateverTheSceneInterval) {
  Saved(1, 1);
  EnergyDisplay d = Show();
  // A different interval on the component must not shorten the step: after the single saved second
  // has run out, the countdown is back near 1800, not 60.
  d.timer->timeInterval = 60;
  Run(1.25);
  EXPECT_EQ(PreData::CurEnergy(), 2);
  EXPECT_NEAR(d.timer->timeCountDown, 1800, 0.3);
}

TEST_F(TimerTest, HidingAndPausingSaveTheCountdown) {
  Saved(2, 600);
  EnergyDisplay d = Show();
  Run(100);
  d.timer->OnApplicationPause(true);
  EXPECT_TRUE(wk::DeviceLog::Contains("Game lost focus or paused."));
  // Frames took 100 s off the 600 while the wall clock stood still. The pause stores the pair of
  // 500 s and the present instant, from which resuming works out 500 - 200.
  EXPECT_NEAR(PreData::CDEnergyTime(), 500, 0.01);
  EXPECT_EQ(store().GetString("TimeOffCDEnergy"), EncodeInstant(wk::WallClock::NowUtc()));
  EXPECT_TRUE(wk::DeviceLog::Contains("Time off: " + store().GetString("TimeOffCDEnergy")));

  clock->Advance(200s);
  d.timer->OnApplicationPause(false);
  EXPECT_TRUE(wk::DeviceLog::Contains("Resume game"));
  EXPECT_NEAR(d.timer->timeCountDown, 300, 0.01);

  // No frames run during these 50 s, so the countdown stays at 300. Hiding stamps the later
  // instant, which keeps them out of the catch-up, and only the next 100 s count.
  clock->Advance(50s);
  d.root->SetActive(false);  // the home screen hides
  EXPECT_NEAR(PreData::CDEnergyTime(), 300, 0.01);
  EXPECT_EQ(store().GetString("TimeOffCDEnergy"), EncodeInstant(wk::WallClock::NowUtc()));
  clock->Advance(100s);
  d.root->SetActive(true);
  EXPECT_NEAR(d.timer->timeCountDown, 200, 0.01);

  d.timer->OnApplicationQuit();
  EXPECT_NEAR(PreData::CDEnergyTime(), 200, 0.01);
}

TEST_F(TimerTest, PauseWhileHiddenKeepsTheTimeSinceHiding) {
  Saved(2, 600);
  EnergyDisplay d = Show();
  d.root->SetActive(false);  // a level is being played
  clock->Advance(300s);
  // A pause while hidden must leave the stamp from hiding alone. Stamping again here would lose
  // the first 300 s and leave 500 instead of 600 - 400 = 200.
  d.timer->OnApplicationPause(true);
  clock->Advance(100s);
  d.timer->OnApplicationPause(false);
  d.root->SetActive(true);
  EXPECT_NEAR(d.timer->timeCountDown, 200, 0.01) << "all 400 s away count";
}

// --- free-energy periods ---

TEST_F(TimerTest, FreePeriodShowsItsTimeAndFreezesRegeneration) {
  Saved(0, 100);
  EnergyDisplay d = Show();
  ASSERT_TRUE(d.addShown());
  d.timer->SetFreeHeart(true, 1800);
  EXPECT_EQ(d.time->text, "30:00");
  EXPECT_TRUE(d.heartShown());
  EXPECT_FALSE(d.addShown()) << "no add button while hearts are free";
  EXPECT_TRUE(PreData::IsFreeEnergy());
  EXPECT_FLOAT_EQ(PreData::CDFreeEnergyTime(), 1800);
  EXPECT_FLOAT_EQ(PreData::CDEnergyTime(), 100);

  // 600 s is well past the 100 s left on the countdown, so without the freeze an energy would have
  // arrived by now.
  Run(600);
  EXPECT_EQ(d.time->text, "20:00");
  EXPECT_EQ(PreData::CurEnergy(), 0) << "the countdown waits during the free period";
  EXPECT_FLOAT_EQ(d.timer->timeCountDown, 100);
}

TEST_F(TimerTest, FreePeriodEndingWhileShown) {
  Saved(0, 1000);
  EnergyDisplay d = Show();
  d.timer->SetFreeHeart(true, 10);
  // One frame more than the ten seconds, so that the end of the period is surely handled. The
  // countdown text still reads 16:40, as even 999.75 rounds to 1000 s.
  Run(10.25);
  EXPECT_FALSE(d.timer->isFreeEnergy());
  EXPECT_FALSE(PreData::IsFreeEnergy());
  EXPECT_FALSE(d.heartShown());
  EXPECT_TRUE(d.addShown());
  EXPECT_EQ(d.time->text, "16:40") << "the countdown is back on the display";
  Run(1);
  EXPECT_NEAR(d.timer->timeCountDown, 999, 0.3);
}

TEST_F(TimerTest, FreePeriodEndingAtFullShowsFull) {
  Saved(5, 1800);
  EnergyDisplay d = Show();
  d.timer->SetFreeHeart(true, 5);
  Run(6);
  EXPECT_EQ(d.time->text, "Full");
}

TEST_F(TimerTest, FreePeriodStillRunningAfterTimeAway) {
  Saved(2, 100);
  EnergyDisplay d = Show();
  d.timer->SetFreeHeart(true, 1800);
  // Closing ends the old display's life, so d is filled again before it is read. Energy stays at 2
  // although the 100 s countdown would have run out, because the period still has 1800 - 600 s to
  // go.
  CloseFor(600s);
  d = Show();
  EXPECT_TRUE(d.timer->isFreeEnergy());
  EXPECT_NEAR(d.timer->curTimeFree(), 1200, 0.01);
  EXPECT_EQ(d.time->text, "20:00");
  EXPECT_TRUE(d.heartShown());
  EXPECT_EQ(d.count->text, "2");
  EXPECT_TRUE(wk::DeviceLog::Contains("Time Off: 600"));
  EXPECT_TRUE(wk::DeviceLog::Contains("Cur Time Free: 1800"));
}

TEST_F(TimerTest, FreePeriodRunningOutWhileClosed) {
  Saved(2, 100);
  EnergyDisplay d = Show();
  d.timer->SetFreeHeart(true, 1800);
  CloseFor(2000s);
  d = Show();
  EXPECT_TRUE(wk::DeviceLog::Contains("hết time free"));
  EXPECT_FALSE(d.timer->isFreeEnergy());
  EXPECT_FALSE(PreData::IsFreeEnergy());
  EXPECT_FALSE(d.heartShown());
  // The catch-up counts from the countdown saved when the period began, free time included.
  EXPECT_EQ(PreData::CurEnergy(), 3);
  // All 2000 s count: one whole step takes 2 to 3, and the other 200 s come off the saved 100. The
  // next frame pays the overdue energy and starts a fresh step.
  EXPECT_FLOAT_EQ(d.timer->timeCountDown, -100);
  wk::World::Get().Frame(1 / 60.f);
  EXPECT_EQ(PreData::CurEnergy(), 4);
  EXPECT_EQ(d.time->text, "30:00");
}

TEST_F(TimerTest, ClockSetBackDoesNotExtendAFreePeriod) {
  EnergyDisplay d = Show();
  d.timer->SetFreeHeart(true, 600);
  CloseFor(-3600s);
  d = Show();
  // The time left stays at 600; taking the negative time away at face value would stretch it to
  // 4200.
  EXPECT_NEAR(d.timer->curTimeFree(), 600, 0.01);
}

TEST_F(TimerTest, SecondFreePeriodRestartsAtItsOwnLength) {
  EnergyDisplay d = Show();
  d.timer->SetFreeHeart(true, 1800);
  Run(300);
  // The new length replaces the 1500 s still left and is not added to it. The run of 601 s proves
  // it, as either the old rest or a sum of 2100 s would still be going.
  d.timer->SetFreeHeart(true, 600);
  EXPECT_EQ(d.time->text, "10:00");
  EXPECT_FLOAT_EQ(PreData::CDFreeEnergyTime(), 600);
  Run(601);
  EXPECT_FALSE(d.timer->isFreeEnergy());
}

// --- add button ---

TEST_F(TimerTest, AddButtonOnlyAtZeroOutsideAFreePeriod) {
  struct Case {
    int energy;
    bool free;
    bool shown;
  };
  // Energy below zero counts as empty too, so -1 shows the button. The last case has no energy
  // either, but the free period hides it.
  for (Case c : {Case{0, false, true}, Case{-1, false, true}, Case{1, false, false},
                 Case{5, false, false}, Case{0, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "energy " << c.energy << (c.free ? " free" : ""));
    wk::World::Reset();
    store().DeleteAll();
    Saved(c.energy, 1800);
    EnergyDisplay d = Show();
    if (c.free) d.timer->SetFreeHeart(true, 60);
    EXPECT_EQ(d.addShown(), c.shown);
  }
}

TEST_F(TimerTest, AddButtonOpensThePopupWhoseAdGrantsOneEnergy) {
  Saved(0, 1800);
  EnergyDisplay d = Show();
  std::function<void()> afterAd;
  // Stands in for the popup and keeps the continuation, letting the test choose when the ad ends.
  // The assertion comes before the call because calling an empty std::function throws.
  d.timer->openAddEnergy = [&](std::function<void()> a) { afterAd = std::move(a); };
  d.add->onClick.Invoke();
  EXPECT_TRUE(wk::DeviceLog::Contains("SHOW VIDEO REWARD"));
  ASSERT_TRUE(afterAd);
  EXPECT_EQ(PreData::CurEnergy(), 0) << "nothing before the ad";
  afterAd();
  EXPECT_EQ(PreData::CurEnergy(), 1);
  EXPECT_EQ(d.count->text, "1");
  EXPECT_FALSE(d.addShown());
}

TEST_F(TimerTest, AdEndingAfterTheDisplayWentStillGrants) {
  Saved(0, 1800);
  EnergyDisplay d = Show();
  std::function<void()> afterAd;
  d.timer->openAddEnergy = [&](std::function<void()> a) { afterAd = std::move(a); };
  d.add->onClick.Invoke();
  // The display goes while the ad is still running. The continuation must then grant through the
  // save without touching the timer or its texts.
  wk::World::Reset();
  afterAd();
  EXPECT_EQ(PreData::CurEnergy(), 1);
}

TEST_F(TimerTest, HiddenDisplayDoesNotAnswerTheAddButton) {
  Saved(0, 1800);
  EnergyDisplay d = Show();
  int opened = 0;
  d.timer->openAddEnergy = [&](std::function<void()>) { ++opened; };
  // Hiding has to take the listener off and showing has to put it back. The press while hidden
  // opens nothing and the press afterwards opens one popup; a listener left on would make the
  // total higher.
  d.timer->node()->SetActive(false);
  d.add->onClick.Invoke();
  d.timer->node()->SetActive(true);
  d.add->onClick.Invoke();
  EXPECT_EQ(opened, 1) << "bound once again, not twice";
  EXPECT_EQ(d.add->onClick.listenerCount(), 1);
}

}  // namespace
}  // namespace whiskers
