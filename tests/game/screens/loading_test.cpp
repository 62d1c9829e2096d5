// The loading curtain (order of its two actions, its restart rule) and the start-up screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/graphics.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/warmup.h"
#include "game/screens/scene_loading.h"
#include "screens_fixture.h"

namespace whiskers::testing {
namespace {

// Collects what the curtain's actions leave behind. Each closure from Note adds its label, the
// fixture time and the panel position to one list, which the tests read for order, timing and
// coverage.
class LoadingTest : public ScreensFixture {
 protected:
  struct Event {
    std::string what;
    double at;
    wk::Vec2 panel;
  };
  // The position is read when the closure runs, not when Note is called. The label is captured by
  // value, but the fixture by pointer, so a closure must not outlive its test.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { events.push_back({what, now, curtain()->rect->localPosition.xy()}); };
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.what);
    return out;
  }
  std::vector<Event> events;
};

TEST_F(LoadingTest, FirstRunsWhenCoveredAndDelayPassedSecondWhenGone) {
  Loading* l = curtain();
  const double start = now;
  l->StartLoading(Note("first"), Note("second"));
  EXPECT_TRUE(l->isLoading);
  EXPECT_TRUE(l->curtain()->activeSelf());
  EXPECT_TRUE(l->mask->node()->activeInHierarchy()) << "taps are blocked from the start";
  ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }, 5));

  ASSERT_EQ(Names(), (std::vector<std::string>{"first", "second"}));
  EXPECT_NEAR(events[0].panel.y, 0, 0.01f) << "the screen is covered";
  // Frame advances now only after the world has run, so an action inside a frame is stamped one
  // kDt behind the time elapsed. The 1.5 frames of slack cover that and rounding.
  EXPECT_GE(events[0].at - start, l->duration + l->delay - 1.5 * kDt);
  EXPECT_LE(events[0].at - start, l->duration + l->delay + 4 * kDt);
  EXPECT_EQ(events[1].panel, l->initPos);
  // The second action waits for the slide in, the delay and the slide out, hence twice the
  // duration plus one delay.
  EXPECT_GE(events[1].at - start, 2 * l->duration + l->delay - 1.5 * kDt);
  EXPECT_LE(events[1].at - start, 2 * l->duration + l->delay + 5 * kDt);
  EXPECT_FALSE(l->isLoading);
  EXPECT_FALSE(l->curtain()->activeSelf());
}

TEST_F(LoadingTest, EmptyActionsSlideInAndOut) {
  Loading* l = curtain();
  l->StartLoading({}, {});
  // After 1.2 s the slide in is over and the slide out has not begun, so the panel must stand
  // exactly at the centre.
  Run(1.2f);
  EXPECT_EQ(l->rect->localPosition.xy(), (wk::Vec2{0, 0}));
  ASSERT_TRUE(RunUntil([&] { return !l->isLoading; }, 3));
  EXPECT_EQ(l->rect->localPosition.xy(), l->initPos);
  EXPECT_FALSE(l->curtain()->activeSelf());
}

struct RestartCase {
  const char* when;
  float restartAfter;  // seconds after the first StartLoading
  // True when the first action of the interrupted run is still expected in the log. The second
  // action of that run is never expected.
  bool firstOfEarlierRuns;
};

class CurtainRestartTest : public LoadingTest, public ::testing::WithParamInterface<RestartCase> {};

// Starts run B over run A at three points of A. A restart at 0.5 s must log only "B first", "B
// second"; one at 1.2 s or 1.9 s also keeps "A first" in front.
TEST_P(CurtainRestartTest, EarlierSecondIsDroppedAndTheNewRunCompletes) {
  const RestartCase& c = GetParam();
  Loading* l = curtain();
  l->StartLoading(Note("A first"), Note("A second"));
  Run(c.restartAfter);
  l->StartLoading(Note("B first"), Note("B second"));
  EXPECT_EQ(l->rect->localPosition.xy(), l->initPos) << "back at its rest, starting over";
  // Long enough for B to finish and for a leftover action of A to show up in the log.
  Run(5);
  std::vector<std::string> expected;
  // A first that already ran, or was waiting out the delay, is not taken back.
  if (c.firstOfEarlierRuns) expected.push_back("A first");
  expected.push_back("B first");
  expected.push_back("B second");
  EXPECT_EQ(Names(), expected) << c.when;
  EXPECT_FALSE(l->isLoading);
}

INSTANTIATE_TEST_SUITE_P(Table, CurtainRestartTest,
                         ::testing::Values(RestartCase{"while sliding in", 0.5f, false},
                                           RestartCase{"while waiting out the delay", 1.2f, true},
                                           RestartCase{"while sliding out", 1.9f, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(LoadingTest, CurtainCatComesFromTheFirstThreeSkins) {
  Loading* l = curtain();
  l->listAnimCat.push_back("cat5");  // a fourth skin is never drawn
  // With an even draw over four skins, 30 draws would all miss the fourth with a chance of 0.75 to
  // the power 30, about 0.0002, so a wrong range hardly slips through.
  for (int i = 0; i < 30; ++i) {
    l->StartLoading({}, {});
    const std::string skin = l->catAnim->skin();
    EXPECT_TRUE(skin == l->listAnimCat[0] || skin == l->listAnimCat[1] || skin == l->listAnimCat[2]) << skin;
    EXPECT_TRUE(l->catAnim->GetCurrent(0)->loop);
  }
}

// Builds on SaveFixture because ScreensFixture goes straight to the main scene in SetUp, which
// would skip the start-up screen tested here.
class StartUpTest : public SaveFixture {};

TEST_F(StartUpTest, StartUpScreenLoadsMainAfterSevenAndAHalfSeconds) {
  wk::World& w = wk::World::Get();
  PreData::SetIsFirstPlayGame();
  RegisterGameScenes(GameSetup{});
  StartGame(GameSetup{});
  ASSERT_EQ(w.activeScene(), "SceneLoading");
  auto* screen = w.FindComponent<SceneLoading>();
  ASSERT_NE(screen, nullptr);
  // A weak pointer watches the picture without keeping it alive, so its expiry at the end shows
  // that the last owner let go.
  std::weak_ptr<wk::Texture> barPicture = screen->barFill->sprite;
  ASSERT_FALSE(barPicture.expired());

  constexpr float kDt = 1.0f / 60;
  double t = 0;
  std::string seenText;
  // The 10 s limit ends the loop if Main never comes; the time check below then fails instead of
  // the test hanging.
  while (w.activeScene() != "Main" && t < 10) {
    w.Frame(kDt);
    t += kDt;
    // The text is copied while the start-up screen still exists, because screen must not be read
    // once Main is active.
    if (t > 1 && t < 1.1 && seenText.empty()) seenText = screen->_textLoading->text;
  }
  EXPECT_NEAR(t, 7.5, 3 * kDt);
  EXPECT_EQ(wk::Warmup::pending(), 0u) << "the game's art was painted while the screen showed";
  EXPECT_EQ(seenText.rfind("loading", 0), 0u) << seenText;
  EXPECT_EQ(w.FindComponent<SceneLoading>(), nullptr) << "the start-up screen is gone";
  EXPECT_TRUE(barPicture.expired()) << "and its own pictures with it";
  w.Frame(kDt);
  EXPECT_TRUE(UIManager::isInstanceAlive());
  EXPECT_TRUE(UIHome::instance()->isShown());
}

#if GTEST_HAS_DEATH_TEST  // no second process beside a web page

// In a fresh process (a threadsafe death test starts the binary again): no earlier test has
// painted the frost.
bool FrostHeld() {
  for (const auto& t : wk::Texture::Inventory())
    if (t.name == "FrostOverlay") return true;
  return false;
}
// Runs in the child process and reports by exit code: 0 when the frost appears only after the
// unlock, 1 when it is there too early, 2 when it never comes.
void FrostComesWithTheFreezeBooster() {
  wk::World& w = wk::World::Get();
  RegisterGameScenes(GameSetup{});
  StartGame(GameSetup{});
  // 600 frames are 10 s, enough for the 7.5 s start-up; the next 60 give the main scene a second
  // in which wrongly early painting would show.
  for (int i = 0; i < 600 && w.activeScene() != "Main"; ++i) w.Frame(1.0f / 60);
  for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60);
  if (FrostHeld()) std::exit(1);  // locked: nothing on screen can show it
  PreData::SetBoosterUnlock(TypeBooster::FREEZE);
  for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60);
  std::exit(FrostHeld() ? 0 : 2);  // painted within a second of the unlock
}

TEST_F(StartUpTest, TheFrostIsPaintedOnceTheFreezeBoosterIsUnlocked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FrostComesWithTheFreezeBooster(), ::testing::ExitedWithCode(0), "");
}

#endif

TEST_F(StartUpTest, BarFillsWithTheFrontAndTheScreenFadesToBlackBeforeMain) {
  wk::World& w = wk::World::Get();
  RegisterGameScenes(GameSetup{});
  StartGame(GameSetup{});
  auto* screen = w.FindComponent<SceneLoading>();
  constexpr float kDt = 1.0f / 60;
  auto run = [&](float s) {
    // Adding 0.5 rounds to the nearest frame count, so 0.4 s gives 24 frames even if the division
    // lands just under 24.
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) w.Frame(kDt);
  };
  run(0.4f);
  EXPECT_FLOAT_EQ(screen->front->localPosition.x, SceneLoading::kFrontStartX);
  EXPECT_FALSE(screen->mask->node()->activeSelf());
  run(3.1f);  // halfway through the slide
  EXPECT_NEAR(screen->barFill->fillAmount, 0.5f, 0.02f);
  // The runs add up: 0.4 + 3.1 + 3.5 s is 7 s, half a second before the switch to Main.
  run(3.5f);  // 7 s: the fade is half done
  EXPECT_TRUE(screen->mask->node()->activeSelf());
  EXPECT_NEAR(screen->mask->color.a, 0.5f, 0.05f);
}

}  // namespace
}  // namespace whiskers::testing
