// The editor's scripted driver: timed lines that type into inputs, press buttons, pick palette
// entries, click grid cells and look, so the editor can be driven and checked from outside.
#pragma once
#include <string>
#include <vector>

namespace whiskers {

struct EditorScriptLine {
  enum class Kind { Type, Press, Pick, Cell, Choose, Key, Screenshot, State, Quit };
  double time = 0;  ///< seconds since start
  Kind kind = Kind::State;
  std::string name;  ///< Type: input; Press: button path; Pick: cell code; Key: "ctrl+z"
  std::string text;  ///< Type: the text (may be empty); Choose: option; Screenshot: file
  int a = 0, b = 0;  ///< Pick: dir; Cell: row, column
  int lineNumber = 0;
};

struct EditorScript {
  std::vector<EditorScriptLine> lines;  ///< stably sorted by time
  std::string error;                    ///< "line N: ..." when malformed
  bool ok() const { return error.empty(); }
};

/// Blank lines and lines starting with '#' are skipped; stops at the first malformed line.
EditorScript ParseEditorScript(const std::string& text);

}  // namespace whiskers
