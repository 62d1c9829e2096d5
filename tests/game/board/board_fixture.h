// A board on a clean save, with its own assets folder for the shipped level file, the remote
// level text in the store, and the play controller present but idle (its start-up would open the
// home screen). Levels are written as sketches (level_tools.h). Fixed 1/60 s frames.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../progress/progress_fixture.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "game/board/board_controller.h"
#include "game/board/camera_controller.h"
#include "game/board/crab.h"
#include "game/board/fruit.h"
#include "game/board/level_data.h"
#include "tools/level_tools.h"
#include "game/board/pooling.h"
#include "game/play/game_controller.h"
#include "game/cat/worm.h"
#include "game/progress/pre_data.h"

namespace whiskers::testing {

/// A level file from sketches; aborts the test on a bad sketch.
inline std::string LevelsText(const std::string& sketches) {
  std::string error;
  auto levels = ParseSketchFile(sketches, &error);
  EXPECT_TRUE(levels) << error;
  Data d;
  if (levels) d.data = *levels;
  return DataToJson(d);
}

class BoardFixture : public SaveFixture {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    SaveFixture::SetUp();
    assets = folder + "/assets";
    std::filesystem::create_directories(assets + "/DataLevelsGenerator");
    wk::Assets::SetRoot(assets);
    wk::Random::Seed(7);
    game = GameController::instance();
    game->SetEnabled(false);
  }

  void TearDown() override {
    wk::Assets::ResetRoot();
    SaveFixture::TearDown();
  }

  void Ship(const std::string& text) {
    ASSERT_TRUE(wk::Assets::WriteText(assets + "/DataLevelsGenerator/data_level.json", text));
  }
  void Remote(const std::string& text) { store().SetString("data_level", text); }

  /// The board object of the main scene; it chooses its level file as it is made.
  BoardController* MakeBoard() {
    board = BoardController::Create();
    return board;
  }
  /// Builds level index `index` as a level start does, then lets the objects start.
  void Play(int index) {
    PreData::CurLevel(index);
    board->InitGamePlay();
    Frame();
  }

  void Frame() { wk::World::Get().Frame(kDt); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) Frame();
  }

  /// The level on the board now, as a sketch read back from the grid's objects.
  std::string BoardSketch() const {
    static const char kHeading[] = "^>v<";
    std::string out;
    for (int r = 0; r < board->GetRow(); ++r) {
      for (int c = 0; c < board->GetCol(); ++c) {
        BaseCell* cell = board->GetCell(r, c);
        std::string t = "?";
        if (auto* w = dynamic_cast<Worm*>(cell)) {
          t = std::string(w->_isWormSpecial ? "S" : "W") + std::to_string(w->id) +
              (w->dir >= 0 && w->dir < 4 ? kHeading[w->dir] : '?');
        } else if (dynamic_cast<Crab*>(cell)) {
          t = "C";
        } else if (auto* f = dynamic_cast<Fruit*>(cell)) {
          switch (f->type) {
            case TypeCell::NONE: t = "."; break;
            case TypeCell::FRUIT: t = "F" + std::to_string(f->id); break;
            case TypeCell::WOOL: t = "O"; break;
            case TypeCell::BONE: t = "B"; break;
            case TypeCell::FRUITSPECIAL: t = "*"; break;
            case TypeCell::ARROW: t = std::string("A") + kHeading[DirOf(f->dir)]; break;
            default: t = "?"; break;
          }
        }
        out += (c ? " " : "") + t;
      }
      out += "\n";
    }
    return out;
  }

  std::string assets;
  GameController* game = nullptr;
  BoardController* board = nullptr;
};

}  // namespace whiskers::testing
