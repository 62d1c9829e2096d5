// The solver of level_tools.h: the fewest taps that clear the board, found by A* over board
// states. The estimate never overshoots, so the first win taken off the queue is a shortest:
// one tap per cat still on the board, one per crab standing straight ahead of a cat, and one
// more when no order exists in which every tap clears a cat (decided by letting whoever can
// leave, see LowerBound).
//
// Plain search explodes on big boards, where most cats never meet: thirty cats that can leave
// in any order make 2^30 states. What keeps it small, all exact:
// - pieces: every cat and crab gets the cells it could ever read or change from here on (a
//   normal cat its body and the line ahead of it, a special cat also every turn it could take,
//   a crab its row); pieces whose cells never meet are solved one after another, and their
//   shortest tap orders add up;
// - a cat that can leave now, over cells no other piece could ever read or change, is played at
//   once and alone: whenever it is tapped it does the same, and nothing else cares;
// - a state in which some normal cat can never leave is dropped at once (see Doomed);
// - among states of equal estimate the deepest is taken first, so the search runs straight down
//   to a win when the estimate is met.
// What is left is the case of a level whose shortest order needs more taps than the estimate
// says while special cats share their items with other cats: the search then has to look at
// every order of the cats that can leave before it may take one more tap. The generator drops
// levels that need more than 20000 states.
#include <algorithm>
#include <cmath>
#include <optional>
#include <queue>
#include <unordered_map>

#include "tools/level_tools.h"
#include "game/board/type_data.h"

namespace whiskers {

namespace {

constexpr int kDr[4] = {-1, 0, 1, 0};  // up, right, down, left
constexpr int kDc[4] = {0, 1, 0, -1};

bool OnBoard(const SimBoard& b, int r, int c) { return r >= 0 && r < b.rows && c >= 0 && c < b.cols; }

/// Marks (adds 1 to `count` for) every cell tap `tap` could ever read or change from state `b`.
/// `seen` is scratch space of the board's size, all zero on entry and on return.
void AddReach(const SimBoard& b, int tap, std::vector<int>& count, std::vector<uint8_t>& seen) {
  std::vector<int> marked;
  auto mark = [&](int k) {
    if (seen[static_cast<size_t>(k)] & 16) return;
    seen[static_cast<size_t>(k)] |= 16;
    marked.push_back(k);
  };
  if (b.IsCrabTap(tap)) {
    // Its row, as far as the arrows on either side: it walks over cells that are or may become
    // empty, and only an arrow never does.
    const int at = b.crabs[static_cast<size_t>(tap) - b.cats.size()].cell;
    const int r = at / b.cols;
    mark(at);
    for (int step : {-1, 1})
      for (int c = at % b.cols + step; c >= 0 && c < b.cols; c += step) {
        const int k = r * b.cols + c;
        if (b.cells[static_cast<size_t>(k)].kind == TypeCell::ARROW) break;
        mark(k);
      }
  } else {
    const SimCat& cat = b.cats[static_cast<size_t>(tap)];
    for (int k : cat.body) mark(k);
    if (!cat.special) {
      for (int r = cat.Head() / b.cols + kDr[cat.dir], c = cat.Head() % b.cols + kDc[cat.dir]; OnBoard(b, r, c);
           r += kDr[cat.dir], c += kDc[cat.dir]) {
        const int k = r * b.cols + c;
        if (b.cells[static_cast<size_t>(k)].kind == TypeCell::ARROW) break;
        mark(k);
      }
    } else {
      // Straight on over anything but an arrow; a turn into anything it may turn into now
      // (such cells only ever become empty, never the other way round).
      auto turnable = [&](const SimCell& c) {
        return (c.kind == TypeCell::FRUIT && c.colour == cat.colour) || c.kind == TypeCell::FRUITSPECIAL ||
               c.kind == TypeCell::WOOL || c.kind == TypeCell::BONE;
      };
      std::vector<std::pair<int, int>> todo{{cat.Head(), cat.dir}};
      while (!todo.empty()) {
        const auto [k, d] = todo.back();
        todo.pop_back();
        for (int i = 0; i < 3; ++i) {
          const int nd = i == 0 ? d : (i == 1 ? (d + 1) % 4 : (d + 3) % 4);
          const int r = k / b.cols + kDr[nd], c = k % b.cols + kDc[nd];
          if (!OnBoard(b, r, c)) continue;
          const int n = r * b.cols + c;
          const SimCell& cell = b.cells[static_cast<size_t>(n)];
          if (i == 0 ? cell.kind == TypeCell::ARROW : !turnable(cell)) continue;
          const uint8_t bit = static_cast<uint8_t>(1u << nd);
          if (seen[static_cast<size_t>(n)] & bit) continue;
          seen[static_cast<size_t>(n)] |= bit;
          mark(n);
          todo.push_back({n, nd});
        }
      }
    }
  }
  for (int k : marked) {
    ++count[static_cast<size_t>(k)];
    // Every cell given a direction bit above was marked too, so this clears the scratch.
    seen[static_cast<size_t>(k)] = 0;
  }
}

/// The sorted cells tap `tap` could ever read or change.
std::vector<int> ReachOf(const SimBoard& b, int tap) {
  std::vector<int> count(b.cells.size(), 0);
  std::vector<uint8_t> seen(b.cells.size(), 0);
  AddReach(b, tap, count, seen);
  std::vector<int> out;
  for (size_t k = 0; k < count.size(); ++k)
    if (count[k]) out.push_back(static_cast<int>(k));
  return out;
}

/// Some normal cat can never leave, whatever is tapped from here on. Worked out optimistically:
/// a cat may leave if everything straight ahead of it may go away: the body of a cat that may
/// leave, fruit of another colour that a cat of that colour who may leave can reach, a crab that
/// has room to walk aside out of a column; never an arrow, nor a crab in the cat's own row.
/// Special cats are taken to leave. What stays unmarked waits on itself in a ring, or on
/// something that never goes.
bool Doomed(const SimBoard& b, const std::vector<int>& tapsInPiece) {
  const size_t n = b.cats.size();
  std::vector<int> owner(b.cells.size(), -1);
  for (size_t i = 0; i < n; ++i)
    if (!b.cats[i].gone)
      for (int k : b.cats[i].body) owner[static_cast<size_t>(k)] = static_cast<int>(i);
  std::vector<char> may(n, 0);
  std::vector<std::optional<std::vector<int>>> reach(n);
  auto reaches = [&](size_t i, int k) {
    if (!reach[i]) reach[i] = ReachOf(b, static_cast<int>(i));
    return std::binary_search(reach[i]->begin(), reach[i]->end(), k);
  };
  std::vector<size_t> waiting;
  for (size_t i = 0; i < n; ++i) {
    if (b.cats[i].gone) continue;
    if (b.cats[i].special) may[i] = 1;
    else waiting.push_back(i);
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t w = 0; w < waiting.size(); ++w) {
      const size_t i = waiting[w];
      const SimCat& cat = b.cats[i];
      const bool alongRow = cat.dir == 1 || cat.dir == 3;
      bool clear = true;
      for (int r = cat.Head() / b.cols + kDr[cat.dir], c = cat.Head() % b.cols + kDc[cat.dir]; clear && OnBoard(b, r, c);
           r += kDr[cat.dir], c += kDc[cat.dir]) {
        const int k = r * b.cols + c;
        const SimCell& cell = b.cells[static_cast<size_t>(k)];
        switch (cell.kind) {
          case TypeCell::ARROW: clear = false; break;
          case TypeCell::CRAB: {
            const bool roomLeft = c > 0 && b.cells[static_cast<size_t>(k - 1)].kind != TypeCell::ARROW;
            const bool roomRight = c + 1 < b.cols && b.cells[static_cast<size_t>(k + 1)].kind != TypeCell::ARROW;
            clear = !alongRow && (roomLeft || roomRight);
            break;
          }
          case TypeCell::WORM: clear = owner[static_cast<size_t>(k)] >= 0 && may[static_cast<size_t>(owner[static_cast<size_t>(k)])]; break;
          case TypeCell::FRUIT:
            if (cell.colour != cat.colour) {
              clear = false;
              for (size_t o = 0; o < n && !clear; ++o)
                clear = o != i && may[o] && !b.cats[o].gone && b.cats[o].colour == cell.colour && reaches(o, k);
            }
            break;
          default: break;
        }
      }
      if (clear) {
        may[i] = 1;
        waiting.erase(waiting.begin() + static_cast<long>(w));
        --w;
        changed = true;
      }
    }
  }
  for (size_t i : waiting)
    if (std::find(tapsInPiece.begin(), tapsInPiece.end(), static_cast<int>(i)) != tapsInPiece.end()) return true;
  return false;
}

/// The sorted cells tap `tap` could ever read or change, for every tap of the board.
std::vector<std::vector<int>> ReachOfAll(const SimBoard& b) {
  std::vector<std::vector<int>> out(static_cast<size_t>(b.TapCount()));
  for (int t = 0; t < b.TapCount(); ++t)
    if (b.IsCrabTap(t) || !b.cats[static_cast<size_t>(t)].gone) out[static_cast<size_t>(t)] = ReachOf(b, t);
  return out;
}

/// Taps whose reaches overlap, transitively; pieces without a cat are left out (nothing there
/// ever needs a tap).
std::vector<std::vector<int>> Pieces(const SimBoard& b, const std::vector<std::vector<int>>& reach, bool split) {
  const int n = b.TapCount();
  std::vector<int> parent(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) parent[static_cast<size_t>(i)] = i;
  auto find = [&](int x) {
    while (parent[static_cast<size_t>(x)] != x) x = parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
    return x;
  };
  std::vector<int> owner(b.cells.size(), -1);
  for (int t = 0; t < n; ++t)
    for (int k : reach[static_cast<size_t>(t)]) {
      int& o = owner[static_cast<size_t>(k)];
      if (o < 0) o = t;
      else parent[static_cast<size_t>(find(t))] = find(o);
    }
  std::vector<std::vector<int>> pieces;
  std::vector<int> index(static_cast<size_t>(n), -1);
  for (int t = 0; t < n; ++t) {
    const bool live = b.IsCrabTap(t) || !b.cats[static_cast<size_t>(t)].gone;
    if (!live) continue;
    const int root = split ? find(t) : 0;
    if (index[static_cast<size_t>(root)] < 0) {
      index[static_cast<size_t>(root)] = static_cast<int>(pieces.size());
      pieces.emplace_back();
    }
    pieces[static_cast<size_t>(index[static_cast<size_t>(root)])].push_back(t);
  }
  std::erase_if(pieces, [&](const std::vector<int>& p) {
    return std::all_of(p.begin(), p.end(), [&](int t) { return b.IsCrabTap(t); });
  });
  return pieces;
}

/// A lower bound on the taps that clear the piece's cats: one per cat, one per crab standing
/// ahead of a normal cat (it must be walked aside), and, without crabs in the way, one more when
/// the cats cannot all leave one tap each. A cat that can leave still can after any other cat
/// left (leaving only frees cells), unless the one who left ate what a special cat needed to
/// turn into or at; while no such item is in another cat's reach, leaving whoever can, in any
/// order, decides whether the cats can all leave one tap each.
int LowerBound(const SimBoard& b, const std::vector<int>& piece, SpecialFruitRule rule) {
  int cats = 0, crabsAhead = 0;
  std::vector<int> live;
  for (int t : piece) {
    if (b.IsCrabTap(t)) continue;
    if (b.cats[static_cast<size_t>(t)].gone) continue;
    ++cats;
    live.push_back(t);
  }
  std::vector<int> counted;
  for (int t : live) {
    const SimCat& cat = b.cats[static_cast<size_t>(t)];
    // A special cat only turns where the way straight on is closed by fruit, an arrow or a crab,
    // and then only into its own fruit, wool or a bone: up to the first cell where it might
    // turn, it too must pass every crab straight ahead.
    auto turnable = [&](int r, int c) {
      if (!OnBoard(b, r, c)) return false;
      const SimCell& x = b.cells[static_cast<size_t>(r * b.cols + c)];
      return (x.kind == TypeCell::FRUIT && x.colour == cat.colour) || x.kind == TypeCell::FRUITSPECIAL ||
             x.kind == TypeCell::WOOL || x.kind == TypeCell::BONE;
    };
    int pr = cat.Head() / b.cols, pc = cat.Head() % b.cols;
    bool first = !cat.moved;
    for (int r = pr + kDr[cat.dir], c = pc + kDc[cat.dir]; OnBoard(b, r, c); r += kDr[cat.dir], c += kDc[cat.dir]) {
      const int k = r * b.cols + c;
      const SimCell& cell = b.cells[static_cast<size_t>(k)];
      if (cell.kind == TypeCell::ARROW) break;
      const bool sideTurn = cat.special && !first &&
                            (turnable(pr + kDr[(cat.dir + 1) % 4], pc + kDc[(cat.dir + 1) % 4]) ||
                             turnable(pr + kDr[(cat.dir + 3) % 4], pc + kDc[(cat.dir + 3) % 4]));
      if (cell.kind == TypeCell::CRAB) {
        if (sideTurn) break;
        if (std::find(counted.begin(), counted.end(), k) == counted.end()) {
          counted.push_back(k);
          ++crabsAhead;
        }
      }
      if (cat.special && ((cell.kind == TypeCell::FRUIT && cell.colour != cat.colour) || cell.kind == TypeCell::FRUITSPECIAL))
        break;
      pr = r;
      pc = c;
      first = false;
    }
  }
  if (crabsAhead > 0 || cats == 0) return cats + crabsAhead;
  // Leave whoever can, as long as the leaver eats nothing a special cat may turn into or at: such
  // a leave never spoils an order in which every tap clears a cat. Stuck with cats left and none
  // able to leave, no such order exists; stuck only on leavers that would eat a special cat's
  // item, nothing is known.
  // Tapped in place; a tap that does not clear its cat is undone.
  SimBoard g = b;
  bool specialsLive = false;
  for (int t : live) specialsLive = specialsLive || g.cats[static_cast<size_t>(t)].special;
  std::vector<SimCell> saved;
  SimCat savedCat;
  std::vector<int> count(g.cells.size(), 0);
  std::vector<uint8_t> seen(g.cells.size(), 0);
  for (bool progress = true; progress && !live.empty();) {
    progress = false;
    if (specialsLive) {
      // Counted once a pass: a leave in between only shrinks the reaches, so the counts err on
      // the side of calling a leaver unsafe.
      std::fill(count.begin(), count.end(), 0);
      for (int t : live)
        if (g.cats[static_cast<size_t>(t)].special) AddReach(g, t, count, seen);
    }
    bool anyLeaver = false;
    for (size_t i = 0; i < live.size();) {
      const int t = live[i];
      saved = g.cells;
      savedCat = g.cats[static_cast<size_t>(t)];
      const TapOutcome out = g.Tap(t, rule);
      bool keep = out.left;
      if (keep && specialsLive) {
        const int own = savedCat.special ? 1 : 0;  // a special leaver's own reach counts once
        for (int k : out.entered) {
          const TypeCell kind = saved[static_cast<size_t>(k)].kind;
          const bool item = kind == TypeCell::FRUIT || kind == TypeCell::FRUITSPECIAL || kind == TypeCell::WOOL ||
                            kind == TypeCell::BONE;
          if (item && count[static_cast<size_t>(k)] > own) keep = false;
        }
      }
      anyLeaver = anyLeaver || out.left;
      if (keep) {
        live.erase(live.begin() + static_cast<long>(i));
        progress = true;
        continue;
      }
      if (out.Changed()) {
        g.cells = saved;
        g.cats[static_cast<size_t>(t)] = savedCat;
      }
      ++i;
    }
    if (!progress && anyLeaver) return cats;
  }
  return cats + (live.empty() ? 0 : 1);
}

struct PieceResult {
  SolveResult::Verdict verdict = SolveResult::Verdict::Unknown;
  std::vector<int> taps;
};

/// A* over the states of one piece: the fewest taps that clear its cats.
PieceResult SolvePiece(const SimBoard& start, const std::vector<int>& piece, const SolveOptions& o, int& expanded) {
  PieceResult res;
  auto catsLeft = [&](const SimBoard& b) {
    int n = 0;
    for (int t : piece) n += !b.IsCrabTap(t) && !b.cats[static_cast<size_t>(t)].gone;
    return n;
  };
  struct Node {
    int parent, tap, g;
    double seconds;
  };
  struct Open {
    int f, g;
    double seconds;
    int node;
    bool operator<(const Open& x) const {
      // Smallest estimate first; among equals the deepest (it is nearest a win), then the
      // quickest to play.
      if (f != x.f) return f > x.f;
      if (g != x.g) return g < x.g;
      if (seconds != x.seconds) return seconds > x.seconds;
      return node > x.node;
    }
  };
  if (o.prune && Doomed(start, piece)) {
    res.verdict = SolveResult::Verdict::Unsolvable;
    return res;
  }
  std::vector<Node> nodes{{-1, -1, 0, 0}};
  // Boards are not kept for the queue: a popped node's board is played again from the start
  // along its taps (a few dozen taps), which costs far less than holding a board per node.
  std::vector<int> path;
  auto boardOf = [&](int id) {
    path.clear();
    for (int n = id; nodes[static_cast<size_t>(n)].parent >= 0; n = nodes[static_cast<size_t>(n)].parent)
      path.push_back(nodes[static_cast<size_t>(n)].tap);
    SimBoard b = start;
    for (size_t i = path.size(); i-- > 0;) b.Tap(path[i], o.specialFruit);
    return b;
  };
  std::unordered_map<std::string, int> best{{start.Key(), 0}};
  std::priority_queue<Open> open;
  open.push({o.prune ? LowerBound(start, piece, o.specialFruit) : catsLeft(start), 0, 0, 0});
  std::vector<int> count(start.cells.size(), 0);
  std::vector<uint8_t> seen(start.cells.size(), 0);
  std::vector<SimCell> savedCells;
  SimCat savedCat;
  SimCrab savedCrab;

  auto finish = [&](int id) {
    for (int n = id; nodes[static_cast<size_t>(n)].parent >= 0; n = nodes[static_cast<size_t>(n)].parent)
      res.taps.push_back(nodes[static_cast<size_t>(n)].tap);
    std::reverse(res.taps.begin(), res.taps.end());
    res.verdict = SolveResult::Verdict::Solvable;
  };

  while (!open.empty()) {
    const Open top = open.top();
    open.pop();
    const SimBoard b = boardOf(top.node);
    if (catsLeft(b) == 0) {
      finish(top.node);
      return res;
    }
    if (++expanded > o.stateLimit) return res;

    std::vector<std::pair<int, SimBoard>> kids;
    std::vector<TapOutcome> outcomes;
    // Each tap is tried on one working board and undone; only a tap that changes something
    // costs a copy (most taps on a crowded board are bumps that change nothing).
    SimBoard work = b;
    for (int t : piece) {
      const bool crab = work.IsCrabTap(t);
      if (!crab && work.cats[static_cast<size_t>(t)].gone) continue;
      savedCells = work.cells;
      if (crab) savedCrab = work.crabs[static_cast<size_t>(t) - work.cats.size()];
      else savedCat = work.cats[static_cast<size_t>(t)];
      TapOutcome out = work.Tap(t, o.specialFruit);
      if (!out.Changed()) continue;
      kids.emplace_back(t, work);
      outcomes.push_back(std::move(out));
      work.cells = savedCells;
      if (crab) work.crabs[static_cast<size_t>(t) - work.cats.size()] = savedCrab;
      else work.cats[static_cast<size_t>(t)] = savedCat;
    }
    if (o.prune) {
      // A cat that leaves over cells nothing else here could ever read or change goes now, alone.
      std::fill(count.begin(), count.end(), 0);
      bool counted = false;
      for (size_t i = 0; i < kids.size(); ++i) {
        if (!outcomes[i].left) continue;
        if (!counted) {
          for (int t : piece)
            if (b.IsCrabTap(t) || !b.cats[static_cast<size_t>(t)].gone) AddReach(b, t, count, seen);
          counted = true;
        }
        bool alone = true;
        for (int k : b.cats[static_cast<size_t>(kids[i].first)].body) alone = alone && count[static_cast<size_t>(k)] == 1;
        for (int k : outcomes[i].entered) alone = alone && count[static_cast<size_t>(k)] == 1;
        if (alone) {
          auto keep = std::move(kids[i]);
          auto keepOut = std::move(outcomes[i]);
          kids.clear();
          outcomes.clear();
          kids.push_back(std::move(keep));
          outcomes.push_back(std::move(keepOut));
          break;
        }
      }
    }
    for (size_t i = 0; i < kids.size(); ++i) {
      SimBoard& child = kids[i].second;
      const int g = top.g + 1;
      std::string key = child.Key();
      auto it = best.find(key);
      if (it != best.end() && it->second <= g) continue;
      if (o.prune && Doomed(child, piece)) continue;
      best[std::move(key)] = g;
      const int h = o.prune ? LowerBound(child, piece, o.specialFruit) : catsLeft(child);
      const double seconds = top.seconds + outcomes[i].seconds;
      nodes.push_back({top.node, kids[i].first, g, seconds});
      const int id = static_cast<int>(nodes.size()) - 1;
      open.push({g + h, g, seconds, id});
    }
  }
  res.verdict = SolveResult::Verdict::Unsolvable;
  return res;
}

void Tally(const SimBoard& start, SolveResult& res, SpecialFruitRule rule) {
  TimedBoard b(start);
  res.bones = 0;
  res.walkSeconds = 0;
  for (int t : res.taps) {
    const TapOutcome out = b.Tap(t, rule);
    res.bones += out.bones;
    res.walkSeconds += out.seconds;
  }
}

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

}  // namespace

SolveResult SolveLevel(const LevelData& level, const SolveOptions& options) {
  const SimBoard start = SimBoard::FromLevel(level);
  // No board, or no cat whose leaving could win it: the level can only be lost on time.
  if (start.rows == 0 || start.cats.empty()) {
    SolveResult res;
    res.verdict = SolveResult::Verdict::Unsolvable;
    return res;
  }
  return SolveBoard(start, options);
}

SolveResult SolveBoard(const SimBoard& start, const SolveOptions& options) {
  SolveResult res;
  SimBoard b = start;
  for (int t : options.firstTaps) {
    if (t < 0 || t >= b.TapCount() || !b.Tap(t, options.specialFruit).Changed()) {
      res.verdict = SolveResult::Verdict::Unsolvable;
      return res;
    }
    res.taps.push_back(t);
  }
  const auto pieces = Pieces(b, ReachOfAll(b), options.prune);
  res.pieces = static_cast<int>(pieces.size());
  for (const auto& piece : pieces) {
    const PieceResult p = SolvePiece(b, piece, options, res.states);
    if (p.verdict != SolveResult::Verdict::Solvable) {
      res.verdict = p.verdict;
      res.taps.clear();
      return res;
    }
    for (int t : p.taps) {
      b.Tap(t, options.specialFruit);
      res.taps.push_back(t);
    }
  }
  if (!b.Won()) {
    // A cat in no piece: it had nothing at all to reach, which FromLevel never makes.
    res.verdict = SolveResult::Verdict::Unsolvable;
    res.taps.clear();
    return res;
  }
  res.verdict = SolveResult::Verdict::Solvable;
  res.shortest = true;
  Tally(start, res, options.specialFruit);
  return res;
}

SolveResult SolveLevelRobust(const LevelData& level, SolveOptions options) {
  const SimBoard b = SimBoard::FromLevel(level);
  if (b.rows == 0 || b.cats.empty()) return SolveLevel(level, options);
  return SolveBoardRobust(b, options);
}

SolveResult SolveBoardRobust(const SimBoard& b, SolveOptions options) {
  options.specialFruit = SpecialFruitRule::Timed;
  SolveResult blocked = SolveBoard(b, options);
  const bool hasSpecialFruit = std::any_of(b.cells.begin(), b.cells.end(), [](const SimCell& c) {
    return c.kind == TypeCell::FRUITSPECIAL;
  });
  if (!hasSpecialFruit || !blocked.solvable()) return blocked;
  options.specialFruit = SpecialFruitRule::EatAny;
  SolveResult eaten = SolveBoard(b, options);
  if (!eaten.solvable()) {
    eaten.taps.clear();
    eaten.states += blocked.states;
    return eaten;
  }
  blocked.states += eaten.states;
  return blocked;
}

double ClockLeft(const LevelData& level, const SolveResult& solution, double reactionSeconds) {
  TimedBoard b(SimBoard::FromLevel(level));
  double t = 0, clock = level.time;
  for (int tap : solution.taps) {
    t += reactionSeconds;
    const TapOutcome out = b.Tap(tap);
    if (out.bones) {
      // Taken at the start of the move, a little earlier than the game takes it.
      clock -= MoveTiming::kBoneSeconds * out.bones;
      if (clock - std::floor(t) <= 0) return clock - t;
    }
    t += out.seconds;
  }
  return clock - t;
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
  auto S = [](int v) { return std::to_string(v); };
  if (crab >= 0 && crab < static_cast<int>(board.crabs.size()))
    return "CRAB (" + S(board.crabs[static_cast<size_t>(crab)].startRow) + ", " +
           S(board.crabs[static_cast<size_t>(crab)].startCol) + ")";
  if (index < 0 || index >= static_cast<int>(board.cats.size())) return "?";
  const SimCat& c = board.cats[static_cast<size_t>(index)];
  return std::string(ToString(CatCode(c.colour, c.special))) + " (" + S(c.startRow) + ", " + S(c.startCol) + ")";
}

}  // namespace whiskers
