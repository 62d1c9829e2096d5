// The play screen of PlayFixture with every level-end, energy, connectivity and rating popup
// and the coin fly-in built on a canvas, on levels a single tap wins: each 2 x 4 level holds one
// cat at the top left facing right, which runs off the board when tapped. Every booster is
// already unlocked, so no claim presentation stands between a level start and play.
#pragma once
#include <string>

#include "../play/play_fixture.h"
#include "engine/ui.h"
#include "game/progress/collect_coin.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/popup_add_energy.h"
#include "game/progress/popup_lose.h"
#include "game/progress/popup_out_of_energy.h"
#include "game/progress/popup_pause.h"
#include "game/progress/popup_time_up.h"
#include "game/progress/popup_win.h"
#include "game/screens/loading.h"
#include "game/screens/ui_manager.h"
#include "game/services/popup_internet.h"
#include "game/services/popup_rate_us.h"
#include "../services/ads_rig.h"

namespace whiskers::testing {

inline std::string OneCatLevels(int count = 15) {
  Data d;
  for (int i = 0; i < count; ++i) {
    LevelData l;
    l.id = i + 1;
    l.time = 60;
    l.RowSize = 2;
    l.ColSize = 4;
    l.arrayData = {{"W1", 1},   {"NONE", 0}, {"NONE", 0}, {"NONE", 0},
                   {"NONE", 0}, {"NONE", 0}, {"NONE", 0}, {"NONE", 0}};
    d.data.push_back(l);
  }
  return DataToJson(d);
}

class PopupGame : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    ASSERT_TRUE(board->LoadDataFromJson(OneCatLevels(), "one-cat levels"));
    for (TypeBooster t : kAllTypeBoosters) PreData::SetBoosterUnlock(t);
    canvas = wk::World::Get().CreateNode("Canvas");
    canvas->AddComponent<wk::Canvas>();
    BuildLevelEndPopups(canvas);
    timeUp = FindPopup<PopupTimeUp>();
    lose = FindPopup<PopupLose>();
    win = FindPopup<PopupWin>();
    pause = FindPopup<PopupPause>();
    addEnergy = FindPopup<PopupAddEnergy>();
    outOfEnergy = FindPopup<PopupOutOfEnergy>();
    rate = FindPopup<PopupRateUs>();
    internet = FindPopup<PopupInternet>();
    ASSERT_TRUE(timeUp && lose && win && pause && addEnergy && outOfEnergy && rate && internet);
  }

  /// Level `index` started and taking taps (past any hard-level banner).
  void Play(int index) {
    StartLevel(index);
    ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::PLAYING && !game->WarningHardLevel(); }));
    Run(0.1f);  // the cats made by the level start run their own start first
  }
  /// Level `index` played and won by tapping its cat; the win popup is entering.
  void WinLevel(int index) {
    Play(index);
    Cat(0, 0)->OnMouseDown();
    ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::WIN; }));
  }
  /// The clock of the level being played runs out; the time-up popup is entering.
  void RunOutOfTime() {
    game->SetTimePlay(1);
    ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::LOSE; }, 3));
  }
  /// Waits until `p` has entered, then presses `path` on it.
  bool PressOn(Popup* p, const std::string& path) {
    if (!RunUntil([&] { return p->isShown(); }, 3)) {
      ADD_FAILURE() << path << ": its popup never became interactive";
      return false;
    }
    return Press(path);
  }
  static bool Open(const Popup* p) { return p->node()->activeSelf(); }
  /// Seconds of frames until pred holds (negative if it never does within limit).
  template <class F>
  float SecondsUntil(F pred, float limit = 10) {
    for (int i = 0; i <= static_cast<int>(limit / kDt); ++i) {
      if (pred()) return static_cast<float>(i) * kDt;
      Frame();
    }
    return -1;
  }
  int StartsLogged() const { return wk::DeviceLog::Count("Start Game"); }
  /// The ad services on instant simulated SDKs, every ad loaded; a rewarded ad earns its reward
  /// after `rewardedSeconds`.
  void StartAds(float rewardedSeconds = 1) {
    AdsRig::Instant(rewardedSeconds);
    AdsRig::Start();
    Run(1.0f);
  }

  wk::Node* canvas = nullptr;
  PopupTimeUp* timeUp = nullptr;
  PopupLose* lose = nullptr;
  PopupWin* win = nullptr;
  PopupPause* pause = nullptr;
  PopupAddEnergy* addEnergy = nullptr;
  PopupOutOfEnergy* outOfEnergy = nullptr;
  PopupRateUs* rate = nullptr;
  PopupInternet* internet = nullptr;
};

}  // namespace whiskers::testing
