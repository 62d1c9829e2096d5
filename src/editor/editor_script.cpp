/*
 * Turns the text of an editor script into a list of timed commands. Each line is split into words:
 * a time, a command and its arguments, and the command's branch checks the argument count before
 * it fills the fields it needs. The first bad line ends the parse with an error and an empty list,
 * so a caller does not get half a script. Good lines are sorted by time at the end, so they may be
 * written in any order.
 */
#include "editor/editor_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace whiskers {
namespace {

// from_chars stops at the first character it cannot use, so the pointer check is what rejects
// "3x". A leading '+' or a number too big for int fails too.
bool ToInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ToTime(const std::string& s, double& out) {
  std::istringstream in(s);
  in >> out;
  // eof() holds only when the number ran to the end of the text, which turns away "1.5s".
  return !in.fail() && in.eof() && std::isfinite(out) && out >= 0 && out < 1e6;
}

}  // namespace

EditorScript ParseEditorScript(const std::string& text) {
  EditorScript script;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines and '#' lines are skipped, so the number in an error matches the
    // line in the file.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream words(raw);
    std::string t, cmd;
    if (!(words >> t) || t[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      script.error = "line " + std::to_string(number) + ": " + why;
      script.lines.clear();
      return script;
    };
    EditorScriptLine line;
    line.lineNumber = number;
    if (!ToTime(t, line.time)) return fail("bad time '" + t + "'");
    if (!(words >> cmd)) return fail("missing command");
    std::vector<std::string> args;
    std::string rest;  // what follows the first argument, as written
    if (std::string w; words >> w) {
      args.push_back(w);
      std::getline(words, rest);
      // Drops only the blanks before the text; inner and trailing ones stay, as they belong to
      // what is typed. A rest of nothing but blanks becomes empty.
      rest.erase(0, rest.find_first_not_of(" \t") == std::string::npos ? rest.size()
                                                                       : rest.find_first_not_of(" \t"));
      std::istringstream more(rest);
      for (std::string m; more >> m;) args.push_back(m);
    }
    auto want = [&](size_t n) { return args.size() == n; };
    if (cmd == "type") {
      if (args.empty()) return fail("type needs an input name");
      line.kind = EditorScriptLine::Kind::Type;
      line.name = args[0];
      line.text = rest;  // empty: clear the input
    } else if (cmd == "press") {
      if (!want(1)) return fail("press needs one button path");
      line.kind = EditorScriptLine::Kind::Press;
      line.name = args[0];
    } else if (cmd == "pick") {
      // The count is tested first, so args[1] exists by the time ToInt reads it.
      if (!want(2) || !ToInt(args[1], line.a)) return fail("pick needs a cell code and a dir");
      line.kind = EditorScriptLine::Kind::Pick;
      line.name = args[0];
    } else if (cmd == "cell") {
      if (!want(2) || !ToInt(args[0], line.a) || !ToInt(args[1], line.b))
        return fail("cell needs a row and a column");
      line.kind = EditorScriptLine::Kind::Cell;
    } else if (cmd == "choose") {
      if (!want(1)) return fail("choose needs an option");
      line.kind = EditorScriptLine::Kind::Choose;
      line.text = args[0];
    } else if (cmd == "key") {
      if (!want(1) || (args[0] != "ctrl+z" && args[0] != "ctrl+y"))
        return fail("key takes ctrl+z or ctrl+y");
      line.kind = EditorScriptLine::Kind::Key;
      line.name = args[0];
    } else if (cmd == "screenshot") {
      if (!want(1)) return fail("screenshot needs a file");
      line.kind = EditorScriptLine::Kind::Screenshot;
      line.text = args[0];
    } else if (cmd == "state") {
      if (!want(0)) return fail("state takes nothing");
      line.kind = EditorScriptLine::Kind::State;
    } else if (cmd == "quit") {
      if (!want(0)) return fail("quit takes nothing");
      line.kind = EditorScriptLine::Kind::Quit;
    } else {
      return fail("unknown command '" + cmd + "'");
    }
    script.lines.push_back(std::move(line));
  }
  // Stable, so a type and a press both timed 2.0 stay in the order they were written.
  std::stable_sort(script.lines.begin(), script.lines.end(),
                   [](const EditorScriptLine& x, const EditorScriptLine& y) { return x.time < y.time; });
  return script;
}

}  // namespace whiskers
