// Level tool benchmarks: checking and solving the whole shipped file on one core, the largest
// level alone (with the states per second the search expands), the same without pruning where
// plain search still finishes, and the difficulty measures of the whole file.
#include <benchmark/benchmark.h>

#include "game/board/level_data.h"
#include "tools/level_stats.h"
#include "tools/level_tools.h"

namespace whiskers {
namespace {

const Data& Shipped() {
  static const Data d = [] {
    // The built-in copy: the same levels as the shipped file.
    auto parsed = ParseData(BuiltInLevelText());
    return parsed ? *parsed : Data{};
  }();
  return d;
}

/// The level with the most cells and, among those, the most cats.
const LevelData& Largest() {
  const LevelData* best = &Shipped().data.front();
  for (const LevelData& l : Shipped().data) {
    const auto size = [](const LevelData& x) { return x.RowSize * x.ColSize * 100 + static_cast<int>(SimBoard::FromLevel(x).cats.size()); };
    if (size(l) > size(*best)) best = &l;
  }
  return *best;
}

/// What `whiskers-levels check` and `solve` do with the file: validate every record, solve it
/// (special fruit both ways) and check its clock.
void BM_CheckAndSolveShippedFile(benchmark::State& state) {
  int64_t states = 0, levels = 0;
  for (auto _ : state) {
    for (const LevelData& l : Shipped().data) {
      benchmark::DoNotOptimize(ValidateLevel(l));
      const SolveResult r = SolveLevelRobust(l);
      benchmark::DoNotOptimize(ClockLeft(l, r, kReactionSeconds));
      states += r.states;
      ++levels;
    }
  }
  state.counters["levels"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kAvgIterations);
  state.counters["states_per_s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckAndSolveShippedFile)->Unit(benchmark::kMillisecond);

void BM_SolveLargestLevel(benchmark::State& state) {
  const LevelData& l = Largest();
  int64_t states = 0;
  for (auto _ : state) {
    const SolveResult r = SolveLevelRobust(l);
    states += r.states;
    benchmark::DoNotOptimize(r);
  }
  const SimBoard b = SimBoard::FromLevel(l);
  state.SetLabel("level " + std::to_string(l.id) + ", " + std::to_string(l.RowSize) + " x " + std::to_string(l.ColSize) +
                 ", " + std::to_string(b.cats.size()) + " cats");
  state.counters["states_per_s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveLargestLevel)->Unit(benchmark::kMillisecond);

/// The hardest level whose plain search (no pieces, no lone leavers, no doomed states, no bound
/// beyond one tap a cat) still ends within a million states, with and without pruning.
void BM_SolveWithAndWithoutPruning(benchmark::State& state) {
  static const LevelData* pick = [] {
    const LevelData* best = nullptr;
    int bestStates = 0;
    SolveOptions plain;
    plain.prune = false;
    plain.stateLimit = 100000;
    for (const LevelData& l : Shipped().data) {
      if (l.id > 60) break;
      const SolveResult r = SolveLevelRobust(l, plain);
      if (r.solvable() && r.states > bestStates) {
        best = &l;
        bestStates = r.states;
      }
    }
    return best;
  }();
  if (!pick) {
    state.SkipWithError("no level for the comparison");
    return;
  }
  SolveOptions o;
  o.prune = state.range(0) != 0;
  o.stateLimit = 1000000;
  int64_t states = 0;
  for (auto _ : state) {
    const SolveResult r = SolveLevelRobust(*pick, o);
    states += r.states;
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel("level " + std::to_string(pick->id) + (o.prune ? ", pruned" : ", plain"));
  state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SolveWithAndWithoutPruning)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MeasureShippedFile(benchmark::State& state) {
  for (auto _ : state)
    for (const LevelData& l : Shipped().data) benchmark::DoNotOptimize(MeasureLevel(l));
}
BENCHMARK(BM_MeasureShippedFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace whiskers
