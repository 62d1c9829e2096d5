// The whole main scene (ScreensFixture) with the helpers the reward popups' stories share: the
// calendar opened from the home screen, a level being played with every booster unlocked, and
// small waits.
#pragma once
#include <string>

#include "../screens/screens_fixture.h"
#include "game/board/board_controller.h"
#include "game/board/level_data.h"
#include "game/cat/worm.h"
#include "game/play/booster.h"
#include "game/play/booster_manager.h"
#include "game/progress/collect_coin.h"
#include "game/progress/popup_booster.h"
#include "game/progress/popup_daily.h"
#include "game/progress/popup_wool.h"
#include "game/progress/timer.h"

namespace whiskers::testing {

class RewardFixture : public ScreensFixture {
 protected:
  PopupDaily* daily() const { return popups()->popupDaily.get(); }
  PopupWool* wool() const { return popups()->popupWool.get(); }
  PopupBooster* offer() const { return popups()->popupBooster.get(); }

  /// Level index `index` started from the home screen with every booster unlocked (no claim
  /// presentation), run until it takes taps.
  void PlayLevel(int index) {
    for (TypeBooster t : kAllTypeBoosters) PreData::SetBoosterUnlock(t);
    PreData::CurLevel(index);
    home()->LoadGame();
    ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING && !curtain()->isLoading; }, 6));
    Run(0.1f);
  }
  /// Pins a file of three levels that are one row of `cells` each ("W1" heads right).
  void PinOneRowLevels(const std::vector<std::string>& cells) {
    Data d;
    for (int i = 0; i < 3; ++i) {
      LevelData l;
      l.id = i + 1;
      l.time = 60;
      l.RowSize = 1;
      l.ColSize = static_cast<int>(cells.size());
      for (const std::string& c : cells) l.arrayData.push_back({c, c[0] == 'W' ? 1 : 0});
      d.data.push_back(l);
    }
    ASSERT_TRUE(BoardController::instance()->PinLevelFile(DataToJson(d), "one-row levels"));
  }
  Worm* CatAt(int col) const { return dynamic_cast<Worm*>(BoardController::instance()->GetCell(0, col)); }
  /// Runs until `p` has finished hiding.
  bool RunUntilHidden(const Popup* p, float limit = 6) {
    return RunUntil([&] { return !p->node()->activeSelf(); }, limit);
  }
  bool RunUntilShown(const Popup* p, float limit = 3) { return RunUntil([&] { return p->isShown(); }, limit); }
  /// Presses `path` without reporting a failure (for buttons that must not take the press).
  static bool TryPress(const std::string& path) { return wk::UiPaths::Press(path); }

  /// The click events sent to analytics, as "item/type".
  std::vector<std::string> ClickItems() const {
    std::vector<std::string> out;
    for (const auto& e : sdk::AnalyticsClient::events())
      if (e.name == "event_click_item") out.push_back(e.Param("item_click") + "/" + e.Param("type"));
    return out;
  }
};

}  // namespace whiskers::testing
