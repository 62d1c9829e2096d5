// What reaches the game from outside, frame by frame: pointer and keys, pause and resume, network
// changes, scripted presses, and each frame's time step. Recorded as it happens, it lets a run be
// played again exactly: the same inputs at the same frames give the same game.
// Must not depend on the game.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace wk {

struct TapeEvent {
  enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Pause, Network, Press, Setting };
  long frame = 0;
  /// Happened before the frame's step (a script line) rather than in its event step.
  bool before = false;
  Kind kind = Kind::PointerDown;
  Vec2 pos;          ///< pointer, canvas units
  int key = 0;       ///< Key, as its number
  bool on = false;   ///< Pause: paused; Network: reachable
  std::string path;  ///< Press: the element's stable name; Setting: the line, for the setting handler

  nlohmann::json ToJson() const;
  static std::optional<TapeEvent> FromJson(const nlohmann::json& j);
};

/// A frame's step where it differs from the fixed one: its dt, and the app's time before and
/// after it (time also passes while the app is hidden and runs no frame).
struct TapeStep {
  float dt = 0;
  double before = 0, after = 0;
};

class Tape {
 public:
  static bool recording();
  static bool replaying();

  /// From now on every event and every unusual step goes to `sink`, one JSON object each.
  static void Record(std::function<void(const nlohmann::json&)> sink);
  /// Called where input enters the game; fills in the frame and the phase. Nothing unless recording.
  static void Note(TapeEvent e);
  /// Called after each frame's step; only a step unlike the fixed one is written.
  static void NoteStep(long frame, const TapeStep& step, float fixedDt, double expectedBefore,
                       double expectedAfter);

  /// From now on real input is ignored and these events and steps are played instead.
  static void Replay(std::vector<TapeEvent> events, std::map<long, TapeStep> steps);
  /// Plays the events of `frame` that belong to the phase (before the step, or its event step).
  static void ApplyDue(long frame, bool before);
  /// The recorded step of `frame`, if it had an unusual one.
  static std::optional<TapeStep> StepOf(long frame);

  /// Plays a recorded Setting event (a change the game makes to its own stand-ins, such as an ad
  /// SDK's fill rate): the game says how.
  static void SetSettingHandler(std::function<void(const std::string&)> handler);

  /// The phase the app is in, for Note: true while the code before a frame's step runs.
  static void SetBefore(bool before);
  static void Stop();
};

}  // namespace wk
