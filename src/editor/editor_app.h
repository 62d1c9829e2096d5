// The editor's window (or headless surface), its Dear ImGui screen and its frame loop.
#pragma once
#include <string>

namespace whiskers {

struct EditorAppOptions {
  bool headless = false;
  std::string script;      ///< a script of timed lines (see editor_script.h)
  std::string assetsRoot;  ///< the assets folder holding DataLevelsGenerator/alllevel
  int frames = -1;         ///< stop after this many frames (-1: until quit or the script ends)
  float dt = 1 / 60.f;     ///< headless time step
  std::string gameBinary;  ///< the game, for playtests
};

/// Runs the editor until it is closed; the process exit code.
int RunEditorApp(const EditorAppOptions& options);

}  // namespace whiskers
