// The scripted driver's input: timed lines that tap, press, look and quit. Level designers and the
// end-to-end tests drive the real game through it.
#pragma once
#include <string>
#include <vector>

namespace whiskers {

struct ScriptLine {
  enum class Kind { TapCell, Tap, Press, Screenshot, State, Offline, Key, Background, Foreground, Ads, Bot, Quit };
  double time = 0;     ///< seconds since start
  Kind kind = Kind::State;
  int row = 0, col = 0;  ///< TapCell
  float x = 0, y = 0;    ///< Tap, canvas units
  std::string text;      ///< Press: path; Screenshot: file; Key: "escape"; Ads: a format, "mode" or "noads"
  std::string setting;   ///< Ads: the format's setting ("fill", ...) or the mode's name
  double value = 0;      ///< Ads: the setting's value
  bool on = false;       ///< Offline; Ads noads
  int count = 0;         ///< Bot: level starts to play
  int lineNumber = 0;
};

struct ParsedScript {
  std::vector<ScriptLine> lines;  ///< in file order (times need not be sorted; they run stably sorted)
  std::string error;              ///< "line N: ..." when the script is malformed
  bool ok() const { return error.empty(); }
};

/// Blank lines and lines starting with '#' are skipped. Stops at the first malformed line.
ParsedScript ParseScript(const std::string& text);

}  // namespace whiskers
