// A player that never tires, for soak runs: it plays level after level as a careless player
// would, tapping cats at random, pressing boosters now and then, pausing and skipping sometimes,
// answering every popup with one of its buttons and closing an ad now and then before its end. Its choices come from the game's random
// source, so a seed repeats a run. Driven by the script line `T bot N`.
#pragma once
#include <string>
#include <vector>

#include "engine/random.h"

namespace whiskers {

class Bot {
 public:
  /// Plays until `levelStarts` more levels have started.
  explicit Bot(int levelStarts);
  /// One look at the game, before a frame runs (`now` in seconds since start). False once done.
  bool Tick(double now);
  int started() const;

 private:
  void Act();
  bool TapACat();
  bool PressOneOf(const std::vector<std::string>& paths);
  std::vector<std::string> Pressable(const std::string& prefix) const;
  int target_;
  int startAt_ = -1;     // GameController's level starts when the bot began
  int reported_ = 0;     // starts last reported on stdout
  double nextAct_ = 0;
  double lastStartAt_ = 0;  // when a level last started (the stall watch)
  int lastStarts_ = 0;
  bool stalled_ = false;
  bool saidHome_ = false;
  wk::RandomStream random_;
};

}  // namespace whiskers
