#include "game/main_scene.h"

#include "engine/assets.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/board/camera_controller.h"
#include "game/play/game_controller.h"
#include "game/play/tutorial.h"
#include "game/play/ui_game.h"
#include "game/progress/level_end_popups.h"
#include "game/screens/popup_warning.h"
#include "game/screens/sound_manager.h"

namespace whiskers {
namespace {

constexpr const char* kStartScene = "SceneLoading";

void ApplyLevelFile(const GameSetup& setup) {
  if (setup.levelsFile.empty()) return;
  auto text = wk::Assets::ReadPath(setup.levelsFile);
  if (!text) {
    wk::DeviceLog::Error("cannot read level file " + setup.levelsFile);
    return;
  }
  BoardController::instance()->LoadDataFromJson(*text, setup.levelsFile);
}

}  // namespace

void BuildMainScene(const GameSetup& setup) {
  wk::World& world = wk::World::Get();
  // Managers that outlive a reload of "Main" make themselves once and are kept alive.
  if (!CameraController::isInstanceAlive()) CameraController::Create();
  if (!SoundManager::isInstanceAlive()) SoundManager::Create();
  if (!BoardController::isInstanceAlive()) {
    BoardController::Create();
    ApplyLevelFile(setup);
  }
  if (!GameController::isInstanceAlive()) {
    wk::Node* canvasNode = world.CreateNode("Canvas");
    canvasNode->AddComponent<wk::Canvas>();
    canvasNode->DontDestroyOnLoad();
    UIGame::Create(canvasNode);
    Tutorial::Create(canvasNode);
    PopupWarning::Create(canvasNode);
    BuildLevelEndPopups(canvasNode);
    GameController* gc = GameController::Create();
    if (setup.playLevel) gc->StartLevelDirect(*setup.playLevel);
  }
}

void RegisterGameScenes(const GameSetup& setup) {
  wk::World& world = wk::World::Get();
  world.RegisterScene(kStartScene, [](wk::World& w) {
    // Stand-in start-up screen until the real one lands: a short wait, then "Main".
    wk::Node* n = w.CreateNode("SceneLoading");
    (void)n;
    w.LoadScene("Main");
  });
  world.RegisterScene("Main", [setup](wk::World&) { BuildMainScene(setup); });
}

void StartGame(const GameSetup& setup) {
  wk::World::Get().LoadSceneImmediate(setup.playLevel ? "Main" : kStartScene);
}

}  // namespace whiskers
