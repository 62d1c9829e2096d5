// Every shipped level played in the real game, headless, by the solver's taps: the whole main
// scene from the designer's jump into the level, with its clock, its hard-level warning, its
// booster claims and tutorial pointers, and taps at the cats' and crabs' cells as a finger would
// give them. Each tap is given once the last move is over. After every move the real grid must
// hold what the solver's model says, each move must take as long as the model says, and the last
// cat out must win the level before its clock runs out. Where a tutorial makes the player use a
// booster that changes the board (shrink, magic), the model does the same and the solver plans
// the rest afresh. The levels are split into batches that ctest runs side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "../progress/progress_fixture.h"
#include "engine/assets.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/board/crab.h"
#include "game/board/fruit.h"
#include "game/board/level_data.h"
#include "game/cat/path_generator.h"
#include "game/cat/worm.h"
#include "game/main_scene.h"
#include "game/play/booster_manager.h"
#include "game/play/game_controller.h"
#include "game/play/tutorial.h"
#include "game/progress/pre_data.h"
#include "game/services/bootstrap.h"
#include "sdk/analytics_client.h"
#include "sdk/logcat_utils.h"
#include "tools/level_build.h"
#include "tools/level_tools.h"

namespace whiskers::testing {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kBatches = 20;

std::string ShippedPath() { return std::string(WHISKERS_ASSETS) + "/DataLevelsGenerator/data_level.json"; }

const Data& Shipped() {
  static const Data d = [] {
    auto text = wk::Assets::ReadPath(ShippedPath());
    auto parsed = text ? ParseData(*text) : std::nullopt;
    return parsed ? *parsed : Data{};
  }();
  return d;
}

/// How a move went in the game next to what the model said of it.
struct MoveTime {
  std::string what;
  double model = 0, real = 0;
  int turns = 0;
};

class ShippedReplay : public SaveFixture, public ::testing::WithParamInterface<int> {
 protected:
  void Frame() { wk::World::Get().Frame(kDt); }
  template <class F>
  bool RunUntil(F pred, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  GameController* game() const { return GameController::instance(); }
  BoardController* board() const { return BoardController::instance(); }

  /// A new install, jumped straight into level index `index` as a designer does.
  void StartFresh(int index) {
    wk::World::Reset();
    wk::Time::Reset();
    wk::KeyValueStore::Get().Close();
    const std::string save = folder + "/level" + std::to_string(index);
    std::filesystem::create_directories(save);
    ASSERT_TRUE(wk::KeyValueStore::Get().Open(save));
    wk::Platform::Reset();
    wk::Input::Reset();
    wk::Input::Install();
    Bootstrap::ResetRun();
    BaseService::LogcatUtils::Reset();
    sdk::AnalyticsClient::Clear();
    wk::Random::Seed(1000 + static_cast<uint32_t>(index));
    PreData::SetIsFirstPlayGame();
    GameSetup setup;
    setup.levelsFile = ShippedPath();
    setup.playLevel = index;
    BuildMainScene(setup);
    Frame();
  }

  bool Still() const {
    for (Worm* w : board()->listWormCurrent)
      if (w->_isMoving || wk::RunningRoutineCount(w->pathGenerator) > 0) return false;
    for (Crab* c : board()->listCrab)
      if (c->_nextCell) return false;
    return true;
  }

  std::string RealKinds() const {
    std::string s;
    for (int r = 0; r < board()->GetRow(); ++r) {
      for (int c = 0; c < board()->GetCol(); ++c) s += std::string(ToString(board()->GetCell(r, c)->type)).substr(0, 2) + " ";
      s += '\n';
    }
    return s;
  }
  static std::string ModelKinds(const SimBoard& b) {
    std::string s;
    for (int r = 0; r < b.rows; ++r) {
      for (int c = 0; c < b.cols; ++c) s += std::string(ToString(b.cells[static_cast<size_t>(r * b.cols + c)].kind)).substr(0, 2) + " ";
      s += '\n';
    }
    return s;
  }

  /// A finger's tap on the centre of a board cell.
  void TapCell(int r, int c) {
    wk::Camera* cam = wk::Camera::main();
    ASSERT_NE(cam, nullptr);
    wk::Input::InjectTap(cam->WorldToScreenPoint(board()->CellPosition(r, c).xy()));
  }

  /// Presses a UI element once it takes presses (a tutorial pointer or an animation may hold it).
  void PressWhenReady(const std::string& path) {
    EXPECT_TRUE(RunUntil([&] { return wk::UiPaths::Press(path); }, 6)) << path << " never took the press";
    Frame();
  }

  /// Plays one tap of the plan and checks it against the model.
  void PlayTap(TimedBoard& timed, int tap, std::vector<MoveTime>& times) {
    const SimBoard& model = timed.board();
    const std::string what = CatLabel(model, tap);
    int r = 0, c = 0;
    if (model.IsCrabTap(tap)) {
      const SimCrab& crab = model.crabs[static_cast<size_t>(tap) - model.cats.size()];
      r = crab.cell / model.cols;
      c = crab.cell % model.cols;
    } else {
      const SimCat& cat = model.cats[static_cast<size_t>(tap)];
      r = cat.Head() / model.cols;
      c = cat.Head() % model.cols;
      // Right before a special fruit, the player waits for the cat's colour.
      const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
      if (BaseCell* ahead = board()->GetCell(r + dr[cat.dir], c + dc[cat.dir]); ahead && ahead->type == TypeCell::FRUITSPECIAL) {
        Worm* w = board()->listWormInit[static_cast<size_t>(tap)];
        ASSERT_TRUE(RunUntil([&] { return ahead->id == w->id; }, 10)) << what << " never saw its colour";
      }
    }
    const int before = board()->countWorm;
    TapCell(r, c);
    const TapOutcome expected = timed.Tap(tap);
    const std::string detail = " (" + std::to_string(expected.steps) + " cells, " + std::to_string(expected.eaten) +
                               " eaten, " + std::to_string(expected.turns) + " corners" +
                               (expected.left ? ", leaves)" : ")");
    int frames = 0;
    Frame();
    ++frames;
    for (; frames < 60 * 60 && !Still(); ++frames) Frame();
    ASSERT_TRUE(Still()) << what << " is still moving after a minute";
    if (expected.left) {
      EXPECT_EQ(board()->countWorm, before - 1) << what << " should have left";
    }
    times.push_back({what + detail, expected.seconds, frames * static_cast<double>(kDt), expected.turns});
    // A cat on wool opens the wool box (the move goes on under it); the player says no thanks.
    // Two balls on one way open two boxes, one after the other.
    auto boxUp = [] {
      wk::Node* b = wk::UiPaths::Find("PopupWool/btnNoThanks");
      return b && b->activeInHierarchy();
    };
    for (int box = 0; box < 4 && RunUntil(boxUp, 0.1f); ++box) {
      PressWhenReady("PopupWool/btnNoThanks");
      RunUntil([&] { return !boxUp(); }, 3);
      RunUntil(boxUp, 1);
    }
    ASSERT_TRUE(RunUntil([&] { return game()->curState != StateGame::PAUSE; }, 3)) << "play does not go on";
    ASSERT_EQ(RealKinds(), ModelKinds(model)) << "after tapping " << what;
  }

  void Replay(const LevelData& level, std::vector<MoveTime>& times) {
    const int index = level.id - 1;
    StartFresh(index);
    ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING || BoosterManager::instance()->isClaiming(); }, 10))
        << "the level never started";
    TimedBoard model(SimBoard::FromLevel(level));
    std::vector<int> first;

    // The booster claim of this level, and the pointer at the claimed booster.
    const int claimSlot = index == 2 ? 0 : index == 5 ? 1 : index == 8 ? 2 : index == 11 ? 3 : -1;
    if (claimSlot >= 0) {
      ASSERT_TRUE(RunUntil([] { return BoosterManager::instance()->isClaiming(); }, 3)) << "no claim on this level";
      PressWhenReady("BoosterManager/btnClaim");
      ASSERT_TRUE(RunUntil([] { return !BoosterManager::instance()->isClaiming(); }, 5));
      if (claimSlot != 1) {
        PressWhenReady("BoosterManager/arrBoosters/" + std::to_string(claimSlot));
        // Magic gives every fruit and cat one colour, drawn by the game.
        if (claimSlot == 2) model.Magic(board()->prevRandom);
      }
    }
    ASSERT_TRUE(RunUntil([&] { return !game()->_isHardLevel; }, 6)) << "the hard-level warning stays";

    // A pointer on a cat: that cat goes first.
    if (game()->isTutorial && game()->tutorial && game()->tutorial->cellSelected) {
      const auto& cats = board()->listWormInit;
      const auto it = std::find(cats.begin(), cats.end(), game()->tutorial->cellSelected.get());
      ASSERT_NE(it, cats.end());
      first.push_back(static_cast<int>(it - cats.begin()));
    }
    SolveOptions o;
    o.firstTaps = first;
    SolveResult plan = SolveBoardRobust(model.board(), o);
    ASSERT_TRUE(plan.solvable()) << SketchOf(level);
    ASSERT_EQ(RealKinds(), ModelKinds(model.board()));

    for (size_t i = 0; i < plan.taps.size(); ++i) {
      PlayTap(model, plan.taps[i], times);
      if (::testing::Test::HasFatalFailure()) return;
      if (index == 5 && i == 0) {
        // The first cat's tap hands the pointer to the shrink booster.
        PressWhenReady("BoosterManager/arrBoosters/1");
        ASSERT_TRUE(RunUntil([&] { return Still(); }, 5));
        model.Shrink();
        ASSERT_EQ(RealKinds(), ModelKinds(model.board())) << "after the shrink";
        SolveResult rest = SolveBoardRobust(model.board());
        ASSERT_TRUE(rest.solvable()) << "after the shrink";
        plan.taps.resize(1);
        plan.taps.insert(plan.taps.end(), rest.taps.begin(), rest.taps.end());
      }
    }
    EXPECT_TRUE(RunUntil([&] { return game()->curState == StateGame::WIN; }, 2)) << "the last cat left but no win";
    EXPECT_GT(game()->_timePlay, 0) << "won with no time left";
  }
};

TEST_P(ShippedReplay, TheSolversTapsWinEveryLevelInTheRealGame) {
  const Data& d = Shipped();
  ASSERT_EQ(d.data.size(), 200u);
  std::vector<MoveTime> times;
  for (size_t i = static_cast<size_t>(GetParam()); i < d.data.size(); i += kBatches) {
    const LevelData& level = d.data[i];
    SCOPED_TRACE("level " + std::to_string(level.id));
    const size_t from = times.size();
    Replay(level, times);
    if (HasFatalFailure()) return;
    // Each move takes as long in the game as the timed model says, to the frame.
    for (size_t k = from; k < times.size(); ++k)
      EXPECT_NEAR(times[k].real, times[k].model, 1.5 * kDt) << times[k].what << " (move " << k - from + 1 << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Batches, ShippedReplay, ::testing::Range(0, kBatches));

}  // namespace
}  // namespace whiskers::testing
