// Painting benchmarks: a big picture turned into a texture (the warm-up's longest single
// steps), and its shadow.
#include <benchmark/benchmark.h>

#include "engine/graphics.h"
#include "engine/paint.h"

namespace {

// A card with a shadow in a clear margin: opaque middle, soft edge, clear corners.
wk::Image32 Card() {
  wk::Image32 im(502, 712);
  im.FillRoundRect(16, 16, 470, 680, 36, wk::Color::RGB(0xFBFBFD));
  im.AddShadow({0, 6}, 10, wk::Color{0, 0, 0, 0.45f});
  return im;
}

void BM_PictureToTexture(benchmark::State& state) {
  const wk::Image32 card = Card();
  for (auto _ : state) benchmark::DoNotOptimize(card.ToTexture());
}
BENCHMARK(BM_PictureToTexture)->Unit(benchmark::kMillisecond);

void BM_Shadow(benchmark::State& state) {
  wk::Image32 shape(502, 712);
  shape.FillRoundRect(16, 16, 470, 680, 36, wk::Color::RGB(0xFBFBFD));
  for (auto _ : state) {
    wk::Image32 im = shape;
    im.AddShadow({0, 6}, 10, wk::Color{0, 0, 0, 0.45f});
    benchmark::DoNotOptimize(im);
  }
}
BENCHMARK(BM_Shadow)->Unit(benchmark::kMillisecond);

}  // namespace
