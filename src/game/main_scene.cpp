#include "game/main_scene.h"

#include "engine/assets.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/warmup.h"
#include "game/board/board_controller.h"
#include "game/board/camera_controller.h"
#include "game/cat/path_generator.h"
#include "game/board/colour_symbols.h"
#include "game/play/booster.h"
#include "game/play/booster_manager.h"
#include "game/play/game_controller.h"
#include "game/play/play_art.h"
#include "game/play/ui_game.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/pre_data.h"
#include "game/progress/reward_popups.h"
#include "game/screens/art_warmup.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/screens/popup_setting.h"
#include "game/screens/popup_story.h"
#include "game/screens/popup_warning.h"
#include "game/screens/save_warning.h"
#include "game/screens/scene_loading.h"
#include "game/screens/sound_manager.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_manager.h"
#include "game/services/banner_background.h"

namespace whiskers {
namespace {

// A designer jumping to a later level meets the booster bar a player would have by then: every
// booster whose claim comes on an earlier level unlocked, with the claim's two turns.
void GrantBoostersClaimedBefore(int levelIndex) {
  if (!BoosterManager::isInstanceAlive()) return;
  BoosterManager* manager = BoosterManager::instance();
  for (size_t slot = 0; slot < BoosterManager::kUnlockLevel.size(); ++slot) {
    Booster* b = manager->arrBoosters[slot];
    if (!b || BoosterManager::kUnlockLevel[slot] >= levelIndex || PreData::GetBoosterUnlock(b->type)) continue;
    PreData::SetBoosterUnlock(b->type);
    PreData::NumBooster(b->type, wk::SatAdd(PreData::NumBooster(b->type), 2));
  }
}

constexpr const char* kStartScene = "SceneLoading";

void ApplyLevelFile(const GameSetup& setup) {
  if (setup.levelsFile.empty()) return;
  std::string error;
  auto text = wk::Assets::ReadPath(setup.levelsFile, &error, LevelFileCap());
  if (!text) {
    wk::DeviceLog::Error("cannot read level file " + setup.levelsFile + ": " + error);
    return;
  }
  BoardController::instance()->PinLevelFile(*text, setup.levelsFile);
}

// Draw order on the canvas is sibling order: backdrop, in-game display (with the tutorial
// pointer), home screen, coin counter, warning banner, popups, story. The curtain and the black
// fade have canvases of their own in front.
void BuildScreens(const GameSetup& setup) {
  wk::World& world = wk::World::Get();
  wk::Node* canvas = world.CreateNode("Canvas");
  canvas->AddComponent<wk::Canvas>();
  canvas->DontDestroyOnLoad();

  UIGame* game = UIGame::Create(canvas);
  UIHome* home = UIHome::Create(canvas);
  UIManager* screens = UIManager::Create(canvas);
  BannerBackground::Create(canvas);

  PopupController* popups = PopupController::instance();
  popups->SetKeepAlive(true);
  // The banner under the popups: a pause opened while it plays must cover it.
  popups->popupWarning = PopupWarning::Create(canvas);
  popups->popupSetting = PopupSetting::Create(canvas);
  BuildRewardPopups(canvas);
  BuildLevelEndPopups(canvas);
  popups->popupStory = PopupStory::Create(canvas);

  Loading* curtain = Loading::Create();
  curtain->SetKeepAlive(true);
  screens->loading = curtain;
  screens->uiHome = home;
  screens->uiGame = game;
  screens->uiHomeAnim = home->homeAnim;

  GameController* gc = GameController::Create();
  gc->SetKeepAlive(true);
  if (setup.playLevel) {
    GrantBoostersClaimedBefore(*setup.playLevel);
    gc->StartLevelDirect(*setup.playLevel);
  }
}

}  // namespace

void BuildMainScene(const GameSetup& setup) {
  PathGenerator::debugKeys = setup.debugKeys;
  // Everything of the main scene is kept alive, so a reload of "Main" (replay, next level)
  // carries on into the level just started; only the board re-chooses its level file.
  if (!CameraController::isInstanceAlive()) CameraController::Create();
  if (!SoundManager::isInstanceAlive()) SoundManager::Create()->SetKeepAlive(true);
  if (!BoardController::isInstanceAlive()) {
    BoardController::Create()->node()->AddComponent<ColourSymbols>();
    ApplyLevelFile(setup);
  }
  if (!UIManager::isInstanceAlive()) {
    BuildScreens(setup);
    QueueTextWarmup();
  }
  SaveWarning::Create();
}

void RegisterGameScenes(const GameSetup& setup) {
  wk::World& world = wk::World::Get();
  world.RegisterScene(kStartScene, [](wk::World&) { SceneLoading::Create(); });
  world.RegisterScene("Main", [setup](wk::World&) { BuildMainScene(setup); });
}

void StartGame(const GameSetup& setup) {
  ChooseTextureScale();
  SaveWarning::Create();
  if (setup.playLevel) {
    // The story would open over the level; a designer jumping into a level has seen it (and
    // its pictures are not painted).
    if (PreData::IsFirstPlayGame()) PreData::SetIsFirstPlayGame();
    // A level past the freeze's introduction is given it (GrantBoostersClaimedBefore): its frost,
    // the biggest picture, is painted first, while few others are held, not after them all.
    if (*setup.playLevel > BoosterManager::kUnlockLevel.back()) play_art::QueueFrostOverlay();
    // No start-up screen to paint the art behind: it is painted now, before the first frame,
    // so that the level's start does not.
    QueueArtWarmup();
    wk::Warmup::Finish();
  }
  wk::World::Get().LoadSceneImmediate(setup.playLevel ? "Main" : kStartScene);
  // In a window, drawn once before the first frame: the first screen's pictures are uploaded
  // and its texts laid out during the start-up, not in the first frame.
  if (wk::Renderer* r = wk::Renderer::Get(); r && !r->headless()) r->DrawScene();
}

}  // namespace whiskers
