// Building the shipped level file (level_build.h).
#include "tools/level_build.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "game/board/type_data.h"

namespace whiskers {

namespace {

std::string S(int v) { return std::to_string(v); }

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool ToInt(const std::string& s, int& v) {
  char* end = nullptr;
  const long x = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || x < -1000000 || x > 1000000) return false;
  v = static_cast<int>(x);
  return true;
}

/// Straight ahead of the cat, before anything else: fruit of another colour.
bool BlockedByFruit(const SimBoard& b, const SimCat& cat) {
  const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
  for (int r = cat.startRow + dr[cat.dir], c = cat.startCol + dc[cat.dir]; r >= 0 && r < b.rows && c >= 0 && c < b.cols;
       r += dr[cat.dir], c += dc[cat.dir]) {
    const SimCell& cell = b.cells[static_cast<size_t>(r * b.cols + c)];
    if (cell.kind == TypeCell::NONE) continue;
    return cell.kind == TypeCell::FRUIT && cell.colour != cat.colour;
  }
  return false;
}

/// The kinds of cell a level holds, by the name a designer knows them by.
std::set<std::string> KindsOf(const LevelData& l) {
  std::set<std::string> kinds;
  const SimBoard b = SimBoard::FromLevel(l);
  for (const SimCat& c : b.cats)
    if (c.special) kinds.insert("special cat");
  for (const SimCat& c : b.cats)
    if (BlockedByFruit(b, c)) kinds.insert("fruit of another colour in the way");
  for (const SimCell& c : b.cells) {
    switch (c.kind) {
      case TypeCell::FRUIT: kinds.insert("fruit"); break;
      case TypeCell::WOOL: kinds.insert("wool"); break;
      case TypeCell::BONE: kinds.insert("bone"); break;
      case TypeCell::ARROW: kinds.insert("arrow"); break;
      case TypeCell::CRAB: kinds.insert("crab"); break;
      case TypeCell::FRUITSPECIAL: kinds.insert("special fruit"); break;
      default: break;
    }
  }
  return kinds;
}

}  // namespace

std::optional<std::vector<LevelSource>> ParseLevelSource(std::string_view text, std::string* error) {
  std::vector<LevelSource> out;
  std::istringstream in{std::string(text)};
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + S(lineNo) + ": " + what;
    return std::nullopt;
  };
  bool open = false;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    const auto w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "level") {
      LevelSource src;
      src.line = lineNo;
      if (w.size() < 4 || w[2] != "time" || !ToInt(w[1], src.id))
        return fail("expected \"level <id> time <seconds>\" or \"level <id> time auto [slack]\"");
      if (w[3] == "auto") {
        src.autoTime = true;
        if (w.size() == 5) {
          char* end = nullptr;
          src.slack = std::strtod(w[4].c_str(), &end);
          if (*end || src.slack < 1 || src.slack > 10) return fail("the slack after \"auto\" is a number from 1 to 10");
        } else if (w.size() != 4) {
          return fail("too many words after \"auto\"");
        }
      } else if (w.size() != 4 || !ToInt(w[3], src.time) || src.time < 1) {
        return fail("the time is a whole number of seconds, or \"auto\"");
      }
      out.push_back(std::move(src));
      open = true;
      continue;
    }
    if (!open) return fail("cells before the first \"level\" line");
    LevelSource& src = out.back();
    if (w[0] == "generate") {
      if (src.generated || !src.rows.empty()) return fail("a level is either a sketch or one \"generate\" line");
      src.generated = true;
      if (w.size() % 2 != 1) return fail("\"generate\" takes names each followed by a number");
      bool seeded = false;
      for (size_t i = 1; i + 1 < w.size(); i += 2) {
        if (w[i] == "seed") {
          char* end = nullptr;
          src.seed = std::strtoull(w[i + 1].c_str(), &end, 10);
          if (*end || w[i + 1].empty()) return fail("the seed is a whole number");
          seeded = true;
          continue;
        }
        int v = 0;
        if (!ToInt(w[i + 1], v) || v < 0) return fail("\"" + w[i] + "\" needs a whole number of at least 0");
        if (!SetGenerateOption(src.recipe, w[i], v)) return fail("no generator option \"" + w[i] + "\"");
      }
      if (!seeded) return fail("a recipe names its seed");
      continue;
    }
    if (src.generated) return fail("a level is either a sketch or one \"generate\" line");
    src.rows += line + "\n";
  }
  return out;
}

SolveOptions TutorialSolveOptions(const LevelData& level, int index) {
  SolveOptions o;
  const SimBoard b = SimBoard::FromLevel(level);
  if (index == 5 && !b.cats.empty()) o.firstTaps = {0};
  if (index == 7)
    for (size_t i = 0; i < b.cats.size(); ++i)
      if (b.cats[i].special) {
        o.firstTaps = {static_cast<int>(i)};
        break;
      }
  return o;
}

Data BuildReport::data() const {
  Data d;
  for (const BuiltLevel& b : levels) d.data.push_back(b.level);
  return d;
}

BuildReport BuildLevels(std::string_view source) {
  BuildReport rep;
  std::string error;
  const auto sources = ParseLevelSource(source, &error);
  if (!sources) {
    rep.faults.push_back(error);
    return rep;
  }
  for (const LevelSource& src : *sources) {
    const std::string where = "level " + S(src.id) + " (line " + S(src.line) + ")";
    BuiltLevel built;
    built.generated = src.generated;
    if (src.generated) {
      GenerateOptions o = src.recipe;
      o.id = src.id;
      o.time = src.autoTime ? 0 : src.time;
      built.level = GenerateLevel(o, src.seed);
    } else {
      auto l = LevelFromSketch(src.rows, src.id, src.autoTime ? 1 : src.time, &error);
      if (!l) {
        rep.faults.push_back(where + ": " + error);
        continue;
      }
      built.level = *l;
    }
    for (const std::string& f : ValidateLevel(built.level)) rep.faults.push_back(where + ": " + f);
    built.solution = SolveLevelRobust(built.level);
    if (!built.solution.solvable()) {
      rep.faults.push_back(where + ": " +
                           (built.solution.verdict == SolveResult::Verdict::Unknown ? "the solver gave up"
                                                                                     : "cannot be won"));
    } else {
      if (src.autoTime) built.level.time = AutoTime(built.solution, src.slack);
      const double left = ClockLeft(built.level, built.solution, kReactionSeconds);
      if (left < 1)
        rep.faults.push_back(where + ": " + S(built.level.time) + " s is too short (the shortest order needs " +
                             S(static_cast<int>(built.level.time - left + 1)) + " s)");
      built.level.par = static_cast<int>(built.solution.taps.size());
    }
    rep.levels.push_back(std::move(built));
  }
  std::stable_sort(rep.levels.begin(), rep.levels.end(),
                   [](const BuiltLevel& a, const BuiltLevel& b) { return a.level.id < b.level.id; });
  for (size_t i = 0; i < rep.levels.size(); ++i)
    if (rep.levels[i].level.id != static_cast<int>(i) + 1)
      rep.faults.push_back("ids must run 1 to " + S(static_cast<int>(rep.levels.size())) + " without gaps; found " +
                           S(rep.levels[i].level.id) + " where " + S(static_cast<int>(i) + 1) + " belongs");
  for (const std::string& f : EarlyLevelFaults(rep.levels)) rep.faults.push_back(f);
  return rep;
}

std::vector<std::string> EarlyLevelFaults(const std::vector<BuiltLevel>& levels) {
  std::vector<std::string> faults;
  auto at = [&](int index) -> const BuiltLevel* {
    return index < static_cast<int>(levels.size()) ? &levels[static_cast<size_t>(index)] : nullptr;
  };
  if (const BuiltLevel* l = at(0)) {
    const SimBoard b = SimBoard::FromLevel(l->level);
    if (b.cats.size() > 3) faults.push_back("level 1: the tutorial wants at most three cats");
    for (int k = 0; k < static_cast<int>(b.cats.size()); ++k) {
      SimBoard t = b;
      if (!t.Tap(k).left) faults.push_back("level 1: the tutorial may point at " + CatLabel(b, k) + ", which does not leave at once");
    }
  }
  for (int index : {2, 11})
    if (const BuiltLevel* l = at(index); l && l->solution.solvable()) {
      const double need = l->solution.walkSeconds + MoveTiming::kBoneSeconds * l->solution.bones +
                          kReactionSeconds * static_cast<double>(l->solution.taps.size());
      if (need < 0.3 * l->level.time)
        faults.push_back("level " + S(index + 1) + ": its booster gives time, but the clock leaves " + S(l->level.time) +
                         " s for " + S(static_cast<int>(need)) + " s of play; make it tighter");
    }
  if (const BuiltLevel* l = at(5)) {
    const SimBoard b = SimBoard::FromLevel(l->level);
    SimBoard t = b;
    bool grown = false;
    if (!b.cats.empty()) {
      t.Tap(0);
      for (const SimCat& c : t.cats) grown = grown || (!c.gone && c.body.size() > 1);
    }
    if (!grown) faults.push_back("level 6: the first cat's tap must leave a cat longer than a cell, for the shrink");
    if (!SolveLevelRobust(l->level, TutorialSolveOptions(l->level, 5)).solvable())
      faults.push_back("level 6: cannot be won with the first cat tapped first, as the tutorial has it");
  }
  if (const BuiltLevel* l = at(7)) {
    const SolveOptions o = TutorialSolveOptions(l->level, 7);
    if (o.firstTaps.empty()) {
      faults.push_back("level 8: the tutorial points at a special cat; there is none");
    } else {
      SimBoard t = SimBoard::FromLevel(l->level);
      const int start = t.cats[static_cast<size_t>(o.firstTaps[0])].dir;
      t.Tap(o.firstTaps[0]);
      if (t.cats[static_cast<size_t>(o.firstTaps[0])].dir == start)
        faults.push_back("level 8: the special cat the tutorial points at does not turn on its first tap");
      if (!SolveLevelRobust(l->level, o).solvable())
        faults.push_back("level 8: cannot be won with the special cat tapped first, as the tutorial has it");
    }
  }
  if (const BuiltLevel* l = at(8)) {
    const SimBoard b = SimBoard::FromLevel(l->level);
    if (std::none_of(b.cats.begin(), b.cats.end(), [&](const SimCat& c) { return BlockedByFruit(b, c); }))
      faults.push_back("level 9: the magic booster wants a cat with fruit of another colour straight ahead");
  }
  std::set<std::string> seen;
  for (const BuiltLevel& l : levels)
    for (const std::string& kind : KindsOf(l.level)) {
      if (seen.count(kind)) continue;
      seen.insert(kind);
      if (l.generated)
        faults.push_back("level " + S(l.level.id) + " is the first with " + kind +
                         ": a hand-made level should teach it first");
    }
  return faults;
}

std::string LevelFileText(const Data& d) {
  std::string out = "{\"data\":[\n";
  for (size_t i = 0; i < d.data.size(); ++i) {
    out += LevelToJson(d.data[i], -1);
    out += i + 1 < d.data.size() ? ",\n" : "\n";
  }
  out += "]}\n";
  return out;
}

std::string BuiltInLevelSource(const std::string& fileText) {
  // String literals longer than 64 KiB are not portable (and no compiler will measure one at
  // compile time), so the text goes in pieces cut at line ends and is joined once at run time.
  constexpr size_t kPiece = 60000;
  std::vector<std::string> pieces{""};
  for (size_t at = 0; at < fileText.size();) {
    size_t end = fileText.find('\n', at);
    end = end == std::string::npos ? fileText.size() : end + 1;
    if (!pieces.back().empty() && pieces.back().size() + (end - at) > kPiece) pieces.emplace_back();
    pieces.back().append(fileText, at, end - at);
    at = end;
  }
  std::string out =
      "// The level file compiled into the game, used until (or when) the shipped file cannot be\n"
      "// read. Written by `whiskers-levels build` (or `pack --cpp`); the same levels as\n"
      "// assets/DataLevelsGenerator/data_level.json. Do not edit by hand.\n"
      "#include <string>\n\n"
      "#include \"game/board/level_data.h\"\n\n"
      "namespace whiskers {\n\n"
      "std::string_view BuiltInLevelText() {\n"
      "  // In pieces: string literals longer than 64 KiB are not portable.\n"
      "  static const char* const kPieces[] = {\n";
  for (const std::string& p : pieces) out += "R\"levels(" + p + ")levels\",\n";
  out +=
      "  };\n"
      "  static const std::string kText = [] {\n"
      "    std::string text;\n"
      "    for (const char* p : kPieces) text += p;\n"
      "    return text;\n"
      "  }();\n"
      "  return kText;\n"
      "}\n\n"
      "}  // namespace whiskers\n";
  return out;
}

}  // namespace whiskers
