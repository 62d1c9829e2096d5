// The level play controller: state machine, play clock, level start and the two level ends.
#include "game/play/game_controller.h"

#include <algorithm>

#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "game/board/board_controller.h"
#include "game/board/camera_controller.h"
#include "game/play/booster.h"
#include "game/play/booster_manager.h"
#include "game/play/tutorial.h"
#include "game/play/ui_game.h"
#include "game/progress/pre_data.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/screens/sound_manager.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_manager.h"
#include "game/services/popup_internet.h"
#include "game/services/ads_utils.h"
#include "sdk/logcat_utils.h"

namespace whiskers {

namespace {

// Level N (displayed N = index + 1) opens with the hard-level warning when N is a multiple of 5.
bool IsHardLevel(int levelIndex) { return wk::SatAdd(levelIndex, 1) % 5 == 0; }

}  // namespace

GameController* GameController::Create(wk::Node* parent) {
  wk::Node* n = wk::World::Get().CreateNode("GameController", parent);
  n->CreateChild("ConfigStat")->AddComponent<ConfigStat>();
  auto* gc = n->AddComponent<GameController>();
  wk::Node* touch = n->CreateChild("effectTouch");
  auto* fx = touch->AddComponent<wk::ParticleEffect>();
  fx->count = 10;
  fx->lifetime = 0.35f;
  fx->speedMin = 1.2f;
  fx->speedMax = 2.6f;
  fx->startSize = 0.22f;
  fx->endSize = 0;
  fx->startColor = wk::Color::RGB(0xfff4c2);
  fx->endColor = wk::Color::RGB(0xffd24a, 0);
  fx->sortingOrder = 500;
  gc->effectTouch = fx;
  return gc;
}

void GameController::Start() {
  // The pointer is a scene object of the in-game display; find it when the scene did not say.
  if (!tutorial) tutorial = wk::World::Get().FindComponent<Tutorial>();
  wk::Platform::SetTargetFrameRate(targetFPS);
  BaseService::AdsUtils::LoadAndShowBannerCollapsible(true);
  InitIDUser();
  // Before the home screen shows the level number. The level file may still be read, so only
  // what no file can hold is mended here; GameStart checks against the file in use.
  CheckCurLevel(0);
  GameHome();
  isPauseTime = false;
  started_ = true;
  if (pendingDirectLevel_ >= 0) {
    int index = std::exchange(pendingDirectLevel_, -1);
    StartLevelDirect(index);
  }
}

void GameController::Update() {
  if (!wk::Input::GetMouseButtonDown(0)) return;
  wk::Camera* cam = _camera ? _camera : wk::Camera::main();
  if (!cam) return;
  wk::Vec2 p = cam->ScreenToWorldPoint(wk::Input::mousePosition());
  _mousePos = wk::Vec3(p.x, p.y, 0);
  if (effectTouch) {
    effectTouch->node()->SetPosition(_mousePos);
    effectTouch->Play();
  }
}

// ------------------------------------------------------------------ level flow

void GameController::GameStart() {
  wk::DeviceLog::Info("Start Game");
  ++levelStarts;
  const int level = CheckCurLevel(BoardController::instance()->numberLevel);
  BaseService::LogcatUtils::LogStartLevel(level, "");
  PreData::SetNumberReplayLevel(level, wk::SatAdd(PreData::GetNumberReplayLevel(level), 1));

  // A freeze or a bonus left running from the attempt before would otherwise release a later
  // hold (the hard-level warning's) and tint or fly over the new level's clock when it ends.
  UIGame::instance()->HideTimeTexts();
  EndClockHolds();

  UIGame::instance()->ShowBtnSkip(PreData::GetNumberReplayLevel(level) > 9);
  BoardController::instance()->InitGamePlay();
  CameraController::instance()->SetSizeCam();
  UIGame::instance()->UpdateTextLevel();

  wk::StopAllRoutines(this);
  countdown_ = {};
  CountDown();

  if (IsHardLevel(level)) {
    _isHardLevel = true;
    wk::StartRoutine(this, WarnHardLevel());
  }
}

wk::Routine GameController::WarnHardLevel() {
  // Counted from the moment the board can be seen: under the curtain the banner would be missed.
  while (CurtainUp()) co_await wk::NextFrame{};
  co_await wk::WaitRealtime{0.5f};
  SoundManager::instance()->PlaySoundByType(TypeSound::WARNING);
  PopupController::instance()->ShowPopupWarning();
}

void GameController::GameWin() {
  if (curState != StateGame::PLAYING) return;
  wk::DeviceLog::Info("End Success");
  const int level = PreData::CurLevel();
  BaseService::LogcatUtils::LogEndLevel(wk::SatAdd(level, 1), "", true);
  BaseService::LogcatUtils::LogRePlayLevel(wk::SatAdd(level, 1), PreData::GetNumberReplayLevel(level),
                                           PreData::ID_User(), true);
  CheckIncrementLevel();
  curState = StateGame::WIN;
  // The clock keeps the time of the win: no second begun before it is taken off, no flashing.
  wk::StopRoutine(countdown_);
  if (isWarning) {
    isWarning = false;
    UIGame::instance()->WarningEffect(false);
  }
  PopupController::instance()->ShowPopupWin();
  SoundManager::instance()->PlaySoundByType(TypeSound::WIN);
  // A freeze left running would tint the clock behind the win popup when its time was up.
  EndClockHolds();
}

void GameController::GameLose() {
  if (curState != StateGame::PLAYING) return;
  curState = StateGame::LOSE;
  PopupController::instance()->ShowPopupTimeUp(true);
  SoundManager::instance()->PlaySoundByType(TypeSound::LOSE);
}

void GameController::GameHome() {
  curState = StateGame::PAUSE;
  UIManager::instance()->Init();
}

void GameController::GamePause() { curState = StateGame::PAUSE; }

void GameController::ChangeState(StateGame s) { curState = s; }

void GameController::CheckIncrementLevel() {
  const int cur = PreData::CurLevel();
  const int count = BoardController::instance()->numberLevel;
  PreData::CurLevel(cur < count - 1 ? cur + 1 : 0);
}

int GameController::CheckCurLevel(int count) {
  const int cur = PreData::CurLevel();
  if (cur >= 0 && (count <= 0 || cur < count)) return cur;
  wk::DeviceLog::Error("Stored Cur_Level " + std::to_string(cur) + " is outside the level file" +
                       (count > 0 ? " (" + std::to_string(count) + " levels)" : std::string()) +
                       "; playing level 1");
  PreData::CurLevel(0);
  return 0;
}

void GameController::StartLevelDirect(int index) {
  // The story would open over the level; a designer jumping into a level has seen it.
  if (PreData::IsFirstPlayGame()) PreData::SetIsFirstPlayGame();
  if (!started_) {
    pendingDirectLevel_ = index;
    return;
  }
  const int count = BoardController::instance()->numberLevel;
  if (count > 0 && (index < 0 || index >= count)) {
    int clamped = std::clamp(index, 0, count - 1);
    wk::DeviceLog::Info("Level index " + std::to_string(index) + " is outside the level file (" +
                        std::to_string(count) + " levels); playing " + std::to_string(clamped));
    index = clamped;
  }
  PreData::CurLevel(index);
  // The home screen shows under the curtain as it slides in: with this level's number.
  if (UIHome::isInstanceAlive()) UIHome::instance()->UpdateTextLevel();
  // The home play button's path, past the home screen.
  LoadLevelFromHome();
}

void GameController::LoadLevelFromHome() {
  wk::Ref<GameController> self(this);
  Loading::instance()->StartLoading(
      [self] {
        UIManager::instance()->ShowUIGame(true);
        UIManager::instance()->ShowUIHome(false);
        if (self) self->GameStart();
        SoundManager::instance()->PlayMusic(TypeSound::GAMEPLAY, 0.7f);
        BoosterManager::instance()->CheckUnlockBoosters();
      },
      [self] {
        if (self) self->ChangeState(StateGame::PLAYING);
        BoosterManager::instance()->ShowBooster();
      });
}

// ------------------------------------------------------------------ clock

void GameController::SetTimePlay(float v) {
  _timePlay = v;
  UIGame::instance()->UpdateTextTime(v);
}

void GameController::CountDown() {
  UIGame::instance()->InitColorTime();
  // One clock at a time: a second routine would count every second twice.
  wk::StopRoutine(countdown_);
  countdown_ = wk::StartRoutine(this, StartCountdown());
}

wk::Routine GameController::StartCountdown() {
  for (;;) {
    if (!(_timePlay > 0)) {
      wk::DeviceLog::Info("Countdown finished!");
      GameLose();
      co_return;
    }
    if (!LevelInPlay() || isPauseTime || isTutorial) {
      co_await wk::NextFrame{};
      continue;
    }
    co_await wk::WaitSeconds{1};
    // Counted even if play stopped during the wait: the second had begun.
    _timePlay -= 1;
    UIGame::instance()->UpdateTextTime(_timePlay);
    if (_timePlay <= 10) {
      isWarning = true;
      UIGame::instance()->WarningEffect(true);
    } else if (isWarning) {
      isWarning = false;
      UIGame::instance()->WarningEffect(false);
    }
  }
}

void GameController::AddTimePlay(float v) {
  HoldClock(ClockHold::Bonus, true);
  _timePlay += v;
  wk::Ref<GameController> self(this);
  // A second bonus restarts the animation and the first one's end never runs, so one flag
  // (not a count) is right for this hold.
  UIGame::instance()->ShowTimeBonus(v, [self] {
    if (!self) return;
    UIGame::instance()->UpdateTextTime(self->_timePlay);
    self->HoldClock(ClockHold::Bonus, false);
  });
}

void GameController::MinuteTimePlay(int v, wk::Node* at) {
  _timePlay -= static_cast<float>(v);
  UIGame::instance()->UpdateTextTime(_timePlay);
  UIGame::instance()->ShowTimeMinute(v, at);
  if (_timePlay <= 0) GameLose();
}

void GameController::HoldClock(ClockHold why, bool on) {
  const unsigned bit = 1u << static_cast<unsigned>(why);
  holds_ = on ? holds_ | bit : holds_ & ~bit;
  isPauseTime = holds_ != 0;
}

bool GameController::ClockHeldBy(ClockHold why) const {
  return (holds_ >> static_cast<unsigned>(why)) & 1u;
}

void GameController::EndClockHolds() {
  bool frost = ClockHeldBy(ClockHold::Freeze);
  if (BoosterManager::isInstanceAlive())
    for (Booster* b : BoosterManager::instance()->arrBoosters)
      if (b && wk::RunningRoutineCount(b) > 0) {
        frost = true;
        wk::StopAllRoutines(b);
      }
  const bool held = isPauseTime;
  holds_ = 0;
  isPauseTime = false;
  if (held || frost) UIGame::instance()->DeActiveFreeze();
}

bool GameController::CurtainUp() {
  return Loading::isInstanceAlive() && Loading::instance()->isLoading;
}

bool GameController::LevelInPlay() const {
  if (curState != StateGame::PLAYING || CurtainUp()) return false;
  // Offline, a gated action (the pause button, say) waits under this popup: the player cannot
  // play meanwhile, so the level's time must not run out behind it.
  return !(PopupInternet::isInstanceAlive() && PopupInternet::instance()->node()->activeInHierarchy());
}

// ------------------------------------------------------------------ other

void GameController::CheckInternet(std::function<void()> action) {
  PopupInternet* popup = PopupController::instance()->PUInternet();
  popup->AssignAction([action = std::move(action)] {
    if (action) action();
  });
  popup->CheckInternetConnection();
}

void GameController::InitIDUser() {
  if (PreData::HasID_User()) {
    _idUser = PreData::ID_User();
    return;
  }
  std::string id;
  for (int i = 0; i < 9; ++i) id += static_cast<char>('0' + wk::Random::Range(0, 9));
  _idUser = id;
  PreData::ID_User(id);
  wk::DeviceLog::Info(id);
}

}  // namespace whiskers
