// The level play controller: the play state every reacting object checks, the play clock of the
// level being played, the start of a level and its two ends (won when the last cat has left the
// board, lost when the clock reaches zero), the flags that hold the clock or restrict taps, the
// player id, the touch effect, and the gate that lets an action run only while online.
//
// It draws nothing itself: it tells the in-game display, the board, the popup owner, the sound
// player and the analytics layer what to do.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/routine.h"
#include "engine/singleton.h"
#include "engine/tween.h"

namespace wk {
class Camera;
class Node;
class ParticleEffect;
}  // namespace wk

namespace whiskers {

class Tutorial;

enum class StateGame {
  PAUSE = 0,      ///< home screen, a popup or a presentation is in front; the initial value
  TIMEPAUSE = 1,  ///< declared; nothing sets it
  PLAYING = 2,    ///< cats accept taps, the clock may run
  WIN = 3,        ///< set once by GameWin
  LOSE = 4,       ///< set once by GameLose
};

/// "PAUSE", "TIMEPAUSE", "PLAYING", "WIN", "LOSE"; empty otherwise.
constexpr std::string_view ToString(StateGame s) {
  switch (s) {
    case StateGame::PAUSE: return "PAUSE";
    case StateGame::TIMEPAUSE: return "TIMEPAUSE";
    case StateGame::PLAYING: return "PLAYING";
    case StateGame::WIN: return "WIN";
    case StateGame::LOSE: return "LOSE";
  }
  return {};
}

/// Who holds the play clock. Each holder lets go of its own hold only, so the end of one (a
/// time bonus, the hard-level banner) never cuts another short (a freeze).
enum class ClockHold : unsigned {
  Freeze = 0,   ///< the freeze booster, for its seconds of play
  Bonus = 1,    ///< the add-time animation
  Warning = 2,  ///< the hard-level banner
};

/// Tuning read by the boosters; the scene may override either value.
class ConfigStat : public wk::Singleton<ConfigStat> {
 public:
  /// Seconds the add-time booster adds.
  int timeBonus = 30;
  /// Seconds of game time the freeze booster holds the clock.
  int timePause = 20;
};

class GameController : public wk::Singleton<GameController> {
 public:
  // --- scene ---
  /// Turns a touch point into a world point; Camera::main() when left null.
  wk::Camera* _camera = nullptr;
  /// Played at every touch point (may be null).
  wk::ParticleEffect* effectTouch = nullptr;
  /// The tutorial pointer; Tutorial's single scene object when left null.
  Tutorial* tutorial = nullptr;

  // --- state ---
  StateGame curState = StateGame::PAUSE;
  /// Level starts (GameStart calls) in this run, replays included.
  int levelStarts = 0;
  /// Frame rate asked of the platform at creation.
  int targetFPS = 60;
  /// Clock held: freeze booster, time-bonus animation, hard-level warning. True while any of
  /// them holds it (HoldClock keeps it so); read it, let the holders set it.
  bool isPauseTime = false;
  /// A tutorial pointer is up: clock held, only the pointed-at cat or booster reacts.
  bool isTutorial = false;
  /// The low-time warning is on.
  bool isWarning = false;
  /// Seconds left on the play clock.
  float _timePlay = 0;
  /// Last touch point in world units (z = 0).
  wk::Vec3 _mousePos;
  /// A hard-level warning is pending or showing; taps on cats are ignored.
  bool _isHardLevel = false;
  /// Player id: nine digits 0-8, made once per installation.
  std::string _idUser;

  /// Makes the controller object of the main scene (with its ConfigStat) under parent.
  static GameController* Create(wk::Node* parent = nullptr);

  /// Creation: frame-rate request, collapsible banner, InitIDUser, GameHome, isPauseTime = false.
  void Start() override;
  /// The touch effect: on a pointer press in any state.
  void Update() override;

  // --- level flow ---
  /// Starts (or restarts) level CurLevel. Leaves curState alone: the caller sets PLAYING when its
  /// screen transition has ended.
  void GameStart();
  /// The last cat has left the board. Acts only in PLAYING.
  void GameWin();
  /// The clock has run out. Acts only in PLAYING.
  void GameLose();
  /// PAUSE, then the home screen.
  void GameHome();
  /// PAUSE.
  void GamePause();
  void ChangeState(StateGame s);
  /// CurLevel + 1, or 0 after the last level record.
  void CheckIncrementLevel();
  /// The stored CurLevel, or 0 (stored, with a log line) when it is negative or, with a known
  /// `count` of level records (> 0), not below it: a damaged or edited save plays level 1.
  int CheckCurLevel(int count);
  /// Starts level index `index` straight away, as the home play button does (curtain, GameStart,
  /// then PLAYING and the booster claim), skipping the story and the home screen. For level
  /// designers and tests; no energy is asked for. Before Start has run it waits for it.
  void StartLevelDirect(int index);
  /// From the home screen into the current level through the curtain: the game display, the
  /// level's start and music, the booster locks; once uncovered, PLAYING and the booster claim.
  void LoadLevelFromHome();

  // --- clock (seconds) ---
  /// Sets the clock and shows it.
  void SetTimePlay(float v);
  float GetCurTime() const { return _timePlay; }
  /// Clock text back to its normal colour, then the clock routine starts.
  void CountDown();
  /// Adds v seconds with the bonus animation; the clock is held while it plays (about 2 s).
  void AddTimePlay(float v);
  /// Takes v seconds off at once, shows the penalty rising from `at`, and loses at zero.
  void MinuteTimePlay(int v, wk::Node* at);
  /// The clock routine: counts whole seconds of game time while the level is in play
  /// (LevelInPlay) and not held; a second that has begun is counted when it ends. Ends with
  /// GameLose at zero.
  wk::Routine StartCountdown();
  /// PLAYING, and nothing covers the level that keeps the player from playing it: no curtain
  /// running, no connectivity popup up. The clock and the freeze count only then.
  bool LevelInPlay() const;
  /// The loading curtain is running (sliding in, covering or sliding out).
  static bool CurtainUp();

  // --- clock holds ---
  /// Takes (on) or lets go of `why`'s hold; isPauseTime follows.
  void HoldClock(ClockHold why, bool on);
  bool ClockHeldBy(ClockHold why) const;
  /// Every hold let go at once, a running freeze stopped and its frost taken away: a level
  /// start or a win.
  void EndClockHolds();

  // --- flags (plain accessors) ---
  void SetPauseTime(bool v) { isPauseTime = v; }
  bool IsPauseTime() const { return isPauseTime; }
  void SetIsTutorial(bool v) { isTutorial = v; }
  bool IsTutorial() const { return isTutorial; }
  void SetWarningHardLevel(bool v) { _isHardLevel = v; }
  bool WarningHardLevel() const { return _isHardLevel; }

  // --- other ---
  /// Runs action now when the device is online; otherwise the no-connection popup keeps it and
  /// runs it after a successful retry. A null action is allowed.
  void CheckInternet(std::function<void()> action);
  /// Reads "ID_User", or makes and stores a new nine-digit id (digits 0-8) and logs it.
  void InitIDUser();

 private:
  /// The hard-level banner, half a second of real time after the curtain has gone.
  wk::Routine WarnHardLevel();

  wk::RoutineHandle countdown_;
  /// Bits of ClockHold.
  unsigned holds_ = 0;
  bool started_ = false;
  int pendingDirectLevel_ = -1;
};

}  // namespace whiskers
