#include "game/progress/level_end_popups.h"

#include <algorithm>

#include "engine/config_file.h"
#include "engine/json_map.h"
#include "engine/wall_clock.h"
#include "game/play/game_controller.h"
#include "game/progress/collect_coin.h"
#include "game/progress/popup_add_energy.h"
#include "game/progress/popup_lose.h"
#include "game/progress/popup_out_of_energy.h"
#include "game/progress/popup_pause.h"
#include "game/progress/popup_time_up.h"
#include "game/progress/popup_win.h"
#include "game/progress/pre_data.h"
#include "game/progress/timer.h"
#include "game/screens/popup_controller.h"
#include "game/screens/ui_manager.h"
#include "game/services/popup_internet.h"
#include "game/services/popup_rate_us.h"

namespace whiskers {
namespace {

template <class T>
T* FindOrCreate(wk::Node* canvas) {
  if (T* p = FindPopup<T>()) return p;
  return T::Create(canvas);
}

}  // namespace

// Outside the unnamed namespace, so the record reader finds it.
void FromJson(const wk::Json& j, PopupSceneValues& v) {
  wk::ReadField(j, "timeUpCountDown", v.timeUpCountDown);
  wk::ReadField(j, "coinAmount", v.coinAmount);
  wk::ReadField(j, "coinDuration", v.coinDuration);
  wk::ReadField(j, "coinMinX", v.coinMinX);
  wk::ReadField(j, "coinMaxX", v.coinMaxX);
  wk::ReadField(j, "coinMinY", v.coinMinY);
  wk::ReadField(j, "coinMaxY", v.coinMaxY);
  wk::ReadField(j, "androidStoreURL", v.androidStoreURL);
  wk::ReadField(j, "iosStoreURL", v.iosStoreURL);
}

const PopupSceneValues& PopupSceneValues::Get() {
  static const PopupSceneValues values = [] {
    PopupSceneValues v;
    const PopupSceneValues d;
    wk::ConfigFile file("config/popups.json");
    if (file.Read(v)) {
      file.Range("timeUpCountDown", v.timeUpCountDown, 1.0f, 60.0f, d.timeUpCountDown);
      file.Range("coinAmount", v.coinAmount, 0, 100, d.coinAmount);
      file.Range("coinDuration", v.coinDuration, 0.0f, 10.0f, d.coinDuration);
      file.Range("coinMinX", v.coinMinX, -1000.0f, 1000.0f, d.coinMinX);
      file.Range("coinMaxX", v.coinMaxX, -1000.0f, 1000.0f, d.coinMaxX);
      file.Range("coinMinY", v.coinMinY, -1000.0f, 1000.0f, d.coinMinY);
      file.Range("coinMaxY", v.coinMaxY, -1000.0f, 1000.0f, d.coinMaxY);
    }
    return v;
  }();
  return values;
}

void BuildLevelEndPopups(wk::Node* canvas) {
  PopupController* pc = PopupController::instance();
  // Sibling order is draw order: a popup opened from another one lies above it, the coin layer
  // above them all, and the connectivity popup moves to the top whenever it opens.
  pc->popupPause = FindOrCreate<PopupPause>(canvas);
  pc->popupTimeUp = FindOrCreate<PopupTimeUp>(canvas);
  pc->popupLose = FindOrCreate<PopupLose>(canvas);
  pc->popupWin = FindOrCreate<PopupWin>(canvas);
  pc->popupAddEnergy = FindOrCreate<PopupAddEnergy>(canvas);
  pc->popupOutOfEnergy = FindOrCreate<PopupOutOfEnergy>(canvas);
  pc->popupRateUs = FindOrCreate<PopupRateUs>(canvas);
  CollectCoin* coins = CollectCoin::isInstanceAlive() ? CollectCoin::instance() : CollectCoin::Create(canvas);
  if (!coins->targetPos && UIManager::isInstanceAlive())
    if (wk::Node* counter = UIManager::instance()->cointPanel.get())
      if (wk::Node* icon = counter->Find("coin")) coins->UseCounterIcon(icon);
  pc->popupInternet = PopupInternet::isInstanceAlive() ? PopupInternet::instance()
                                                       : PopupInternet::Create(canvas);
}

bool FreeEnergyRunning() {
  if (!PreData::IsFreeEnergy()) return false;
  if (Timer::isInstanceAlive() && Timer::instance()->isActiveAndEnabled())
    return Timer::instance()->isFreeEnergy();
  // The display is hidden: it saved the free time left and the instant when it was hidden.
  float left = PreData::CDFreeEnergyTime();
  if (auto savedAt = PreData::TimeGetFreeEnergy()) left -= static_cast<float>(std::max(0.0, SecondsSince(*savedAt)));
  return left > 0;
}

bool SpendOneEnergy() {
  if (FreeEnergyRunning()) return false;
  const int before = PreData::CurEnergy();
  const int maxEnergy = Timer::isInstanceAlive() ? Timer::instance()->maxEnergy : 5;
  PreData::CurEnergy(std::max(0, before - 1));
  if (before >= maxEnergy && before - 1 < maxEnergy) {
    // The next energy is due a full countdown after this loss; time spent full (the display
    // hidden during the level) must not count toward it.
    PreData::CDEnergyTime(Timer::kRestartCountDown);
    PreData::TimeOffCDEnergy(wk::WallClock::NowUtc());
    if (Timer::isInstanceAlive()) Timer::instance()->timeCountDown = Timer::kRestartCountDown;
  }
  if (Timer::isInstanceAlive()) Timer::instance()->Refresh();
  return before > 0;
}

void ReloadAndStart() {
  wk::World::Get().LoadScene("Main");
  GameController::instance()->GameStart();
}

}  // namespace whiskers
