// Energy (hearts): regenerates one every 30 minutes up to a maximum, catches up on the time the
// app was away, runs free-energy periods during which a loss costs nothing, and drives the
// energy display (count, countdown or "Full", add button at 0, infinity heart when free).
// The truth is the store (PreData); this component only keeps the running countdowns.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/singleton.h"
#include "engine/ui.h"
#include "game/progress/pre_data.h"

namespace whiskers {

class Timer : public wk::Singleton<Timer> {
 public:
  /// Where the countdown always restarts, whatever the scene sets as timeInterval.
  static constexpr float kRestartCountDown = 1800;

  // --- scene ---
  wk::Ref<wk::Node> heartInfinity;  ///< shown during a free period
  wk::Ref<wk::Button> btnAdd;       ///< shown at 0 energy or less, outside a free period
  wk::Ref<wk::Text> timeText;       ///< countdown, free time left, or "Full"
  wk::Ref<wk::Text> energyText;     ///< the count
  float timeCountDown = 1800;       ///< real seconds until the next energy
  float timeInterval = 1800;        ///< one regeneration step of the offline catch-up, seconds
  int maxEnergy = 5;

  /// What the add button opens, given the action to run after the ad. Unset: the add-energy
  /// popup of PopupController, through the connectivity gate.
  std::function<void(std::function<void()> afterAd)> openAddEnergy;

  /// Start a free period of `timeFree` real seconds (replaces a running one). With false it
  /// only clears the in-memory flag.
  void SetFreeHeart(bool isFree, float timeFree);
  /// "mm:ss", minutes at least two digits (1799 -> "29:59", 7200 -> "120:00").
  static std::string IntToTime(float time);

  /// The add button's press: logs "SHOW VIDEO REWARD" and opens the add-energy popup with
  /// GrantAdEnergy as its after-ad action.
  void OnClickAdd();
  /// One energy for the watched ad; refreshes the live Timer's count and add button. Static,
  /// because the ad may end after a scene reload replaced the Timer that asked for it.
  static void GrantAdEnergy();

  /// Re-reads the count and redraws the count text, the time text for timeCountDown (or the
  /// free time) and the add button; for code that changed "CurEnergy" itself.
  void Refresh();

  /// The in-memory free flag (the stored one is PreData::IsFreeEnergy).
  bool isFreeEnergy() const { return _isFreeEnergy; }
  /// Free seconds left while a period runs.
  float curTimeFree() const { return _curTimeFree; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void LoadState();        // free period, else countdown + offline catch-up
  bool LoadFreeEnergy();   // true when a free period still runs
  void CatchUpOffline();
  void EndFreeEnergy();
  void SaveState();        // free time during a free period, else the countdown
  void SaveCountDown();
  void SaveFreeTime();
  void ShowTimeText(float seconds);
  void UpdateEnergyText();
  void UpdateAddButton();
  void BindAddButton(bool bind);
  static float StoredCountDown();
  static float StoredFreeTime();

  // A saved instant as last read or written, and the real seconds counted since. A clock set
  // back must not move a saved instant back: once the clock is right again, the time between
  // would count as time away a second time (a free refill). Such a save keeps the last instant,
  // moved on by the time counted since.
  struct Stamp {
    std::optional<Instant> last;
    double realSince = 0;
    Instant Next(Instant now);
  };
  Stamp _countDownStamp, _freeStamp;

  float _curTimeFree = 0;
  bool _isFreeEnergy = false;
  int _addListener = 0;  // id of our onClick listener on btnAdd, 0 when unbound
};

}  // namespace whiskers
