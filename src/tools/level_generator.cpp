// The generator of level_tools.h.
//
// Cats are laid in the order they will leave. Each new cat starts on a cell that no earlier
// cat's way out crosses, and its own way may cross only cells that will be free by its turn:
// empty cells, the start cells of earlier cats, and items an earlier cat crosses first. A special
// cat's way runs straight, meets an arrow laid for it, turns clockwise into an item laid for it
// (its own fruit, wool or a bone) and runs on to the edge. Then the items are laid on the ways,
// each fitting the first cat across: fruit of that cat's colour (a blocker where a later cat of
// another colour crosses too), wool, bones, special fruit right before a cat, crabs in the way of
// a cat heading up or down (tapped aside before it), and arrows and crabs off every way. The
// known order is played on the model; what passes is handed to the solver, which has the last
// word (special fruit played both ways). A failed try starts again from the next draws.
#include <algorithm>
#include <cmath>

#include "game/board/type_data.h"
#include "tools/level_tools.h"

namespace whiskers {

uint64_t LevelRandom::Next() {
  // splitmix64: tiny, fast and the same everywhere.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int LevelRandom::Below(int n) {
  if (n < 1) return 0;
  return static_cast<int>(Next() % static_cast<uint64_t>(n));
}

namespace {

constexpr int kGenerateStateLimit = 20000;
constexpr int kDr[4] = {-1, 0, 1, 0};  // up, right, down, left
constexpr int kDc[4] = {0, 1, 0, -1};

struct Option {
  const char* name;
  int GenerateOptions::*field;
};
constexpr Option kOptions[] = {
    {"rows", &GenerateOptions::rows},     {"cols", &GenerateOptions::cols},
    {"cats", &GenerateOptions::cats},     {"colours", &GenerateOptions::colours},
    {"special", &GenerateOptions::specialCats}, {"chain", &GenerateOptions::chain},
    {"fruit", &GenerateOptions::fruit},   {"blockers", &GenerateOptions::blockers},
    {"arrows", &GenerateOptions::arrows}, {"crabs", &GenerateOptions::crabs},
    {"wool", &GenerateOptions::wool},     {"bones", &GenerateOptions::bones},
    {"specialfruit", &GenerateOptions::specialFruit},
};

struct PlannedCat {
  int cell = 0, dir = 0, colour = 1;
  bool special = false;
  std::vector<int> way;  ///< cells entered on the way out, in order
  std::vector<int> crabsFirst;  ///< crab cells in its way, tapped aside just before it
};

class Planner {
 public:
  Planner(const GenerateOptions& o, LevelRandom& rng)
      : o_(o), rng_(rng), R_(std::clamp(o.rows, 1, kMaxBoardSide)), C_(std::clamp(o.cols, 1, kMaxBoardSide)),
        cells_(static_cast<size_t>(R_ * C_), CellData{"NONE", 0}),
        passers_(static_cast<size_t>(R_ * C_)), start_(static_cast<size_t>(R_ * C_), -1) {}

  LevelData Plan() {
    const int cats = std::max(1, o_.cats);
    // Which of the cats are special: spread over the order, never the very first.
    std::vector<bool> special(static_cast<size_t>(cats), false);
    for (int k = 0, placed = 0; placed < std::min(o_.specialCats, cats) && k < cats * 4; ++k) {
      const int i = cats > 1 ? 1 + rng_.Below(cats - 1) : 0;
      if (!special[static_cast<size_t>(i)]) {
        special[static_cast<size_t>(i)] = true;
        ++placed;
      }
    }
    for (int n = 0; n < cats; ++n) {
      const int colour = 1 + rng_.Below(std::clamp(o_.colours, 1, 9));
      if (!(special[static_cast<size_t>(n)] && LaySpecial(colour))) LayNormal(colour);
    }
    LayItems();
    LevelData level;
    level.id = o_.id;
    level.time = o_.time > 0 ? o_.time : 600;
    level.RowSize = R_;
    level.ColSize = C_;
    level.arrayData = cells_;
    return level;
  }

  const std::vector<PlannedCat>& cats() const { return cats_; }

 private:
  int At(int r, int c) const { return r * C_ + c; }
  bool On(int r, int c) const { return r >= 0 && r < R_ && c >= 0 && c < C_; }
  bool Empty(int k) const { return cells_[static_cast<size_t>(k)].type == "NONE"; }
  bool OnAWay(int k) const { return !passers_[static_cast<size_t>(k)].empty(); }
  /// Free by the time the next cat leaves: empty, an earlier cat's start, or an item an earlier
  /// cat crosses first.
  bool Passable(int k) const {
    if (start_[static_cast<size_t>(k)] >= 0) return true;
    return Empty(k) || OnAWay(k);
  }
  /// A cell a new cat may start on.
  bool Startable(int k) const { return Empty(k) && !OnAWay(k) && start_[static_cast<size_t>(k)] < 0; }

  /// The straight way from cell k heading d, to the edge; empty optional when a cell on it is
  /// not passable.
  std::optional<std::vector<int>> Ray(int k, int d) const {
    std::vector<int> way;
    for (int r = k / C_ + kDr[d], c = k % C_ + kDc[d]; On(r, c); r += kDr[d], c += kDc[d]) {
      if (!Passable(At(r, c))) return std::nullopt;
      way.push_back(At(r, c));
    }
    return way;
  }
  int EarlierStartsOn(const std::vector<int>& way) const {
    int n = 0;
    for (int k : way) n += start_[static_cast<size_t>(k)] >= 0;
    return n;
  }

  void Commit(int k, int d, int colour, bool special, std::vector<int> way) {
    const int n = static_cast<int>(cats_.size());
    start_[static_cast<size_t>(k)] = n;
    for (int w : way) passers_[static_cast<size_t>(w)].push_back(n);
    cells_[static_cast<size_t>(k)] = CellData{std::string(ToString(CatCode(colour, special))), d};
    cats_.push_back({k, d, colour, special, std::move(way), {}});
  }

  void LayNormal(int colour) {
    const bool wantChain = !cats_.empty() && rng_.Chance(o_.chain);
    int fallbackK = -1, fallbackD = 0;
    std::vector<int> fallbackWay;
    for (int attempt = 0; attempt < 400; ++attempt) {
      const int k = rng_.Below(R_ * C_), d = rng_.Below(4);
      if (!Startable(k)) continue;
      auto way = Ray(k, d);
      if (!way) continue;
      // A cat facing out from the edge leaves at once: allowed, but rather not.
      if (way->empty() && attempt < 200) continue;
      const bool chained = EarlierStartsOn(*way) > 0;
      if (wantChain == chained || attempt >= 300) {
        Commit(k, d, colour, false, std::move(*way));
        return;
      }
      if (fallbackK < 0) {
        fallbackK = k;
        fallbackD = d;
        fallbackWay = std::move(*way);
      }
    }
    if (fallbackK >= 0) Commit(fallbackK, fallbackD, colour, false, std::move(fallbackWay));
  }

  bool LaySpecial(int colour) {
    for (int attempt = 0; attempt < 400; ++attempt) {
      const int k = rng_.Below(R_ * C_), d = rng_.Below(4);
      if (!Startable(k)) continue;
      auto straight = Ray(k, d);
      if (!straight || straight->size() < 2) continue;
      // Turn after j >= 1 cells, where an arrow will stand straight ahead.
      const int j = 1 + rng_.Below(static_cast<int>(straight->size()) - 1);
      const int p = (*straight)[static_cast<size_t>(j - 1)], a = (*straight)[static_cast<size_t>(j)];
      if (!Empty(a) || OnAWay(a) || start_[static_cast<size_t>(a)] >= 0) continue;
      const int d2 = (d + 1) % 4;
      const int tr = p / C_ + kDr[d2], tc = p % C_ + kDc[d2];
      if (!On(tr, tc)) continue;
      const int t = At(tr, tc);
      if (!Startable(t) || t == a) continue;
      auto rest = Ray(t, d2);
      if (!rest || std::find(rest->begin(), rest->end(), a) != rest->end()) continue;
      std::vector<int> way(straight->begin(), straight->begin() + j);
      way.push_back(t);
      way.insert(way.end(), rest->begin(), rest->end());
      cells_[static_cast<size_t>(a)] = CellData{"ARROW", rng_.Below(4)};
      const int item = rng_.Below(10);
      cells_[static_cast<size_t>(t)] = item < 6 ? CellData{std::string(ToString(FruitCode(colour))), 0}
                                                : CellData{item < 8 ? "WOOL" : "BONE", 0};
      Commit(k, d, colour, true, std::move(way));
      return true;
    }
    return false;
  }

  /// Random cells, each at most once, that pass `ok`.
  template <class F>
  int Pick(F ok) {
    for (int attempt = 0; attempt < 600; ++attempt) {
      const int k = rng_.Below(R_ * C_);
      if (ok(k)) return k;
    }
    return -1;
  }
  int FirstPasser(int k) const { return passers_[static_cast<size_t>(k)].empty() ? -1 : passers_[static_cast<size_t>(k)].front(); }
  bool MixedColours(int k) const {
    const auto& p = passers_[static_cast<size_t>(k)];
    for (int n : p)
      if (cats_[static_cast<size_t>(n)].colour != cats_[static_cast<size_t>(p.front())].colour) return true;
    return false;
  }
  bool FreeWayCell(int k) const { return Empty(k) && OnAWay(k) && start_[static_cast<size_t>(k)] < 0; }
  bool FreeOffWay(int k) const { return Empty(k) && !OnAWay(k) && start_[static_cast<size_t>(k)] < 0; }
  void Put(int k, const std::string& type, int dir = 0) { cells_[static_cast<size_t>(k)] = CellData{type, dir}; }
  std::string FruitOf(int k) const {
    return std::string(ToString(FruitCode(cats_[static_cast<size_t>(FirstPasser(k))].colour)));
  }

  void LayItems() {
    for (int n = 0; n < o_.blockers; ++n) {
      const int k = Pick([&](int k) { return FreeWayCell(k) && MixedColours(k); });
      if (k < 0) break;
      Put(k, FruitOf(k));
    }
    for (int n = 0; n < o_.fruit; ++n) {
      const int k = Pick([&](int k) { return FreeWayCell(k) && !MixedColours(k); });
      if (k < 0) break;
      Put(k, FruitOf(k));
    }
    for (int n = 0; n < o_.specialFruit; ++n) {
      // The first cell of a normal cat's way that no other way crosses: the cat waits for its
      // colour and eats it.
      const int k = Pick([&](int k) {
        if (!FreeWayCell(k) || passers_[static_cast<size_t>(k)].size() != 1) return false;
        const PlannedCat& cat = cats_[static_cast<size_t>(FirstPasser(k))];
        return !cat.special && cat.way.front() == k;
      });
      if (k < 0) break;
      Put(k, "FRUITSPECIAL");
    }
    for (int n = 0; n < o_.wool + o_.bones; ++n) {
      const int k = Pick([&](int k) { return FreeWayCell(k); });
      if (k < 0) break;
      Put(k, n < o_.wool ? "WOOL" : "BONE");
    }
    for (int n = 0; n < o_.crabs; ++n) {
      // Half in the way of a cat heading up or down that alone crosses the cell, with room to
      // walk aside; the rest off the ways.
      int k = -1;
      if (n % 2 == 0)
        k = Pick([&](int k) {
          if (!FreeWayCell(k) || passers_[static_cast<size_t>(k)].size() != 1) return false;
          const PlannedCat& cat = cats_[static_cast<size_t>(FirstPasser(k))];
          if (cat.special || cat.dir % 2 != 0) return false;
          const int c = k % C_;
          return (c + 1 < C_ && FreeOffWay(k + 1)) || (c > 0 && FreeOffWay(k - 1));
        });
      if (k >= 0) cats_[static_cast<size_t>(FirstPasser(k))].crabsFirst.push_back(k);
      else k = Pick([&](int k) { return FreeOffWay(k); });
      if (k < 0) break;
      Put(k, "CRAB", rng_.Below(2));
    }
    for (int n = 0; n < o_.arrows; ++n) {
      const int k = Pick([&](int k) { return FreeOffWay(k); });
      if (k < 0) break;
      Put(k, "ARROW", rng_.Below(4));
    }
  }

  const GenerateOptions& o_;
  LevelRandom& rng_;
  int R_, C_;
  std::vector<CellData> cells_;
  std::vector<std::vector<int>> passers_;  ///< per cell, the cats whose way enters it, in order
  std::vector<int> start_;                 ///< per cell, the cat starting there, or -1
  std::vector<PlannedCat> cats_;
};

/// The order the level was laid for clears it on the model.
bool PlaysAsPlanned(const LevelData& level, const std::vector<PlannedCat>& cats) {
  SimBoard b = SimBoard::FromLevel(level);
  for (const PlannedCat& p : cats) {
    for (int crabCell : p.crabsFirst)
      for (size_t c = 0; c < b.crabs.size(); ++c)
        if (b.crabs[c].cell == crabCell) b.Tap(static_cast<int>(b.cats.size() + c));
    int index = -1;
    for (size_t i = 0; i < b.cats.size(); ++i)
      if (b.cats[i].startRow * b.cols + b.cats[i].startCol == p.cell) index = static_cast<int>(i);
    if (index < 0 || !b.Tap(index).left) return false;
  }
  return b.Won();
}

}  // namespace

bool SetGenerateOption(GenerateOptions& o, const std::string& name, int value) {
  for (const Option& opt : kOptions)
    if (name == opt.name) {
      o.*opt.field = value;
      return true;
    }
  return false;
}

std::string GenerateOptionsText(const GenerateOptions& o) {
  std::string out;
  for (const Option& opt : kOptions) out += (out.empty() ? "" : " ") + std::string(opt.name) + " " + std::to_string(o.*opt.field);
  return out;
}

LevelData GenerateLevel(const GenerateOptions& o, LevelRandom& rng) {
  LevelData last;
  for (int attempt = 0; attempt < 60; ++attempt) {
    Planner planner(o, rng);
    LevelData level = planner.Plan();
    last = level;
    if (!PlaysAsPlanned(level, planner.cats())) continue;
    // A level the solver cannot settle quickly is dropped too: the whole file must solve fast.
    SolveOptions quick;
    quick.stateLimit = kGenerateStateLimit;
    const SolveResult res = SolveLevelRobust(level, quick);
    if (!res.solvable()) continue;
    if (o.time <= 0) level.time = AutoTime(res);
    return level;
  }
  // Every try failed (a board too small for what was asked): the plainest board that works.
  GenerateOptions plain;
  plain.rows = o.rows;
  plain.cols = o.cols;
  plain.cats = std::min(o.cats, 2);
  plain.colours = 1;
  plain.specialCats = plain.fruit = 0;
  plain.id = o.id;
  plain.time = o.time;
  return o.cats > 2 || o.specialCats || o.fruit || o.blockers || o.crabs || o.wool || o.bones || o.specialFruit || o.arrows
             ? GenerateLevel(plain, rng)
             : last;
}

LevelData GenerateLevel(const GenerateOptions& o, std::mt19937& rng) {
  LevelRandom own(rng());
  return GenerateLevel(o, own);
}

LevelData GenerateLevel(const GenerateOptions& o, uint64_t seed) {
  LevelRandom rng(seed);
  return GenerateLevel(o, rng);
}

int AutoTime(const SolveResult& solution, double slack) {
  const double need = solution.walkSeconds + MoveTiming::kBoneSeconds * solution.bones +
                      kReactionSeconds * static_cast<double>(solution.taps.size());
  const int t = static_cast<int>(std::ceil((slack * need + 10) / 5)) * 5;
  return std::max(30, t);
}

}  // namespace whiskers
