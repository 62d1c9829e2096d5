// Board benchmarks: reading a big level file (parsed once per run, then looked up) and
// building a 12 x 12 level, cold and warm.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "game/board/board_controller.h"
#include "game/board/level_data.h"
#include "tools/level_tools.h"
#include "game/play/game_controller.h"
#include "game/progress/pre_data.h"

namespace whiskers {
namespace {

std::string GeneratedFile(int levels, int rows, int cols, int cats) {
  std::mt19937 rng(1000);
  Data d;
  for (int i = 1; i <= levels; ++i) {
    GenerateOptions o;
    o.rows = rows;
    o.cols = cols;
    o.cats = cats;
    o.fruit = cats / 2;
    o.arrows = 2;
    o.crabs = 1;
    o.wool = 1;
    o.bones = 1;
    o.specialFruit = 1;
    o.id = i;
    d.data.push_back(GenerateLevel(o, rng));
  }
  return DataToJson(d);
}

void BM_ParseThousandLevels(benchmark::State& state) {
  const std::string text = GeneratedFile(1000, 10, 8, 12);
  for (auto _ : state) {
    auto d = ParseData(text);
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["file_MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ParseThousandLevels)->Unit(benchmark::kMillisecond);

/// The level lookup of a level start on the same file: parse, then find the record by id.
void BM_LookUpLastOfThousandLevels(benchmark::State& state) {
  const std::string text = GeneratedFile(1000, 10, 8, 12);
  for (auto _ : state) {
    auto d = ParseData(text);
    benchmark::DoNotOptimize(FindLevelById(*d, 1000));
  }
}
BENCHMARK(BM_LookUpLastOfThousandLevels)->Unit(benchmark::kMillisecond);

/// InitGamePlay of a 12 x 12 level with 20 cats, fruit, crabs and the rest, on a warm board
/// (pools already grown, as from the second level start on).
void BM_InitGamePlay12x12(benchmark::State& state) {
  wk::DeviceLog::SetEcho(false);
  wk::KeyValueStore::Get().Open("/tmp/whiskers-board-bench");
  wk::Assets::SetRoot("/tmp/whiskers-board-bench/no-assets");
  wk::World::Reset();
  GameController::instance()->SetEnabled(false);
  BoardController* board = BoardController::Create();
  board->LoadDataFromJson(GeneratedFile(1, 12, 12, 20), "bench");
  PreData::CurLevel(0);
  board->InitGamePlay();
  wk::World::Get().Frame(1.0f / 60);
  for (auto _ : state) {
    board->InitGamePlay();
    // The cats of the last build are freed at the end of a frame, as in the game.
    state.PauseTiming();
    wk::World::Get().Frame(1.0f / 60);
    state.ResumeTiming();
  }
  state.counters["cats"] = static_cast<double>(board->countWorm);
  wk::World::Reset();
}
BENCHMARK(BM_InitGamePlay12x12)->Unit(benchmark::kMillisecond);

/// The first level start on a cold board: the pools grow, and every iteration meets a board
/// size the last did not (12 x 12, then 11 x 12), so each cuts the frame picture of a new size.
void BM_InitGamePlay12x12Cold(benchmark::State& state) {
  wk::DeviceLog::SetEcho(false);
  wk::KeyValueStore::Get().Open("/tmp/whiskers-board-bench");
  wk::Assets::SetRoot("/tmp/whiskers-board-bench/no-assets");
  const std::string files[2] = {GeneratedFile(1, 12, 12, 20), GeneratedFile(1, 11, 12, 20)};
  long starts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    wk::World::Reset();
    GameController::instance()->SetEnabled(false);
    BoardController* board = BoardController::Create();
    board->LoadDataFromJson(files[starts++ % 2], "bench");
    PreData::CurLevel(0);
    state.ResumeTiming();
    board->InitGamePlay();
  }
  wk::World::Reset();
}
BENCHMARK(BM_InitGamePlay12x12Cold)->Unit(benchmark::kMillisecond);

/// A later level start with a 500-level file: the record is looked up in the file parsed at the
/// first start, then the board is built.
void BM_LevelStartFrom500Levels(benchmark::State& state) {
  wk::DeviceLog::SetEcho(false);
  wk::KeyValueStore::Get().Open("/tmp/whiskers-board-bench");
  wk::Assets::SetRoot("/tmp/whiskers-board-bench/no-assets");
  wk::World::Reset();
  GameController::instance()->SetEnabled(false);
  BoardController* board = BoardController::Create();
  board->LoadDataFromJson(GeneratedFile(500, 12, 12, 30), "bench");
  PreData::CurLevel(499);
  board->InitGamePlay();
  wk::World::Get().Frame(1.0f / 60);
  for (auto _ : state) {
    board->InitGamePlay();
    state.PauseTiming();
    wk::World::Get().Frame(1.0f / 60);
    state.ResumeTiming();
  }
  state.counters["cats"] = static_cast<double>(board->countWorm);
  wk::World::Reset();
}
BENCHMARK(BM_LevelStartFrom500Levels)->Unit(benchmark::kMillisecond);

void BM_SolveShippedLevels(benchmark::State& state) {
  const Data d = *ParseData(BuiltInLevelText());
  for (auto _ : state)
    for (const LevelData& l : d.data) benchmark::DoNotOptimize(SolveLevelRobust(l));
}
BENCHMARK(BM_SolveShippedLevels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace whiskers
