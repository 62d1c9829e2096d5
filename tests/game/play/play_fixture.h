// The play screen built headless on a clean save: camera, board with a small test level file,
// level controller, in-game display with boosters and pointer, warning banner. Fixed 1/60 s
// frames; stand-ins of ads and analytics reset; a fixed seed.
//
// Every test level is 3 x 4 and lasts 60 s:
//   row 0: a cat facing right on an empty row (tapped, it runs off the board);
//   row 1: a cat facing right, its fruit, then an arrow (tapped, it eats, grows to two cells
//          and bumps);
//   row 2: fruit of colours 3 and 4, empty cells.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../progress/progress_fixture.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/board/camera_controller.h"
#include "game/board/fruit.h"
#include "game/board/level_data.h"
#include "game/cat/path_generator.h"
#include "game/cat/worm.h"
#include "game/play/booster.h"
#include "game/play/booster_manager.h"
#include "game/play/game_controller.h"
#include "game/play/tutorial.h"
#include "game/play/ui_game.h"
#include "game/progress/pre_data.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/screens/popup_warning.h"
#include "game/services/popup_internet.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_utils.h"
#include "game/services/bootstrap.h"
#include "sdk/analytics_client.h"
#include "sdk/logcat_utils.h"

namespace whiskers::testing {

inline std::string PlayTestLevels(int count = 15) {
  Data d;
  for (int i = 0; i < count; ++i) {
    LevelData l;
    l.id = i + 1;
    l.time = 60;
    l.RowSize = 3;
    l.ColSize = 4;
    l.arrayData = {{"W1", 1}, {"NONE", 0}, {"NONE", 0}, {"NONE", 0},
                   {"W2", 1}, {"F2", 0},   {"ARROW", 0}, {"NONE", 0},
                   {"F3", 0}, {"F4", 0},   {"NONE", 0}, {"NONE", 0}};
    d.data.push_back(l);
  }
  return DataToJson(d);
}

class PlayFixture : public SaveFixture {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    SaveFixture::SetUp();
    wk::Platform::Reset();
    wk::Input::Reset();
    Bootstrap::ResetRun();
    BaseService::LogcatUtils::Reset();
    sdk::AnalyticsClient::Clear();
    wk::Random::Seed(20240310);
    Build();
  }

  /// The scene objects, then one frame so the controller's start-up runs (home screen).
  void Build() {
    camera = CameraController::Create();
    board = BoardController::Create();
    ASSERT_TRUE(board->LoadDataFromJson(PlayTestLevels(), "play test levels"));
    game = GameController::Create();
    ui = UIGame::Create(nullptr);
    PopupController::instance()->popupWarning = PopupWarning::Create(nullptr);
    boosters = BoosterManager::instance();
    Frame();
  }

  void Frame() { wk::World::Get().Frame(kDt); }
  void Run(float seconds) {
    int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
  }
  template <class F>
  bool RunUntil(F pred, float limit = 20) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  /// Level index `index` as the home play button starts it, run until the curtain has gone,
  /// plus the frame in which the new cats start.
  void StartLevel(int index) {
    game->StartLevelDirect(index);
    RunWhileCurtain();
    Frame();
  }
  void RunWhileCurtain() {
    for (int i = 0; i < 600 && Loading::instance()->isLoading; ++i) Frame();
  }

  std::string Clock() const { return ui->_textTime->text; }
  PopupController* popups() const { return PopupController::instance(); }
  Worm* Cat(int r, int c) const { return dynamic_cast<Worm*>(board->GetCell(r, c)); }
  Booster* Slot(int k) const { return boosters->arrBoosters[static_cast<size_t>(k)]; }
  bool Press(const std::string& path) {
    std::string why;
    bool ok = wk::UiPaths::Press(path, &why);
    if (!ok) ADD_FAILURE() << path << ": " << why;
    return ok;
  }
  /// Cells of the board whose kind is WORM (cat bodies).
  int WormCells() const {
    int n = 0;
    for (int r = 0; r < board->GetRow(); ++r)
      for (int c = 0; c < board->GetCol(); ++c)
        if (board->GetCell(r, c)->type == TypeCell::WORM) ++n;
    return n;
  }
  bool Still(Worm* w) const { return !w->_isMoving && wk::RunningRoutineCount(w->pathGenerator) == 0; }

  static bool Near(wk::Color a, wk::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
  }

  /// Analytics events named `name`, in order.
  std::vector<sdk::AnalyticsEventRecord> Events(const std::string& name) const {
    std::vector<sdk::AnalyticsEventRecord> out;
    for (const auto& e : sdk::AnalyticsClient::events())
      if (e.name == name) out.push_back(e);
    return out;
  }

  CameraController* camera = nullptr;
  BoardController* board = nullptr;
  GameController* game = nullptr;
  UIGame* ui = nullptr;
  BoosterManager* boosters = nullptr;
};

}  // namespace whiskers::testing
