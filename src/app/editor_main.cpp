// whiskers-editor: the level editor, in a window or headless with a script.
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor_app.h"
#include "engine/assets.h"

namespace {

const char* kUsage =
    "usage: whiskers-editor [--assets DIR] [--headless] [--script FILE] [--frames N] [--game PATH]\n"
    "  --assets DIR   the assets folder (level files in DIR/DataLevelsGenerator/alllevel)\n"
    "  --headless     no window; a fixed time step (use with --script)\n"
    "  --script FILE  run timed lines: type, press, pick, cell, choose, key, screenshot, state, quit\n"
    "  --frames N     stop after N frames\n"
    "  --game PATH    the game used by Playtest (default: whiskers beside this program)\n";

}  // namespace

int main(int argc, char** argv) {
  whiskers::EditorAppOptions o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A value option counts only when another argument follows it; a trailing "--frames" falls
    // through to the last branch and is reported there as incomplete.
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--assets" && hasValue) {
      o.assetsRoot = args[++i];
    } else if (a == "--script" && hasValue) {
      o.script = args[++i];
    } else if (a == "--game" && hasValue) {
      o.gameBinary = args[++i];
    } else if (a == "--frames" && hasValue) {
      const std::string& v = args[++i];
      // from_chars skips no spaces and takes no plus sign, and comparing p with the end demands
      // that the whole text was used: "12x" stops at the x and is refused, an empty value gives
      // invalid_argument, and a number too big for the field gives result_out_of_range.
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.frames);
      if (ec != std::errc() || p != v.data() + v.size() || o.frames < 0) {
        std::fprintf(stderr, "whiskers-editor: --frames takes a whole number from 0, not '%s'\n%s",
                     v.c_str(), kUsage);
        return 2;
      }
    } else {
      std::fprintf(stderr, "whiskers-editor: unknown or incomplete option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  wk::Assets::SetSearchPaths({"assets", WHISKERS_ASSETS_FROM_BIN});
  // Asked for after the search paths are set, and only when --assets named no folder.
  if (o.assetsRoot.empty()) o.assetsRoot = wk::Assets::root();
  if (o.gameBinary.empty()) {
    // SDL returns the folder with its trailing separator, so the name can be appended directly.
    // The result may be null, and gameBinary then stays empty.
    if (char* base = SDL_GetBasePath()) {
      o.gameBinary = std::string(base) + "whiskers";
      SDL_free(base);
    }
  }
  return whiskers::RunEditorApp(o);
}
