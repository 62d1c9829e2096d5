#include "game/progress/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/wall_clock.h"
#include "game/play/game_controller.h"
#include "game/play/ui_game.h"
#include "game/progress/pre_data.h"
#include "game/screens/popup_controller.h"

namespace whiskers {
namespace {

std::string Number(double v) { return wk::ShortestText(v); }

// Seconds from a stored instant to now. A clock set back gives a negative span; that is no time
// away at all, so it neither grants nor takes anything.
double SecondsAway(Instant then) { return std::max(0.0, SecondsSince(then)); }

constexpr float kMaxShownSeconds = 1e9f;

}  // namespace

// One time text for the whole game, so the clock and the energy timer always agree.
std::string Timer::IntToTime(float time) { return UIGame::IntToTime(time); }

void Timer::OnEnable() {
  BindAddButton(true);
  LoadState();
}

void Timer::OnDisable() {
  BindAddButton(false);
  SaveState();
}

void Timer::OnApplicationPause(bool paused) {
  // A hidden display saved when it was hidden; saving again now would drop the time since.
  if (!isActiveAndEnabled()) return;
  if (paused) {
    wk::DeviceLog::Info("Game lost focus or paused.");
    SaveState();
  } else {
    wk::DeviceLog::Info("Resume game");
    LoadState();
  }
}

void Timer::OnApplicationQuit() {
  if (isActiveAndEnabled()) SaveState();
}

void Timer::Update() {
  const float dt = wk::Time::unscaledDeltaTime;  // energy runs on real time, like the catch-up
  _countDownStamp.realSince += dt;
  _freeStamp.realSince += dt;
  if (_isFreeEnergy) {
    _curTimeFree -= dt;
    ShowTimeText(_curTimeFree);
    if (_curTimeFree <= 0) {
      _curTimeFree = 0;
      EndFreeEnergy();
      ShowTimeText(timeCountDown);
    }
    return;
  }
  if (PreData::CurEnergy() >= maxEnergy) return;
  timeCountDown -= dt;
  ShowTimeText(timeCountDown);
  if (timeCountDown <= 0) {
    timeCountDown = kRestartCountDown;
    int energy = PreData::CurEnergy() + 1;
    if (energy >= maxEnergy) {
      energy = maxEnergy;
      timeCountDown = kRestartCountDown;
    }
    PreData::CurEnergy(energy);
    Refresh();
    SaveCountDown();
  }
}

void Timer::LoadState() {
  if (LoadFreeEnergy()) {
    // The count is still worth showing while hearts are free.
    UpdateEnergyText();
    ShowTimeText(_curTimeFree);
    return;
  }
  timeCountDown = StoredCountDown();
  CatchUpOffline();
  Refresh();
}

void Timer::CatchUpOffline() {
  auto savedAt = PreData::TimeOffCDEnergy();
  _countDownStamp = {savedAt, 0};
  if (!savedAt) return;
  const double elapsed = SecondsAway(*savedAt);
  const double interval = timeInterval > 0 ? timeInterval : kRestartCountDown;
  // Bounded so that a clock thrown years ahead cannot overflow the count.
  const auto gained = static_cast<std::int64_t>(std::min(std::floor(elapsed / interval), 1e6));
  const std::int64_t energy = PreData::CurEnergy() + gained;
  if (energy < maxEnergy) {
    PreData::CurEnergy(static_cast<int>(energy));
    timeCountDown -= static_cast<float>(elapsed - interval * static_cast<double>(gained));
  } else {
    PreData::CurEnergy(maxEnergy);
    timeCountDown = kRestartCountDown;
  }
  SaveCountDown();
}

bool Timer::LoadFreeEnergy() {
  _isFreeEnergy = PreData::IsFreeEnergy();
  if (!_isFreeEnergy) {
    if (heartInfinity) heartInfinity->SetActive(false);
    return false;
  }
  _curTimeFree = StoredFreeTime();
  wk::DeviceLog::Info(Number(_curTimeFree));
  auto savedAt = PreData::TimeGetFreeEnergy();
  _freeStamp = {savedAt, 0};
  if (savedAt) {
    const double elapsed = SecondsAway(*savedAt);
    wk::DeviceLog::Info("Time Off: " + Number(elapsed));
    wk::DeviceLog::Info("Cur Time Free: " + Number(_curTimeFree));
    _curTimeFree -= static_cast<float>(elapsed);
    if (_curTimeFree <= 0) {
      wk::DeviceLog::Info("hết time free");
      _curTimeFree = 0;
      EndFreeEnergy();
      return false;
    }
  }
  if (heartInfinity) heartInfinity->SetActive(true);
  UpdateAddButton();
  return true;
}

void Timer::EndFreeEnergy() {
  _isFreeEnergy = false;
  PreData::IsFreeEnergy(false);
  if (heartInfinity) heartInfinity->SetActive(false);
  UpdateAddButton();
}

void Timer::SetFreeHeart(bool isFree, float timeFree) {
  if (!isFree) {
    _isFreeEnergy = false;
    return;
  }
  _isFreeEnergy = true;
  PreData::TimeGetFreeEnergy(_freeStamp.Next(wk::WallClock::NowUtc()));
  _curTimeFree = timeFree;
  ShowTimeText(timeFree);
  UpdateAddButton();
  if (heartInfinity) heartInfinity->SetActive(true);
  SaveCountDown();
  SaveFreeTime();
  PreData::IsFreeEnergy(true);
}

void Timer::SaveState() {
  if (_isFreeEnergy)
    SaveFreeTime();
  else
    SaveCountDown();
}

void Timer::SaveCountDown() {
  PreData::CDEnergyTime(timeCountDown);
  const Instant at = _countDownStamp.Next(wk::WallClock::NowUtc());
  PreData::TimeOffCDEnergy(at);
  wk::DeviceLog::Info("Time off: " + EncodeInstant(at));
}

void Timer::SaveFreeTime() {
  PreData::CDFreeEnergyTime(_curTimeFree);
  PreData::TimeGetFreeEnergy(_freeStamp.Next(wk::WallClock::NowUtc()));
}

Instant Timer::Stamp::Next(Instant now) {
  Instant at = now;
  if (last && *last > now)
    at = *last + std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(realSince));
  last = at;
  realSince = 0;
  return at;
}

float Timer::StoredCountDown() {
  // NaN (a NULL in the save), infinity or more than a whole step: nothing the game writes. The
  // step starts again rather than a countdown that never ends or cannot be shown.
  const float v = PreData::CDEnergyTime();
  if (std::isfinite(v) && v <= kRestartCountDown) return v;
  wk::DeviceLog::Error("CDEnergyTime " + Number(v) + " cannot be a countdown; restarting it at " +
                       Number(kRestartCountDown) + " s");
  return kRestartCountDown;
}

float Timer::StoredFreeTime() {
  const float v = PreData::CDFreeEnergyTime();
  if (std::isfinite(v)) return v;
  wk::DeviceLog::Error("CDFreeEnergyTime " + Number(v) + " cannot be a time left; the free period is over");
  return 0;
}

void Timer::OnClickAdd() {
  wk::DeviceLog::Info("SHOW VIDEO REWARD");
  if (openAddEnergy) {
    openAddEnergy([] { GrantAdEnergy(); });
    return;
  }
  GameController::instance()->CheckInternet(
      [] { PopupController::instance()->ShowPopupAddEnergy([] { GrantAdEnergy(); }); });
}

void Timer::GrantAdEnergy() {
  PreData::CurEnergy(wk::SatAdd(PreData::CurEnergy(), 1));
  if (isInstanceAlive()) {
    instance()->UpdateEnergyText();
    instance()->UpdateAddButton();
  }
}

void Timer::Refresh() {
  UpdateEnergyText();
  ShowTimeText(_isFreeEnergy ? _curTimeFree : timeCountDown);
  UpdateAddButton();
}

void Timer::ShowTimeText(float seconds) {
  if (!timeText) return;
  if (!_isFreeEnergy && PreData::CurEnergy() >= maxEnergy)
    timeText->text = "Full";
  else
    // A countdown the catch-up left below zero is paid out on the next frame; show it as 00:00.
    // The top end keeps a tampered free time inside what the text can be made of.
    timeText->text = IntToTime(seconds > 0 ? std::min(seconds, kMaxShownSeconds) : 0.0f);
}

void Timer::UpdateEnergyText() {
  if (energyText) energyText->text = std::to_string(PreData::CurEnergy());
}

void Timer::UpdateAddButton() {
  if (btnAdd && btnAdd->node()) btnAdd->node()->SetActive(!_isFreeEnergy && PreData::CurEnergy() <= 0);
}

void Timer::BindAddButton(bool bind) {
  if (!btnAdd) return;
  if (bind && _addListener == 0) {
    wk::Ref<Timer> self(this);
    _addListener = btnAdd->onClick.AddListener([self] {
      if (self) self->OnClickAdd();
    });
  } else if (!bind && _addListener != 0) {
    btnAdd->onClick.RemoveListener(_addListener);
    _addListener = 0;
  }
}

}  // namespace whiskers
