// Plays a parsed script against the running game: one call per frame, before the frame runs.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/driver/bot.h"

#include "game/driver/script.h"

namespace whiskers {

/// What `state` prints: the play state, level, coins, energy, clock, shown popups and, once a
/// board exists, its cells and cats.
nlohmann::json GameStateJson();

/// Plays a setting line a recording carries (an `ads ...` script line's words).
void ApplyRecordedSetting(const std::string& text);

class ScriptRunner {
 public:
  explicit ScriptRunner(ParsedScript script) : script_(std::move(script)) {}
  /// Runs every line whose time has come (`now` = seconds since start). Returns false once the
  /// script has quit or ended (the last line ran); the caller then stops the game. While a
  /// `bot` line plays, the lines after it wait for it to finish.
  bool Tick(double now);
  /// Where `state` lines go (stdout by default).
  std::function<void(const std::string&)> print;

 private:
  void Run(const ScriptLine& line);
  ParsedScript script_;
  size_t next_ = 0;
  bool quit_ = false;
  std::unique_ptr<Bot> bot_;
};

}  // namespace whiskers
