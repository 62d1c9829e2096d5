// Difficulty measures of level_stats.h.
#include "tools/level_stats.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace whiskers {

namespace {

std::string S(int v) { return std::to_string(v); }

/// Taps that change something, with the board each leads to.
std::vector<SimBoard> Moves(const SimBoard& b) {
  std::vector<SimBoard> out;
  for (int t = 0; t < b.TapCount(); ++t) {
    if (!b.IsCrabTap(t) && b.cats[static_cast<size_t>(t)].gone) continue;
    SimBoard child = b;
    if (child.Tap(t).Changed()) out.push_back(std::move(child));
  }
  return out;
}

/// Exact losing share over the whole state graph, or a negative number when it has more than
/// `limit` states.
double ExactLoseShare(const SimBoard& start, int limit) {
  std::unordered_map<std::string, int> index{{start.Key(), 0}};
  std::vector<SimBoard> boards{start};
  std::vector<std::vector<int>> next(1);
  for (size_t at = 0; at < boards.size(); ++at) {
    if (boards[at].Won()) continue;
    for (SimBoard& child : Moves(boards[at])) {
      auto [it, fresh] = index.emplace(child.Key(), static_cast<int>(boards.size()));
      if (fresh) {
        if (static_cast<int>(boards.size()) >= limit) return -1;
        boards.push_back(std::move(child));
        next.emplace_back();
      }
      next[at].push_back(it->second);
    }
  }
  // P(lose) from each state: 0 won, 1 stuck, else the mean over its taps. Cats only move on, so
  // the graph has no cycles but those of crabs walking to and fro; the sweeps settle them.
  const size_t n = boards.size();
  std::vector<double> p(n, 0);
  for (size_t i = 0; i < n; ++i) p[i] = boards[i].Won() ? 0 : (next[i].empty() ? 1 : 0.5);
  for (int sweep = 0; sweep < 500; ++sweep) {
    double change = 0;
    for (size_t i = n; i-- > 0;) {
      if (next[i].empty()) continue;
      double sum = 0;
      for (int j : next[i]) sum += p[static_cast<size_t>(j)];
      const double v = sum / static_cast<double>(next[i].size());
      change = std::max(change, std::abs(v - p[i]));
      p[i] = v;
    }
    if (change < 1e-9) break;
  }
  return p[0];
}

double SampledLoseShare(const SimBoard& start, int plays, uint64_t seed) {
  LevelRandom rng(seed);
  int lost = 0;
  const int cap = 4 * start.TapCount() + 20;
  std::vector<int> order;
  for (int play = 0; play < plays; ++play) {
    SimBoard b = start;
    for (int taps = 0; !b.Won(); ++taps) {
      // Taps in a random order until one moves something: the same as drawing one of the taps
      // that move something. A tap that moves nothing leaves the board as it was.
      order.clear();
      for (int t = 0; t < b.TapCount(); ++t)
        if (b.IsCrabTap(t) || !b.cats[static_cast<size_t>(t)].gone) order.push_back(t);
      bool moved = false;
      for (size_t n = order.size(); n > 0 && !moved; --n) {
        const size_t pick = static_cast<size_t>(rng.Below(static_cast<int>(n)));
        moved = b.Tap(order[pick]).Changed();
        order[pick] = order[n - 1];
      }
      if (!moved || taps >= cap) {
        ++lost;
        break;
      }
    }
  }
  return plays > 0 ? static_cast<double>(lost) / plays : 0;
}

/// The board turned and mirrored into the smallest of its eight forms, as text: two boards a
/// player would call the same give the same text.
std::string CanonicalBoard(const LevelData& l) {
  const auto cells = PlayableCells(l);
  std::string best;
  for (int form = 0; form < 8; ++form) {
    const bool swap = form & 1, flipR = form & 2, flipC = form & 4;
    const int R = swap ? l.ColSize : l.RowSize, C = swap ? l.RowSize : l.ColSize;
    std::string s = S(R) + "x" + S(C) + ":";
    for (int r = 0; r < R; ++r)
      for (int c = 0; c < C; ++c) {
        int sr = swap ? c : r, sc = swap ? r : c;
        if (flipR) sr = l.RowSize - 1 - sr;
        if (flipC) sc = l.ColSize - 1 - sc;
        const CellData& cell = cells[static_cast<size_t>(sr * l.ColSize + sc)];
        int dir = cell.dir;
        const auto t = TypeDataFromString(cell.type);
        const bool headed = t && (IsCatCode(*t) || *t == TypeData::ARROW);
        if (headed) {
          // The heading seen in the new form: undo the flips, then the swap (a transpose turns
          // up into left and right into down).
          int dr = dir == 0 ? -1 : dir == 2 ? 1 : 0, dc = dir == 1 ? 1 : dir == 3 ? -1 : 0;
          if (flipR) dr = -dr;
          if (flipC) dc = -dc;
          if (swap) std::swap(dr, dc);
          dir = dr == -1 ? 0 : dc == 1 ? 1 : dr == 1 ? 2 : 3;
        } else {
          dir = 0;
        }
        s += cell.type + S(dir) + ",";
      }
    if (best.empty() || s < best) best = s;
  }
  return best;
}

}  // namespace

double LoseShare(const LevelData& level, int exactLimit, int plays, bool* exact) {
  const SimBoard start = SimBoard::FromLevel(level);
  const double e = ExactLoseShare(start, exactLimit);
  if (exact) *exact = e >= 0;
  if (e >= 0) return e;
  return SampledLoseShare(start, plays, 0x5eed0000u + static_cast<uint64_t>(level.id));
}

LevelStats MeasureLevel(const LevelData& level, const StatsOptions& options) {
  LevelStats s;
  s.id = level.id;
  s.rows = level.RowSize;
  s.cols = level.ColSize;
  s.time = level.time;
  s.hard = level.id > 0 && level.id % 5 == 0;
  const SimBoard board = SimBoard::FromLevel(level);
  s.cats = static_cast<int>(board.cats.size());
  s.crabs = static_cast<int>(board.crabs.size());
  const SolveResult res = SolveLevelRobust(level);
  s.solvable = res.solvable();
  s.states = res.states;
  if (!s.solvable) return s;
  s.par = static_cast<int>(res.taps.size());
  s.walkSeconds = res.walkSeconds;
  s.bones = res.bones;
  const double need = res.walkSeconds + MoveTiming::kBoneSeconds * res.bones + kReactionSeconds * s.par;
  s.timeShare = level.time > 0 ? need / level.time : 1;
  s.loseShare = LoseShare(level, options.exactLimit, options.plays, &s.loseExact);

  const double lose = s.loseShare;
  const double clock = std::min(1.0, s.timeShare);
  const double work = std::min(1.0, std::log2(1.0 + s.par) / std::log2(41.0));
  const double extraTaps = std::max(0, s.par - s.cats);
  const double thought =
      std::min(1.0, (std::log10(std::max(1.0, static_cast<double>(s.states) / std::max(1, s.par))) + 0.5 * extraTaps) / 2);
  s.difficulty = 100 * (0.45 * lose + 0.2 * clock + 0.2 * work + 0.15 * thought);
  return s;
}

std::vector<std::string> CurveFaults(const std::vector<LevelData>& levels, const std::vector<LevelStats>& stats) {
  std::vector<std::string> faults;
  const size_t n = stats.size();
  auto D = [&](size_t i) { return stats[i].difficulty; };
  auto name = [&](size_t i) { return "level " + S(stats[i].id); };
  for (size_t i = 0; i < n; ++i)
    if (!stats[i].solvable) faults.push_back(name(i) + " cannot be won");

  // A level that is not a hard level stays near the levels around it (three each side, hard
  // levels left out).
  constexpr double kSpike = 12;
  for (size_t i = 0; i < n; ++i) {
    if (stats[i].hard) continue;
    std::vector<double> around;
    for (size_t j = i >= 3 ? i - 3 : 0; j <= std::min(n - 1, i + 3); ++j)
      if (j != i && !stats[j].hard) around.push_back(D(j));
    if (around.empty()) continue;
    std::sort(around.begin(), around.end());
    const double median = around[around.size() / 2];
    if (D(i) > median + kSpike)
      faults.push_back(name(i) + " is much harder (" + S(static_cast<int>(D(i))) + ") than the levels around it (" +
                       S(static_cast<int>(median)) + ") but is not a hard level");
  }
  // A hard level is the peak of its five, and the level after it is a rest.
  constexpr double kRest = 5;
  for (size_t i = 0; i < n; ++i) {
    if (!stats[i].hard) continue;
    for (size_t j = i >= 4 ? i - 4 : 0; j < i; ++j)
      if (D(j) >= D(i))
        faults.push_back("hard " + name(i) + " (" + S(static_cast<int>(D(i))) + ") is not harder than " + name(j) +
                         " (" + S(static_cast<int>(D(j))) + ")");
    if (i + 1 < n && D(i + 1) > D(i) - kRest)
      faults.push_back(name(i + 1) + " (" + S(static_cast<int>(D(i + 1))) + ") is no rest after hard " + name(i) +
                       " (" + S(static_cast<int>(D(i))) + ")");
  }
  // The curve rises: each stretch of twenty levels is on average at least as hard as the last.
  constexpr size_t kStretch = 20;
  constexpr double kDip = 1;
  double previous = -1;
  for (size_t from = 0; from + kStretch <= n; from += kStretch) {
    double sum = 0;
    for (size_t i = from; i < from + kStretch; ++i) sum += D(i);
    const double mean = sum / kStretch;
    if (previous >= 0 && mean < previous - kDip)
      faults.push_back("levels " + S(stats[from].id) + "-" + S(stats[from + kStretch - 1].id) + " (mean " +
                       S(static_cast<int>(mean)) + ") are easier than the twenty before them (mean " +
                       S(static_cast<int>(previous)) + ")");
    previous = mean;
  }
  // No two levels have the same board, turned or mirrored.
  std::map<std::string, int> boards;
  for (const LevelData& l : levels) {
    auto [it, fresh] = boards.emplace(CanonicalBoard(l), l.id);
    if (!fresh) faults.push_back("level " + S(l.id) + " has the same board as level " + S(it->second));
  }
  return faults;
}

}  // namespace whiskers
