// Cat benchmarks: the body path of long roads, and whole frames with many cats moving.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/graphics.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "game/board/board_controller.h"
#include "game/cat/body_geometry.h"
#include "game/cat/path_generator.h"
#include "game/cat/worm.h"
#include "game/main_scene.h"
#include "game/play/game_controller.h"

namespace {

using namespace whiskers;
using wk::Vec2;

// A serpentine road over a 12-column board: straight runs joined by two corners.
std::vector<Vec2> Serpentine(int cells) {
  std::vector<Vec2> road;
  int r = 0, c = 0, step = 1;
  while (static_cast<int>(road.size()) < cells) {
    road.push_back({static_cast<float>(c) - 5.5f, 5.5f - static_cast<float>(r)});
    const int next = c + step;
    if (next < 0 || next > 11) {
      ++r;
      step = -step;
    } else {
      c = next;
    }
  }
  return road;
}

void BM_GenerTile(benchmark::State& state) {
  const auto road = Serpentine(static_cast<int>(state.range(0)));
  const BodyGeometry g{20, 0.5f, 0.5f};
  PointIndex index;
  size_t points = 0;
  for (auto _ : state) {
    Direction d = Direction::right;
    auto path = GenerTile(g, road, d, &index);
    points = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_GenerTile)->Arg(10)->Arg(50)->Arg(150)->Unit(benchmark::kMicrosecond);

// The real main scene with everything it holds (home screen, in-game display, every popup,
// the curtain), in a level, as the game has it: the frames below run among its components.
void BuildMainScene() {
  wk::World::Reset();
  wk::Time::Reset();
  wk::KeyValueStore::Get().Open("/tmp/whiskers-cat-bench");
  wk::Assets::SetRoot("/tmp/whiskers-cat-bench/no-assets");  // the built-in level file
  GameSetup setup;
  setup.playLevel = 1;
  RegisterGameScenes(setup);
  StartGame(setup);
  for (int i = 0; i < 600 && GameController::instance()->curState != StateGame::PLAYING; ++i)
    wk::World::Get().Frame(1.0f / 60);
}

// 30 cats on a 12 x 12 board of the main scene, all set moving at once: ten rows of three cats
// facing right, each with two fruits of its own colour ahead, so that they slide, grow, bump and
// leave. One iteration is one frame of 1/60 s; the board is rebuilt (untimed) when every cat has
// stopped.
void BuildThirtyCats() {
  if (!BoardController::isInstanceAlive() || !GameController::isInstanceAlive()) BuildMainScene();
  if (wk::Camera* cam = wk::Camera::main()) cam->orthographicSize = 9;
  BoardController* board = BoardController::instance();
  board->DeActiveBoard();
  board->_row = board->_col = 12;
  board->grid.assign(12, std::vector<BaseCell*>(12, nullptr));
  board->countWorm = 0;
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) {
      const int colour = 1 + (r * 3 + c / 4) % 9;
      const int k = c % 4;
      if (r < 10 && k == 0) board->InitAObject(CatCode(colour, r % 2 == 1), 1, r, c);
      else if (r < 10 && k < 3) board->InitAObject(FruitCode(colour), 0, r, c);
      else board->InitAObject(TypeData::NONE, 0, r, c);
    }
  wk::World::Get().Frame(1.0f / 60);  // components start: bodies are built
  for (Worm* w : board->listWormCurrent) w->pathGenerator->CatStartMove();
}

void BM_FrameThirtyCatsMoving(benchmark::State& state) {
  wk::DeviceLog::SetEcho(false);
  wk::World::Reset();
  BuildThirtyCats();
  long frames = 0, rebuilds = 0, moving = 0;
  for (auto _ : state) {
    wk::World::Get().Frame(1.0f / 60);
    ++frames;
    // A few nanoseconds, timed with the frame rather than pausing the clock every frame.
    for (const Worm* w : BoardController::instance()->listWormCurrent) moving += w->_isMoving;
    if (!BoardController::instance()->HasAWormMoving() && frames % 30 == 0) {
      state.PauseTiming();
      BuildThirtyCats();
      ++rebuilds;
      state.ResumeTiming();
    }
  }
  state.counters["rebuilds"] = static_cast<double>(rebuilds);
  state.counters["components"] = static_cast<double>(wk::World::Get().allComponents().size());
  // How many cats a timed frame moved, on average.
  state.counters["moving"] = frames ? static_cast<double>(moving) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FrameThirtyCatsMoving)->Unit(benchmark::kMicrosecond);

// Thirty cats on the headless renderer, forty frames in (the cats under way).
bool StartThirtyCatsOnScreen(benchmark::State& state) {
  wk::DeviceLog::SetEcho(false);
  if (!wk::Renderer::Get() && !wk::Renderer::InitHeadless()) {
    state.SkipWithError("no headless renderer");
    return false;
  }
  wk::World::Reset();
  BuildThirtyCats();
  for (int i = 0; i < 40; ++i) wk::World::Get().Frame(1.0f / 60);
  return true;
}

// The same frames drawn by the headless (software) renderer: board, cats, outlines and stripes.
void BM_FrameThirtyCatsMovingDrawn(benchmark::State& state) {
  if (!StartThirtyCatsOnScreen(state)) return;
  long frames = 0;
  wk::Renderer::Get()->DrawScene();
  if (const char* shot = std::getenv("CAT_BENCH_SHOT")) wk::Renderer::Get()->Screenshot(shot);
  for (auto _ : state) {
    wk::World::Get().Frame(1.0f / 60);
    wk::Renderer::Get()->DrawScene();
    ++frames;
    if (!BoardController::instance()->HasAWormMoving() && frames % 30 == 0) {
      state.PauseTiming();
      BuildThirtyCats();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FrameThirtyCatsMovingDrawn)->Unit(benchmark::kMicrosecond);

// The same frames recorded as a window records them (every draw call's vertices), without
// rasterising: the walk over what draws and the tessellation, which a window frame pays before
// the GL renderer gets the calls.
void BM_FrameThirtyCatsMovingRecorded(benchmark::State& state) {
  if (!StartThirtyCatsOnScreen(state)) return;
  long frames = 0;
  wk::DrawRecord record;
  for (auto _ : state) {
    wk::World::Get().Frame(1.0f / 60);
    record.Begin();
    wk::Renderer::Get()->DrawScene();
    record.End();
    ++frames;
    if (!BoardController::instance()->HasAWormMoving() && frames % 30 == 0) {
      state.PauseTiming();
      BuildThirtyCats();
      state.ResumeTiming();
    }
  }
  state.counters["calls"] = static_cast<double>(record.callCount());
}
BENCHMARK(BM_FrameThirtyCatsMovingRecorded)->Unit(benchmark::kMicrosecond);

}  // namespace
