/*
 * Turns the command line into a ParsedOptions value in one pass over the arguments, and holds the
 * help text. Three nested helpers build on one another: whole calls number, number calls value,
 * and value alone moves the index on to an option's value. The first problem ends the pass with
 * its message in error, while options read before it stay set, so ok() has to be checked before
 * they are used.
 */
#include "game/driver/options.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/numbers.h"

namespace whiskers {

// Kept by hand beside the chain in ParseOptions: a new option needs a branch there and a line
// here. The short form -h is accepted but not listed.
const char* UsageText() {
  return "usage: whiskers [options]\n"
         "  --headless            no window; fixed time step\n"
         "  --window              a window even with --script or --screenshot\n"
         "  --frames N            stop after N frames\n"
         "  --dt S                headless time step in seconds (default 0.016667)\n"
         "  --data-dir DIR        save folder (default: the platform's preferences folder)\n"
         "  --levels FILE         play this level file instead of the shipped one\n"
         "  --remote-config URL   fetch the remote configuration from URL (http://... or file://...)\n"
         "  --screenshot FILE     write a PNG of the screen at --at seconds, then quit\n"
         "  --at S                time of the screenshot (default 0)\n"
         "  --script FILE         run a script of timed lines (see README), then quit\n"
         "  --offline             start with no network connection (F8 toggles it)\n"
         "  --debug-keys          designer keys in the window: Space shrinks every cat\n"
         "  --seed N              seed the random source\n"
         "  --play-level N        start straight in level index N (0 = Level 1)\n"
         "  --frame-stats FILE    write each frame's main-thread CPU time as CSV\n"
         "  --record FILE         write a recording of the run (inputs, seed, save state)\n"
         "  --replay FILE         play a recording back and end in the same state\n"
         "  --final-screenshot F  write a PNG of the last frame when the run ends\n"
         "  --help                this text\n";
}

// The program's own name must not be in args, since it would be refused as an unknown option. When
// an option is repeated, its last value wins.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  GameOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      // The next argument is taken as it is, even if it begins with dashes. From here args[i] is
      // the value while a still refers to the option, so later messages can quote both.
      out = args[++i];
      return true;
    };
    auto number = [&](double& out) {
      std::string s;
      if (!value(s)) return false;
      char* end = nullptr;
      out = std::strtod(s.c_str(), &end);
      // The empty test is needed because strtod stops at the end of an empty string, just as it
      // does after a full number. "12x" fails because the end is not reached; "inf", "nan" and an
      // overflowing 1e999 fail the finite test.
      if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(out)) {
        r.error = a + " needs a number, got '" + s + "'";
        return false;
      }
      return true;
    };
    // A whole number from 0 to the limit of T, refused before it is converted: 1e10 frames or a
    // level index past the int range would otherwise wrap into something else.
    auto whole = [&]<class T>(T& out) {
      double d = 0;
      if (!number(d)) return false;
      auto v = wk::WholeNumberAs<T>(d);
      // std::cmp_less compares by value across signedness, so one test serves int and the unsigned
      // of --seed. An explicit --frames -1 is refused here although -1 is the default: running
      // until quit means leaving the option out.
      if (!v || std::cmp_less(*v, 0)) {
        r.error = a + " needs a whole number from 0 to " + std::to_string(std::numeric_limits<T>::max()) +
                  ", got '" + args[i] + "'";
        return false;
      }
      out = *v;
      return true;
    };
    double d = 0;
    if (a == "--headless") o.headless = true;
    else if (a == "--window") o.window = true;
    else if (a == "--offline") o.offline = true;
    else if (a == "--debug-keys") o.debugKeys = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--frames") { if (!whole(o.frames)) return r; }
    else if (a == "--dt") {
      if (!number(d)) return r;
      if (!(d > 0 && d <= 1)) { r.error = "--dt must be in (0, 1] seconds, got '" + args[i] + "'"; return r; }
      o.dt = static_cast<float>(d);
    }
    else if (a == "--data-dir") { if (!value(o.dataDir)) return r; }
    else if (a == "--levels") { if (!value(o.levelsFile)) return r; }
    else if (a == "--remote-config") { if (!value(o.remoteConfig)) return r; }
    else if (a == "--screenshot") { if (!value(o.screenshot)) return r; }
    else if (a == "--at") {
      if (!number(d)) return r;
      // 1e300 is finite as a double yet beyond the range of a float, so it needs this check before
      // the cast.
      if (!(d >= 0) || !wk::FitsFloat(d)) { r.error = "--at must be a time from 0 seconds on, got '" + args[i] + "'"; return r; }
      o.screenshotAt = static_cast<float>(d);
    }
    else if (a == "--script") { if (!value(o.script)) return r; }
    else if (a == "--frame-stats") { if (!value(o.frameStats)) return r; }
    else if (a == "--record") { if (!value(o.record)) return r; }
    else if (a == "--replay") { if (!value(o.replay)) return r; }
    else if (a == "--final-screenshot") { if (!value(o.finalScreenshot)) return r; }
    else if (a == "--seed") { unsigned v = 0; if (!whole(v)) return r; o.seed = v; }
    else if (a == "--play-level") { int v = 0; if (!whole(v)) return r; o.playLevel = v; }
    else { r.error = "unknown option '" + a + "'"; return r; }
  }
  return r;
}

}  // namespace whiskers
