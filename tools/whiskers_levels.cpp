// whiskers-levels: check, solve, pack and generate level files.
//
//   whiskers-levels check FILE...                 parse and validate every record
//   whiskers-levels solve FILE [--id N] [--quiet] [--traps] [--no-prune]
//                                               solve every record (or one) and print tap orders
//   whiskers-levels stats FILE [--plot FILE.png]  difficulty measures and the curve
//   whiskers-levels pack -o OUT.json [--cpp OUT.cpp] INPUT...
//                                                 gather editor records (.json), whole level
//                                                 files (.json) and sketches (.txt) into one file
//   whiskers-levels generate -o OUT.json [--count N] [--rows R] [--cols C] [--cats K]
//                            [--colours K] [--fruit K] [--obstacles K] [--special K] [--seed S]
//
// --traps also counts the reachable states from which the level can no longer be won (how
// forgiving the level is). Exit status: 0 when everything is sound, 1 when a record is faulty or unsolvable, 2 on a
// usage or input error.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/level_data.h"
#include "tools/level_build.h"
#include "tools/level_stats.h"
#include "tools/level_tools.h"

using namespace whiskers;

namespace {

// Returns the exit status 2 itself, so a command can end with "return Usage()". The text goes to
// stderr and leaves the standard output to results.
int Usage() {
  std::cerr << "usage:\n"
               "  whiskers-levels check FILE...\n"
               "  whiskers-levels solve FILE [--id N] [--quiet] [--traps] [--no-prune]\n"
               "  whiskers-levels stats FILE [--plot FILE.png]\n"
               "  whiskers-levels pack -o OUT.json [--cpp OUT.cpp] INPUT.json|INPUT.txt...\n"
               "  whiskers-levels build SOURCE.txt -o OUT.json [--cpp OUT.cpp] [--force] [--quiet]\n"
               "  whiskers-levels tune --difficulty LO HI [--seed S] [--tries N] [--want K] [--slack X]\n"
               "                       [--id N] GENERATOR-OPTIONS...\n"
               "  whiskers-levels generate -o OUT.json [--count N] [--seed S] [--time T] [--rows R]\n"
               "                           [--cols C] [--cats K] [--colours K] [--special K] [--chain P]\n"
               "                           [--fruit K] [--blockers K] [--arrows K] [--crabs K] [--wool K]\n"
               "                           [--bones K] [--specialfruit K]\n";
  return 2;
}

// Reads the whole file in binary mode, so line ends arrive unchanged on every platform. If the
// file cannot be opened, out keeps its old content.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Replaces whatever the file held before. Binary mode keeps the line ends as they are in text.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The length test must come first: the sizes are unsigned, so the subtraction would wrap round
  // for a string shorter than the suffix. The comparison is case-sensitive.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Prints its own message on failure, so callers need only return 2. The result is assigned after a
// successful parse, never half filled.
bool LoadFile(const std::string& path, Data& out) {
  std::string text, error;
  if (!ReadFile(path, text)) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  auto d = ParseData(text, &error);
  if (!d) {
    std::cerr << path << ": " << error << "\n";
    return false;
  }
  out = std::move(*d);
  return true;
}

/// Faults of the whole file: records that cannot be played, and ids that do not run 1..N.
int CheckData(const std::string& name, const Data& d) {
  // Nothing stops at the first fault: each one is printed and counted, and the caller decides what
  // the total means.
  int faults = 0;
  std::set<int> ids;
  for (size_t i = 0; i < d.data.size(); ++i) {
    const LevelData& l = d.data[i];
    for (const std::string& f : ValidateLevel(l)) {
      std::cout << name << ": level " << l.id << " (record " << i + 1 << "): " << f << "\n";
      ++faults;
    }
    // insert reports false in second when the id is already in the set, so the second and later
    // records with an id are the ones blamed.
    if (!ids.insert(l.id).second) {
      std::cout << name << ": level " << l.id << " (record " << i + 1
                << "): id used before; the first record with it is played\n";
      ++faults;
    }
  }
  // Looks for gaps from 1 to the number of records. With ids 1, 2, 2 the loop above counts the
  // repeated 2 and this one the missing 3: two faults. With ids 1, 2, 5 the 5 is not named, but
  // the missing 3 gives it away.
  for (int id = 1; id <= static_cast<int>(d.data.size()); ++id)
    if (!ids.count(id)) {
      std::cout << name << ": no record with id " << id << " (ids must run 1 to " << d.data.size()
                << ")\n";
      ++faults;
    }
  return faults;
}

// Faults add up over all files, but a file that cannot be loaded ends the run at once with 2, and
// those after it are not checked.
int Check(const std::vector<std::string>& files) {
  if (files.empty()) return Usage();
  int bad = 0;
  for (const std::string& f : files) {
    Data d;
    if (!LoadFile(f, d)) return 2;
    const int faults = CheckData(f, d);
    std::cout << f << ": " << d.data.size() << " levels, " << faults << " fault(s)\n";
    bad += faults;
  }
  return bad ? 1 : 0;
}

std::string Fixed(double v, int decimals) {
  char buf[32];
  // snprintf cuts the text to the buffer and ends it with a zero, so a huge value is shortened and
  // cannot write past buf.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// With right set the spaces go in front, as for numbers; otherwise behind. Text that is already
// too long is returned whole, so it shifts the columns after it but loses nothing.
std::string Pad(const std::string& s, size_t width, bool right = true) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// A level counts as solved here only if an order of taps exists and also fits into its clock.
// Options may stand before or after the file name; a second plain argument is a usage error.
int Solve(const std::vector<std::string>& args) {
  std::string file;
  // A negative value means every record; --id replaces it.
  int only = -1;
  bool quiet = false, traps = false;
  SolveOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--id" && i + 1 < args.size()) only = std::atoi(args[++i].c_str());
    else if (args[i] == "--no-prune") options.prune = false;
    else if (args[i] == "--quiet") quiet = true;
    else if (args[i] == "--traps") traps = true;
    else if (file.empty()) file = args[i];
    else return Usage();
  }
  if (file.empty()) return Usage();
  Data d;
  if (!LoadFile(file, d)) return 2;
  int unsolved = 0, shown = 0;
  for (const LevelData& l : d.data) {
    // Picks by the record's id, not by its place in the file, so records sharing that id are all
    // solved.
    if (only >= 0 && l.id != only) continue;
    ++shown;
    // Demands a solution under both rules for special fruit, so a level that works only when such
    // fruit is eaten, or only when it is waited for, is reported as not solvable.
    const SolveResult res = SolveLevelRobust(l, options);
    // The untouched starting board, kept for counting cats and for turning tap numbers into labels
    // below.
    const SimBoard board = SimBoard::FromLevel(l);
    std::cout << "level " << l.id << " (" << l.RowSize << " x " << l.ColSize << ", "
              << board.cats.size() << " cats): ";
    if (res.solvable()) {
      std::cout << "solvable in " << res.taps.size() << " taps" << (res.shortest ? " (shortest)" : "")
                << ", " << res.states << " states";
      // Each bone run over takes 10 seconds off the clock.
      if (res.bones) std::cout << ", bones cost " << res.bones * 10 << " s";
      std::cout << ", moves take " << Fixed(res.walkSeconds, 1) << " s";
      if (traps) {
        const TrapReport t = FindTraps(l);
        // The numbers appear only if the whole state space was searched; a partial count would
        // make the level look more forgiving than it is.
        if (t.complete) std::cout << ", " << t.deadEnds << " of " << t.reachable << " states lost";
      }
      // What remains of the level's time after the moves, the bones and a reaction pause for the
      // taps.
      const double left = ClockLeft(l, res, kReactionSeconds);
      // Less than one second to spare counts as a failure. With 0.4 s left the level is printed as
      // solvable but too short on time, and the command ends with status 1.
      if (left < 1) {
        std::cout << ", TIME TOO SHORT (" << Fixed(left, 1) << " s left)";
        ++unsolved;
      }
      std::cout << "\n";
      if (!quiet) {
        std::cout << "  taps:";
        for (int t : res.taps) std::cout << " " << CatLabel(board, t) << ";";
        std::cout << "\n";
      }
    } else {
      // Reaching the search limit is counted with the failures, although it proves nothing about
      // the level; the text below keeps the two apart.
      ++unsolved;
      std::cout << (res.verdict == SolveResult::Verdict::Unknown ? "UNKNOWN (search limit reached)"
                                                                  : "NOT SOLVABLE")
                << ", " << res.states << " states\n";
      if (!quiet) std::cout << SketchOf(l);
    }
  }
  // Asking for an id the file does not have is an input error, hence 2 and not the 1 for an
  // unsolved level.
  if (only >= 0 && shown == 0) {
    std::cerr << file << ": no level with id " << only << "\n";
    return 2;
  }
  std::cout << shown - unsolved << " of " << shown << " levels solvable\n";
  return unsolved ? 1 : 0;
}

int Stats(const std::vector<std::string>& args) {
  std::string file, plot;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--plot" && i + 1 < args.size()) plot = args[++i];
    else if (file.empty()) file = args[i];
    else return Usage();
  }
  if (file.empty()) return Usage();
  Data d;
  if (!LoadFile(file, d)) return 2;
  std::vector<LevelStats> all;
  std::cout << "level   size  cats crabs  par  states  lose%  by      walk s  bones  time  clock%  difficulty\n";
  for (const LevelData& l : d.data) {
    const LevelStats s = MeasureLevel(l);
    // Stored before the check for unsolvable levels, so that all has one entry per record in the
    // order of d.data, which CurveFaults receives beside it.
    all.push_back(s);
    std::cout << Pad(std::to_string(s.id), 5) << Pad(std::to_string(s.rows) + "x" + std::to_string(s.cols), 7)
              << Pad(std::to_string(s.cats), 6) << Pad(std::to_string(s.crabs), 6);
    // The row ends early, since par, walking time and difficulty rest on a solution.
    if (!s.solvable) {
      std::cout << "  NOT SOLVABLE (" << s.states << " states)\n";
      continue;
    }
    // The widths repeat those of the heading above, so change both together. Shares are fractions
    // and are printed as percentages: 0.125 becomes 12.5. The "by" column tells whether the lose
    // share was worked out exactly or from random play.
    std::cout << Pad(std::to_string(s.par), 5) << Pad(std::to_string(s.states), 8)
              << Pad(Fixed(100 * s.loseShare, 1), 7) << "  " << Pad(s.loseExact ? "solver" : "random", 6, false)
              << Pad(Fixed(s.walkSeconds, 1), 8) << Pad(std::to_string(s.bones), 7) << Pad(std::to_string(s.time), 6)
              << Pad(Fixed(100 * s.timeShare, 0), 8) << Pad(Fixed(s.difficulty, 1), 12) << (s.hard ? "  hard" : "")
              << "\n";
  }
  const std::vector<std::string> faults = CurveFaults(d.data, all);
  for (const std::string& f : faults) std::cout << "curve: " << f << "\n";
  std::cout << file << ": " << all.size() << " levels, " << faults.size() << " curve fault(s)\n";
  // The picture is drawn even when the curve has faults, and those still decide the exit status
  // afterwards; only a failed write turns it into 2.
  if (!plot.empty()) {
    if (!PlotCurve(all, plot)) {
      std::cerr << plot << ": cannot be written\n";
      return 2;
    }
    std::cout << "curve drawn in " << plot << "\n";
  }
  return faults.empty() ? 0 : 1;
}

// Gathers levels from all inputs, sorts them by id and writes the file even if it finds faults,
// which then show in the report and in exit status 1. An input that cannot be read or parsed ends
// the run before anything is written.
int Pack(const std::vector<std::string>& args) {
  std::string out, cpp;
  std::vector<std::string> inputs;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) out = args[++i];
    else if (args[i] == "--cpp" && i + 1 < args.size()) cpp = args[++i];
    else inputs.push_back(args[i]);
  }
  if (out.empty() || inputs.empty()) return Usage();
  Data all;
  for (const std::string& in : inputs) {
    std::string text, error;
    if (!ReadFile(in, text)) {
      std::cerr << in << ": cannot be read\n";
      return 2;
    }
    // Only the ending .txt marks a sketch. Anything else is tried as a whole level file first and
    // then as a single editor record; the first attempt drops its error, so the message shown is
    // the one from the record parser.
    if (EndsWith(in, ".txt")) {
      auto levels = ParseSketchFile(text, &error);
      if (!levels) {
        std::cerr << in << ": " << error << "\n";
        return 2;
      }
      for (auto& l : *levels) all.data.push_back(std::move(l));
    } else if (auto d = ParseData(text, nullptr)) {
      for (auto& l : d->data) all.data.push_back(std::move(l));
    } else if (auto l = ParseLevelRecord(text, &error)) {
      all.data.push_back(std::move(*l));
    } else {
      std::cerr << in << ": " << error << "\n";
      return 2;
    }
  }
  // Stable, because the first record with an id is the one played: if two inputs both hold level
  // 3, the one named earlier on the command line must stay in front.
  std::stable_sort(all.data.begin(), all.data.end(),
                   [](const LevelData& a, const LevelData& b) { return a.id < b.id; });
  const int faults = CheckData(out, all);
  // The same text goes into the JSON file and into the C++ source, so the built-in levels cannot
  // differ from the file.
  const std::string text = LevelFileText(all);
  if (!WriteFile(out, text)) {
    std::cerr << out << ": cannot be written\n";
    return 2;
  }
  if (!cpp.empty() && !WriteFile(cpp, BuiltInLevelSource(text))) {
    std::cerr << cpp << ": cannot be written\n";
    return 2;
  }
  std::cout << out << ": " << all.data.size() << " levels, " << faults << " fault(s)\n";
  return faults ? 1 : 0;
}

// Unlike packing, this writes nothing when there are faults, unless --force is given. Even a
// forced run ends with status 1, so a script still notices.
int Build(const std::vector<std::string>& args) {
  std::string source, out, cpp;
  bool force = false, quiet = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) out = args[++i];
    else if (args[i] == "--cpp" && i + 1 < args.size()) cpp = args[++i];
    else if (args[i] == "--force") force = true;
    else if (args[i] == "--quiet") quiet = true;
    else if (source.empty()) source = args[i];
    else return Usage();
  }
  if (source.empty() || out.empty()) return Usage();
  std::string text;
  if (!ReadFile(source, text)) {
    std::cerr << source << ": cannot be read\n";
    return 2;
  }
  // Faults are collected in the report next to the levels that were built, so the listing below
  // can show those levels even if the run is then refused.
  const BuildReport rep = BuildLevels(text);
  if (!quiet)
    for (const BuiltLevel& b : rep.levels) {
      const SimBoard board = SimBoard::FromLevel(b.level);
      std::cout << "level " << b.level.id << " (" << b.level.RowSize << " x " << b.level.ColSize << ", "
                << board.cats.size() << " cats, " << (b.generated ? "generated" : "sketch") << "): par " << b.level.par
                << ", " << b.level.time << " s, " << b.solution.states << " states\n";
    }
  for (const std::string& f : rep.faults) std::cout << source << ": " << f << "\n";
  if (!rep.faults.empty() && !force) {
    std::cout << source << ": " << rep.faults.size() << " fault(s); nothing written (--force writes anyway)\n";
    return 1;
  }
  const std::string json = LevelFileText(rep.data());
  // The C++ source is attempted only if one was asked for and the JSON file has been written, so a
  // failure can leave a new JSON file beside an old source.
  if (!WriteFile(out, json) || (!cpp.empty() && !WriteFile(cpp, BuiltInLevelSource(json)))) {
    std::cerr << "cannot write " << out << (cpp.empty() ? "" : " or " + cpp) << "\n";
    return 2;
  }
  std::cout << out << ": " << rep.levels.size() << " levels, " << rep.faults.size() << " fault(s)\n";
  return rep.faults.empty() ? 0 : 1;
}

/// Seeds whose level lands in a difficulty range: the designer's way to a recipe.
int Tune(const std::vector<std::string>& args) {
  // Tries seeds one after another: generate, solve, set the clock, measure, and print those whose
  // difficulty falls in the range.
  GenerateOptions o;
  o.time = 0;
  double lo = 0, hi = 100, slack = 2;
  uint64_t seed = 1;
  int tries = 200, want = 1, id = 1;
  // Arguments are read in pairs of name and value. Only --difficulty takes two values and moves i
  // one further: in "--difficulty 10 20 --seed 5" it starts at 0, goes to 1, and the loop then
  // lands on 3, the --seed.
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& a = args[i];
    const std::string& value = args[i + 1];
    if (a == "--difficulty" && i + 2 < args.size()) {
      lo = std::atof(value.c_str());
      hi = std::atof(args[i + 2].c_str());
      ++i;
    } else if (a == "--seed") seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (a == "--tries") tries = std::atoi(value.c_str());
    else if (a == "--want") want = std::atoi(value.c_str());
    else if (a == "--slack") slack = std::atof(value.c_str());
    else if (a == "--id") id = std::atoi(value.c_str());
    else if (a.rfind("--", 0) != 0 || !SetGenerateOption(o, a.substr(2), std::atoi(value.c_str()))) return Usage();
  }
  o.id = id;
  int found = 0;
  // The seed moves on with every try, including those skipped by continue, so the seed printed is
  // always the one that made the level. The search ends after enough hits or when the tries run
  // out.
  for (int n = 0; n < tries && found < want; ++n, ++seed) {
    LevelData l = GenerateLevel(o, seed);
    const SolveResult res = SolveLevelRobust(l);
    if (!res.solvable()) continue;
    // Must come before measuring, because the measures include the share of the clock used, and
    // the clock is derived from the solution just found.
    l.time = AutoTime(res, slack);
    const LevelStats st = MeasureLevel(l);
    // Both ends of the range count as hits.
    if (st.difficulty < lo || st.difficulty > hi) continue;
    ++found;
    std::cout << "seed " << seed << " difficulty " << Fixed(st.difficulty, 1) << " par " << st.par << " cats "
              << st.cats << " lose " << Fixed(100 * st.loseShare, 1) << " states " << st.states << " time " << l.time
              << "\n";
  }
  // One hit is enough for success, even if more were wanted.
  return found ? 0 : 1;
}

// Writes count levels without solving or validating them; the check and solve commands do that on
// the finished file.
int Generate(const std::vector<std::string>& args) {
  std::string out;
  int count = 20;
  uint64_t seed = 1;
  GenerateOptions o;
  o.time = 0;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& a = args[i];
    const std::string& value = args[i + 1];
    // Converted for every pair, including -o, where the number is simply not used. The seed is
    // read again in full below, as it may need 64 bits.
    const int v = std::atoi(value.c_str());
    if (a == "-o") out = value;
    else if (a == "--count") count = v;
    else if (a == "--seed") seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (a == "--time") o.time = v;
    else if (a.rfind("--", 0) != 0 || !SetGenerateOption(o, a.substr(2), v)) return Usage();
  }
  // The loop stops before a lone last argument, so an odd number of arguments is caught here,
  // before anything is generated.
  if (args.size() % 2 != 0 || out.empty() || count < 1) return Usage();
  Data d;
  for (int n = 1; n <= count; ++n) {
    // Numbering from 1 to count gives the file the unbroken run of ids that the check command asks
    // for.
    o.id = n;
    // Level n of the file is the level of seed + n - 1 alone, so one of them can be made again.
    d.data.push_back(GenerateLevel(o, seed + static_cast<uint64_t>(n) - 1));
  }
  if (!WriteFile(out, LevelFileText(d))) {
    std::cerr << out << ": cannot be written\n";
    return 2;
  }
  std::cout << out << ": " << count << " levels of " << o.rows << " x " << o.cols << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before argv[1] is read. With a command and nothing after it, args is simply empty
  // and the command itself answers with the usage text.
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (cmd == "check") return Check(args);
  if (cmd == "solve") return Solve(args);
  if (cmd == "pack") return Pack(args);
  if (cmd == "stats") return Stats(args);
  if (cmd == "generate") return Generate(args);
  if (cmd == "build") return Build(args);
  if (cmd == "tune") return Tune(args);
  return Usage();
}
