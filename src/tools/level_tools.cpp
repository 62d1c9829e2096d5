// Sketches, the whole-cell move model, the solver and the generator of level_tools.h.
#include "tools/level_tools.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "game/board/type_data.h"

namespace whiskers {

namespace {

std::string S(int v) { return std::to_string(v); }

constexpr int kDr[4] = {-1, 0, 1, 0};  // up, right, down, left
constexpr int kDc[4] = {0, 1, 0, -1};
constexpr char kArrowGlyph[4] = {'^', '>', 'v', '<'};

int HeadingFromGlyph(char g) {
  for (int d = 0; d < 4; ++d)
    if (kArrowGlyph[d] == g) return d;
  return -1;
}

std::optional<CellData> CellFromToken(const std::string& t) {
  if (t == ".") return CellData{"NONE", 0};
  if (t == "*") return CellData{"FRUITSPECIAL", 0};
  if (t == "O") return CellData{"WOOL", 0};
  if (t == "B") return CellData{"BONE", 0};
  if (t == "C") return CellData{"CRAB", 0};
  if (t == "C|") return CellData{"CRAB", 1};
  if (t.size() == 2 && t[0] == 'A' && HeadingFromGlyph(t[1]) >= 0)
    return CellData{"ARROW", HeadingFromGlyph(t[1])};
  if (t.size() == 2 && t[0] == 'F' && t[1] >= '1' && t[1] <= '9')
    return CellData{std::string(ToString(FruitCode(t[1] - '0'))), 0};
  if (t.size() == 3 && (t[0] == 'W' || t[0] == 'S') && t[1] >= '1' && t[1] <= '9' &&
      HeadingFromGlyph(t[2]) >= 0)
    return CellData{std::string(ToString(CatCode(t[1] - '0', t[0] == 'S'))), HeadingFromGlyph(t[2])};
  return std::nullopt;
}

std::string TokenOf(const CellData& c) {
  auto t = TypeDataFromString(c.type);
  if (!t) return "?";
  const int h = c.dir >= 0 && c.dir < 4 ? c.dir : 0;
  if (*t == TypeData::NONE) return ".";
  if (*t == TypeData::FRUITSPECIAL) return "*";
  if (*t == TypeData::WOOL) return "O";
  if (*t == TypeData::BONE) return "B";
  if (*t == TypeData::CRAB) return c.dir == 1 ? "C|" : "C";
  if (*t == TypeData::ARROW) return std::string("A") + kArrowGlyph[h];
  if (IsFruitCode(*t)) return "F" + S(ColourOfCode(*t));
  return std::string(IsSpecialCatCode(*t) ? "S" : "W") + S(ColourOfCode(*t)) + kArrowGlyph[h];
}

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

int Clockwise(int d) { return (d + 1) % 4; }
int CounterClockwise(int d) { return (d + 3) % 4; }

}  // namespace

// ---------------------------------------------------------------- sketch

std::optional<LevelData> LevelFromSketch(std::string_view rows, int id, int time, std::string* error) {
  LevelData level;
  level.id = id;
  level.time = time;
  std::istringstream in{std::string(rows)};
  int r = 0;
  for (std::string line; std::getline(in, line);) {
    auto words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    if (level.ColSize == 0) level.ColSize = static_cast<int>(words.size());
    if (static_cast<int>(words.size()) != level.ColSize) {
      if (error) *error = "level " + S(id) + ", row " + S(r) + ": " + S(static_cast<int>(words.size())) +
                          " cells, the first row has " + S(level.ColSize);
      return std::nullopt;
    }
    for (const std::string& w : words) {
      auto cell = CellFromToken(w);
      if (!cell) {
        if (error) *error = "level " + S(id) + ", row " + S(r) + ": unknown cell \"" + w + "\"";
        return std::nullopt;
      }
      level.arrayData.push_back(*cell);
    }
    ++r;
  }
  level.RowSize = r;
  if (r == 0) {
    if (error) *error = "level " + S(id) + " has no rows";
    return std::nullopt;
  }
  return level;
}

std::optional<std::vector<LevelData>> ParseSketchFile(std::string_view text, std::string* error) {
  std::vector<LevelData> out;
  std::istringstream in{std::string(text)};
  std::string rows;
  int id = 0, time = 0;
  bool open = false;
  auto flush = [&]() -> bool {
    if (!open) return true;
    auto l = LevelFromSketch(rows, id, time, error);
    if (!l) return false;
    out.push_back(std::move(*l));
    rows.clear();
    return true;
  };
  for (std::string line; std::getline(in, line);) {
    auto words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "level") {
      if (!flush()) return std::nullopt;
      if (words.size() != 4 || words[2] != "time") {
        if (error) *error = "expected \"level <id> time <seconds>\", got \"" + line + "\"";
        return std::nullopt;
      }
      try {
        id = std::stoi(words[1]);
        time = std::stoi(words[3]);
      } catch (...) {
        if (error) *error = "bad numbers in \"" + line + "\"";
        return std::nullopt;
      }
      open = true;
      continue;
    }
    if (!open) {
      if (error) *error = "cells before the first \"level\" line";
      return std::nullopt;
    }
    rows += line + "\n";
  }
  if (!flush()) return std::nullopt;
  return out;
}

std::string SketchOf(const LevelData& level) {
  std::vector<std::string> tokens;
  size_t width = 1;
  const auto cells = PlayableCells(level);
  for (const CellData& c : cells) {
    tokens.push_back(TokenOf(c));
    width = std::max(width, tokens.back().size());
  }
  std::string out;
  for (int r = 0; r < level.RowSize; ++r) {
    for (int c = 0; c < level.ColSize; ++c) {
      std::string t = tokens[static_cast<size_t>(r * level.ColSize + c)];
      t.resize(width + (c + 1 < level.ColSize ? 1 : 0), ' ');
      out += t;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  return out;
}

// ---------------------------------------------------------------- model

SimBoard SimBoard::FromLevel(const LevelData& level) {
  SimBoard b;
  if (!HasPlayableSize(level)) return b;
  b.rows = level.RowSize;
  b.cols = level.ColSize;
  const auto cells = PlayableCells(level);
  b.cells.resize(cells.size());
  for (size_t k = 0; k < cells.size(); ++k) {
    const TypeData t = *TypeDataFromString(cells[k].type);
    SimCell& cell = b.cells[k];
    if (IsFruitCode(t)) {
      cell = {TypeCell::FRUIT, ColourOfCode(t)};
    } else if (IsCatCode(t)) {
      cell = {TypeCell::WORM, ColourOfCode(t)};
      SimCat cat;
      cat.colour = ColourOfCode(t);
      cat.special = IsSpecialCatCode(t);
      cat.dir = cells[k].dir >= 0 && cells[k].dir < 4 ? cells[k].dir : 0;
      cat.startRow = static_cast<int>(k) / b.cols;
      cat.startCol = static_cast<int>(k) % b.cols;
      cat.road = {static_cast<int>(k)};
      b.cats.push_back(std::move(cat));
    } else {
      switch (t) {
        case TypeData::WOOL: cell = {TypeCell::WOOL, 0}; break;
        case TypeData::BONE: cell = {TypeCell::BONE, 0}; break;
        case TypeData::FRUITSPECIAL: cell = {TypeCell::FRUITSPECIAL, 1}; break;
        case TypeData::ARROW: cell = {TypeCell::ARROW, 0}; break;
        case TypeData::CRAB:
          cell = {TypeCell::CRAB, 0};
          b.crabs.push_back({static_cast<int>(k), static_cast<int>(k) / b.cols, static_cast<int>(k) % b.cols, true});
          break;
        default: cell = {TypeCell::NONE, 0}; break;
      }
    }
  }
  return b;
}

TapOutcome SimBoard::Tap(int index, SpecialFruitRule rule) {
  TapOutcome out;
  const int crabIndex = index - static_cast<int>(cats.size());
  if (crabIndex >= 0 && crabIndex < static_cast<int>(crabs.size())) {
    SimCrab& crab = crabs[static_cast<size_t>(crabIndex)];
    auto freeSide = [&](bool right) {
      const int c = crab.cell % cols + (right ? 1 : -1);
      return c >= 0 && c < cols && cells[static_cast<size_t>(crab.cell / cols * cols + c)].kind == TypeCell::NONE;
    };
    if (!freeSide(crab.facingRight)) {
      crab.facingRight = !crab.facingRight;
      out.turned = true;
    }
    while (freeSide(crab.facingRight)) {
      cells[static_cast<size_t>(crab.cell)] = {TypeCell::NONE, 0};
      crab.cell += crab.facingRight ? 1 : -1;
      cells[static_cast<size_t>(crab.cell)] = {TypeCell::CRAB, 0};
      ++out.steps;
    }
    return out;
  }
  if (index < 0 || index >= static_cast<int>(cats.size())) return out;
  SimCat& cat = cats[static_cast<size_t>(index)];
  if (cat.gone) return out;

  auto enter = [&](int k, int d, bool grow) {
    cells[static_cast<size_t>(k)] = {TypeCell::WORM, 0};
    cat.road.push_back(k);
    cat.dir = d;
    if (grow) {
      ++cat.length;
    } else {
      const size_t freed = cat.road.size() - 1 - static_cast<size_t>(cat.length);
      cells[static_cast<size_t>(cat.road[freed])] = {TypeCell::NONE, 0};
    }
    ++out.steps;
  };
  auto ownFruit = [&](const SimCell& c) {
    if (c.kind == TypeCell::FRUIT) return c.colour == cat.colour;
    if (c.kind == TypeCell::FRUITSPECIAL) return rule == SpecialFruitRule::EatAny || out.steps == 0;
    return false;
  };

  // Every accepted step enters a new cell or uses up an item, so a move ends; the cap only
  // guards against a fault in this model.
  for (int guard = 0; guard < rows * cols * 8 + 8; ++guard) {
    const int head = cat.road.back();
    const int hr = head / cols, hc = head % cols;
    int dirs[3] = {cat.dir, Clockwise(cat.dir), CounterClockwise(cat.dir)};
    const int tries = cat.special && cat.road.size() >= 2 ? 3 : 1;
    bool stepped = false;
    for (int i = 0; i < tries && !stepped; ++i) {
      const int d = dirs[i];
      const bool straight = i == 0;
      const int r = hr + kDr[d], c = hc + kDc[d];
      if (r < 0 || r >= rows || c < 0 || c >= cols) {
        if (!straight) continue;
        // Runs off the board: every cell it still covers is free again.
        for (size_t k = cat.road.size() - static_cast<size_t>(cat.length); k < cat.road.size(); ++k)
          cells[static_cast<size_t>(cat.road[k])] = {TypeCell::NONE, 0};
        cat.gone = true;
        out.left = true;
        return out;
      }
      const int k = r * cols + c;
      const SimCell cell = cells[static_cast<size_t>(k)];
      if (straight && cell.kind == TypeCell::WORM) return out;
      if (straight && cell.kind == TypeCell::NONE) {
        enter(k, d, false);
        stepped = true;
      } else if (ownFruit(cell)) {
        enter(k, d, true);
        ++out.eaten;
        stepped = true;
      } else if (cell.kind == TypeCell::WOOL || cell.kind == TypeCell::BONE) {
        (cell.kind == TypeCell::WOOL ? out.wool : out.bones)++;
        enter(k, d, false);
        stepped = true;
      }
    }
    if (!stepped) return out;
  }
  return out;
}

bool SimBoard::Won() const { return CatsLeft() == 0; }

int SimBoard::CatsLeft() const {
  int n = 0;
  for (const SimCat& c : cats) n += c.gone ? 0 : 1;
  return n;
}

std::string SimBoard::Key() const {
  std::string key;
  key.reserve(cells.size() * 2 + cats.size() * 8);
  for (const SimCell& c : cells) {
    key += static_cast<char>('a' + static_cast<int>(c.kind));
    key += static_cast<char>('0' + c.colour);
  }
  for (const SimCat& cat : cats) {
    key += '|';
    if (cat.gone) {
      key += 'x';
      continue;
    }
    key += static_cast<char>('0' + cat.dir);
    key += cat.road.size() >= 2 ? 'm' : 's';
    for (size_t k = cat.road.size() - static_cast<size_t>(cat.length); k < cat.road.size(); ++k)
      key += "," + S(cat.road[k]);
  }
  for (const SimCrab& crab : crabs) key += crab.facingRight ? 'R' : 'L';
  return key;
}

// ---------------------------------------------------------------- solver

namespace {

struct Child {
  int cat;
  SimBoard board;
  TapOutcome outcome;
};

std::vector<Child> Children(const SimBoard& b, SpecialFruitRule rule) {
  std::vector<Child> out;
  for (int i = 0; i < b.TapCount(); ++i) {
    if (i < static_cast<int>(b.cats.size()) && b.cats[static_cast<size_t>(i)].gone) continue;
    Child ch{i, b, {}};
    ch.outcome = ch.board.Tap(i, rule);
    if (ch.outcome.Changed()) out.push_back(std::move(ch));
  }
  return out;
}

int BonesOf(const SimBoard& start, const std::vector<int>& taps, SpecialFruitRule rule) {
  SimBoard b = start;
  int bones = 0;
  for (int t : taps) bones += b.Tap(t, rule).bones;
  return bones;
}

}  // namespace

SolveResult SolveLevel(const LevelData& level, const SolveOptions& options) {
  SolveResult res;
  const SimBoard start = SimBoard::FromLevel(level);
  if (start.rows == 0) {
    res.verdict = SolveResult::Verdict::Unsolvable;
    return res;
  }
  if (start.cats.empty()) {
    // Nothing can ever leave: the level can only be lost on time.
    res.verdict = SolveResult::Verdict::Unsolvable;
    return res;
  }

  // Breadth first: shortest tap orders for the small boards that most levels are.
  struct Node {
    int parent;
    int cat;
  };
  std::vector<Node> nodes{{-1, -1}};
  std::vector<SimBoard> boards{start};
  std::unordered_set<std::string> seen{start.Key()};
  std::deque<int> queue{0};
  bool exhausted = true;
  while (!queue.empty()) {
    if (static_cast<int>(nodes.size()) > options.breadthLimit) {
      exhausted = false;
      break;
    }
    const int at = queue.front();
    queue.pop_front();
    for (Child& ch : Children(boards[static_cast<size_t>(at)], options.specialFruit)) {
      if (!seen.insert(ch.board.Key()).second) continue;
      nodes.push_back({at, ch.cat});
      const bool won = ch.board.Won();
      boards.push_back(std::move(ch.board));
      const int id = static_cast<int>(nodes.size()) - 1;
      if (won) {
        for (int n = id; nodes[static_cast<size_t>(n)].parent >= 0; n = nodes[static_cast<size_t>(n)].parent)
          res.taps.push_back(nodes[static_cast<size_t>(n)].cat);
        std::reverse(res.taps.begin(), res.taps.end());
        res.verdict = SolveResult::Verdict::Solvable;
        res.shortest = true;
        res.states = static_cast<int>(seen.size());
        res.bones = BonesOf(start, res.taps, options.specialFruit);
        return res;
      }
      queue.push_back(id);
    }
  }
  if (exhausted) {
    res.verdict = SolveResult::Verdict::Unsolvable;
    res.states = static_cast<int>(seen.size());
    return res;
  }
  boards.clear();
  nodes.clear();
  res.states = static_cast<int>(seen.size());

  // Depth first, taps that clear a cat tried first, then the longest moves: a cat that can leave
  // hardly ever needs to wait, so this finds an order quickly on big boards.
  // `seen` starts afresh: the states met breadth-first have not all been expanded.
  seen.clear();
  seen.insert(start.Key());
  std::vector<int> taps;
  int visited = 0;
  bool gaveUp = false;
  std::function<bool(const SimBoard&)> dfs = [&](const SimBoard& b) -> bool {
    if (b.Won()) return true;
    if (++visited > options.stateLimit) {
      gaveUp = true;
      return false;
    }
    auto kids = Children(b, options.specialFruit);
    std::stable_sort(kids.begin(), kids.end(), [](const Child& x, const Child& y) {
      if (x.outcome.left != y.outcome.left) return x.outcome.left;
      return x.outcome.steps > y.outcome.steps;
    });
    for (Child& ch : kids) {
      // A state met before is either on the current line of taps or known to lose.
      if (!seen.insert(ch.board.Key()).second) continue;
      taps.push_back(ch.cat);
      if (dfs(ch.board)) return true;
      taps.pop_back();
      if (gaveUp) return false;
    }
    return false;
  };
  const bool found = dfs(start);
  res.states += visited;
  if (found) {
    res.verdict = SolveResult::Verdict::Solvable;
    res.taps = taps;
    res.bones = BonesOf(start, res.taps, options.specialFruit);
  } else {
    res.verdict = gaveUp ? SolveResult::Verdict::Unknown : SolveResult::Verdict::Unsolvable;
  }
  return res;
}

SolveResult SolveLevelRobust(const LevelData& level, SolveOptions options) {
  options.specialFruit = SpecialFruitRule::Timed;
  SolveResult blocked = SolveLevel(level, options);
  const SimBoard b = SimBoard::FromLevel(level);
  const bool hasSpecialFruit = std::any_of(b.cells.begin(), b.cells.end(), [](const SimCell& c) {
    return c.kind == TypeCell::FRUITSPECIAL;
  });
  if (!hasSpecialFruit || !blocked.solvable()) return blocked;
  options.specialFruit = SpecialFruitRule::EatAny;
  SolveResult eaten = SolveLevel(level, options);
  if (!eaten.solvable()) {
    eaten.taps.clear();
    eaten.states += blocked.states;
    return eaten;
  }
  blocked.states += eaten.states;
  return blocked;
}

TrapReport FindTraps(const LevelData& level, int limit, SpecialFruitRule rule) {
  TrapReport rep;
  const SimBoard start = SimBoard::FromLevel(level);
  if (start.rows == 0) return rep;
  std::unordered_map<std::string, int> index{{start.Key(), 0}};
  std::vector<SimBoard> boards{start};
  std::vector<std::vector<int>> next(1);
  for (size_t at = 0; at < boards.size(); ++at) {
    if (static_cast<int>(boards.size()) > limit) return rep;
    for (Child& ch : Children(boards[at], rule)) {
      auto [it, fresh] = index.emplace(ch.board.Key(), static_cast<int>(boards.size()));
      if (fresh) {
        boards.push_back(std::move(ch.board));
        next.emplace_back();
      }
      next[at].push_back(it->second);
    }
  }
  // A state can be won when it is won or one of its taps leads to a state that can.
  std::vector<char> winnable(boards.size(), 0);
  for (size_t i = 0; i < boards.size(); ++i) winnable[i] = boards[i].Won();
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = boards.size(); i-- > 0;)
      if (!winnable[i])
        for (int j : next[i])
          if (winnable[static_cast<size_t>(j)]) {
            winnable[i] = 1;
            changed = true;
            break;
          }
  }
  rep.reachable = static_cast<int>(boards.size());
  rep.deadEnds = static_cast<int>(std::count(winnable.begin(), winnable.end(), 0));
  rep.complete = true;
  return rep;
}

std::string CatLabel(const SimBoard& board, int index) {
  const int crab = index - static_cast<int>(board.cats.size());
  if (crab >= 0 && crab < static_cast<int>(board.crabs.size()))
    return "CRAB (" + S(board.crabs[static_cast<size_t>(crab)].startRow) + ", " +
           S(board.crabs[static_cast<size_t>(crab)].startCol) + ")";
  if (index < 0 || index >= static_cast<int>(board.cats.size())) return "?";
  const SimCat& c = board.cats[static_cast<size_t>(index)];
  return std::string(ToString(CatCode(c.colour, c.special))) + " (" + S(c.startRow) + ", " +
         S(c.startCol) + ")";
}

// ---------------------------------------------------------------- generator

LevelData GenerateLevel(const GenerateOptions& o, std::mt19937& rng) {
  const int R = std::clamp(o.rows, 1, kMaxBoardSide), C = std::clamp(o.cols, 1, kMaxBoardSide);
  LevelData level;
  level.id = o.id;
  level.time = o.time;
  level.RowSize = R;
  level.ColSize = C;
  level.arrayData.assign(static_cast<size_t>(R * C), CellData{"NONE", 0});

  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  // onWay[k]: colours (bit per colour) of the cats whose way out crosses cell k.
  std::vector<uint32_t> onWay(static_cast<size_t>(R * C), 0);
  std::vector<bool> taken(static_cast<size_t>(R * C), false);
  auto wayOut = [&](int k, int d) {
    std::vector<int> way;
    for (int r = k / C + kDr[d], c = k % C + kDc[d]; r >= 0 && r < R && c >= 0 && c < C;
         r += kDr[d], c += kDc[d])
      way.push_back(r * C + c);
    return way;
  };

  struct Placed {
    int cell, dir, colour;
  };
  std::vector<Placed> placed;
  const int colours = std::clamp(o.colours, 1, 9);
  for (int n = 0; n < o.cats; ++n) {
    bool done = false;
    for (int attempt = 0; attempt < 200 && !done; ++attempt) {
      const int k = pick(R * C), d = pick(4);
      // Free, and not on the way out of any cat laid before (those leave first).
      if (taken[static_cast<size_t>(k)] || onWay[static_cast<size_t>(k)] != 0) continue;
      const int colour = 1 + pick(colours);
      taken[static_cast<size_t>(k)] = true;
      for (int w : wayOut(k, d)) onWay[static_cast<size_t>(w)] |= 1u << colour;
      placed.push_back({k, d, colour});
      done = true;
    }
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    const bool special = static_cast<int>(i) < o.specialCats;
    CellData& cell = level.arrayData[static_cast<size_t>(placed[i].cell)];
    cell.type = std::string(ToString(CatCode(placed[i].colour, special)));
    cell.dir = placed[i].dir;
  }
  // Specials are laid first in the list above, so shuffle which cats they are.
  if (o.specialCats > 0 && placed.size() > 1) {
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i = 0; i < placed.size(); ++i) {
      const bool special = static_cast<int>(i) < o.specialCats;
      CellData& cell = level.arrayData[static_cast<size_t>(placed[order[i]].cell)];
      cell.type = std::string(ToString(CatCode(placed[order[i]].colour, special)));
    }
  }

  auto freeCell = [&](auto&& ok) -> int {
    for (int attempt = 0; attempt < 400; ++attempt) {
      const int k = pick(R * C);
      if (!taken[static_cast<size_t>(k)] && ok(k)) return k;
    }
    return -1;
  };
  auto put = [&](int k, TypeData t, int dir = 0) {
    if (k < 0) return;
    taken[static_cast<size_t>(k)] = true;
    level.arrayData[static_cast<size_t>(k)] = CellData{std::string(ToString(t)), dir};
  };
  for (int n = 0; n < o.fruit; ++n) {
    // A fruit on the way of exactly one colour, eaten by the cat of that colour on its way out.
    const int k = freeCell([&](int k) {
      const uint32_t m = onWay[static_cast<size_t>(k)];
      return m != 0 && (m & (m - 1)) == 0;
    });
    if (k < 0) break;
    int colour = 0;
    while (!(onWay[static_cast<size_t>(k)] & (1u << colour))) ++colour;
    put(k, FruitCode(colour));
  }
  auto offWays = [&](int k) { return onWay[static_cast<size_t>(k)] == 0; };
  for (int n = 0; n < o.obstacles; ++n) {
    const int k = freeCell(offWays);
    if (n % 2 == 0) put(k, TypeData::ARROW, pick(4));
    else put(k, TypeData::CRAB, pick(2));
  }
  for (int n = 0; n < o.specialFruit; ++n) put(freeCell(offWays), TypeData::FRUITSPECIAL);
  auto any = [](int) { return true; };
  for (int n = 0; n < o.wool; ++n) put(freeCell(any), TypeData::WOOL);
  for (int n = 0; n < o.bones; ++n) put(freeCell(any), TypeData::BONE);
  return level;
}

}  // namespace whiskers
