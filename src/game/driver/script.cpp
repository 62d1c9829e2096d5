/*
 * Turns script text into timed commands in one pass. A line is split at white space; its first
 * word is read as a time, its second picks the command, and that command's branch checks the
 * remaining words and fills the fields it uses in a flat ScriptLine. The first malformed line ends
 * the parse with an error and an empty list, so a caller does not get half a script. The finished
 * list is put in time order, which ScriptRunner needs because it looks only at the next line
 * waiting.
 */
#include "game/driver/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/numbers.h"
#include "game/services/ads_keys_manager.h"
#include "sdk/ad_simulator.h"

namespace whiskers {
namespace {

// The whole string must be used up: "1.5s" stops strtod at the "s" and fails. An empty string has
// to be refused first, since its start is also its end and it would pass as 0. The finite check
// refuses "inf", "nan" and overflow such as "1e999".
bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Stricter than the stream operators: a leading "+", a tail as in "3x" or a number beyond int's
// range is refused.
bool ToInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

ParsedScript ParseScript(const std::string& text) {
  ParsedScript result;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  // Captures by reference, so it reports the line being read at the moment of the call. It also
  // drops the lines already parsed; the caller must return straight after it.
  auto fail = [&](const std::string& why) {
    result.error = "line " + std::to_string(number) + ": " + why + ": \"" + raw + "\"";
    result.lines.clear();
  };
  while (std::getline(in, raw)) {
    ++number;
    // The split would drop the carriage return anyway, but the error message quotes the raw line.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;

    ScriptLine line;
    line.lineNumber = number;
    if (!ToDouble(w[0], line.time) || line.time < 0) {
      fail("expected a time in seconds");
      return result;
    }
    if (w.size() < 2) {
      fail("missing command");
      return result;
    }
    const std::string& cmd = w[1];
    // There are at least two words here, so this cannot wrap below zero. Branches test it before
    // they read w[2] or beyond.
    const size_t args = w.size() - 2;
    if (cmd == "tap-cell") {
      line.kind = ScriptLine::Kind::TapCell;
      if (args != 2 || !ToInt(w[2], line.row) || !ToInt(w[3], line.col)) {
        fail("tap-cell needs a row and a column");
        return result;
      }
    } else if (cmd == "tap") {
      line.kind = ScriptLine::Kind::Tap;
      double x = 0, y = 0;
      // The range is tested on the doubles, because converting a value that float cannot hold is
      // undefined.
      if (args != 2 || !ToDouble(w[2], x) || !ToDouble(w[3], y) || !wk::FitsFloat(x) || !wk::FitsFloat(y)) {
        fail("tap needs x and y in canvas units");
        return result;
      }
      line.x = static_cast<float>(x);
      line.y = static_cast<float>(y);
    } else if (cmd == "press") {
      line.kind = ScriptLine::Kind::Press;
      if (args != 1) {
        fail("press needs one path");
        return result;
      }
      line.text = w[2];
    } else if (cmd == "screenshot") {
      line.kind = ScriptLine::Kind::Screenshot;
      if (args != 1) {
        fail("screenshot needs one file name");
        return result;
      }
      line.text = w[2];
    } else if (cmd == "state") {
      line.kind = ScriptLine::Kind::State;
      if (args != 0) {
        fail("state takes no arguments");
        return result;
      }
    } else if (cmd == "offline") {
      line.kind = ScriptLine::Kind::Offline;
      if (args != 1 || (w[2] != "on" && w[2] != "off")) {
        fail("offline needs on or off");
        return result;
      }
      line.on = w[2] == "on";
    } else if (cmd == "key") {
      line.kind = ScriptLine::Kind::Key;
      // Escape is Android's back key, the one key a phone player has.
      if (args != 1 || w[2] != "escape") {
        fail("key needs escape");
        return result;
      }
      line.text = w[2];
    } else if (cmd == "background" || cmd == "foreground") {
      line.kind = cmd == "background" ? ScriptLine::Kind::Background : ScriptLine::Kind::Foreground;
      if (args != 0) {
        fail(cmd + " takes no arguments");
        return result;
      }
    } else if (cmd == "ads") {
      line.kind = ScriptLine::Kind::Ads;
      if (args == 2 && w[2] == "mode") {
        AdsMode mode;
        // Parsed here only to refuse a bad name early; the name itself is stored, and ApplyAds
        // parses it again when the line runs.
        if (!ParseAdsMode(w[3], mode)) {
          fail("ads mode needs Enable, Disable or TestMode");
          return result;
        }
        line.text = "mode";
        line.setting = w[3];
      } else if (args == 2 && w[2] == "noads") {
        if (w[3] != "on" && w[3] != "off") {
          fail("ads noads needs on or off");
          return result;
        }
        line.text = "noads";
        line.on = w[3] == "on";
      } else {
        auto format = args == 3 ? sdk::ParseFormat(w[2]) : std::nullopt;
        std::string why;
        if (!format) {
          fail("ads needs a format (inter, rewarded, banner, mrec, appopen, backfill), a setting and a value");
          return result;
        }
        // A value that is not a number ends the test before Check runs, so `why` is still empty
        // and the message falls back to "expected a number".
        if (!ToDouble(w[4], line.value) || !sdk::AdSimulator::Check(*format, w[3], line.value, &why)) {
          fail("ads " + w[2] + " " + w[3] + ": " + (why.empty() ? "expected a number" : why));
          return result;
        }
        line.text = w[2];
        line.setting = w[3];
      }
    } else if (cmd == "bot") {
      line.kind = ScriptLine::Kind::Bot;
      if (args != 1 || !ToInt(w[2], line.count) || line.count < 1) {
        fail("bot needs a number of level starts of at least 1");
        return result;
      }
    } else if (cmd == "quit") {
      line.kind = ScriptLine::Kind::Quit;
      if (args != 0) {
        fail("quit takes no arguments");
        return result;
      }
    } else {
      fail("unknown command '" + cmd + "'");
      return result;
    }
    result.lines.push_back(std::move(line));
  }
  // Stable, so lines with equal times keep their file order: times 3, 1, 1 run as the second,
  // third, then first line.
  std::stable_sort(result.lines.begin(), result.lines.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.time < b.time; });
  return result;
}

}  // namespace whiskers
