// Recording a run (--record, and always the last run into the save folder) and replaying one
// (--replay): the options a recording fixes, the save state it starts from, the wall clock it saw,
// and the final state line both print.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "game/driver/options.h"
#include "game/driver/recording.h"

namespace wk {
class FakeWallClock;
}

namespace whiskers {

class SessionTape {
 public:
  /// Reads --replay and takes its options over `o` (seed, time step, level file, start level,
  /// network, a fresh save folder unless one is given). False with `exitCode` and a message on
  /// standard error when the recording cannot be played here.
  bool Prepare(GameOptions& o, int& exitCode);
  /// After the store is open: a replay puts the recorded save back; a recording notes it.
  /// `headless`: the run has no window.
  void Begin(const GameOptions& o, bool headless);
  /// The wall clock of a replay or a headless run (null: the real one).
  std::shared_ptr<wk::FakeWallClock> clock() const { return clock_; }
  /// Called before every frame: keeps the wall clock where the recording had it.
  void BeforeFrame();
  /// After the last frame: the end line, the final state line and screenshot.
  void Finish(const GameOptions& o);
  /// At the very end: a replay's own save folder goes.
  void Cleanup();
  bool replaying() const { return replay_.has_value(); }
  long replayFrames() const { return replay_ ? replay_->LastFrame() : -1; }

 private:
  std::optional<Recording> replay_;
  std::string tempSave_;
  bool explicitRecord_ = false;
  RecordingWriter writer_;
  std::shared_ptr<wk::FakeWallClock> clock_;
  std::chrono::system_clock::time_point start_;
  std::map<long, int64_t> clockOffsets_;  ///< frame -> wall clock ahead of game time, ms
  int64_t lastOffsetMs_ = 0;
  bool recording_ = false;
};

}  // namespace whiskers
