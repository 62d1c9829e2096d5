// Colour-blind help: the nine colours seen through the three kinds of colour blindness, and the
// symbols that keep them apart where hue fails.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../game_binary.h"
#include "engine/math.h"
#include "engine/paint.h"
#include "engine/store.h"
#include "game/board/colour_symbols.h"
#include "game/board/data_sprite.h"

namespace {

using Mat = std::array<std::array<double, 3>, 3>;
struct Vision {
  const char* name;
  Mat m;
};
// Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
const Vision kVisions[] = {
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double ToSrgb(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

std::array<double, 3> Simulate(const Mat& m, std::array<double, 3> srgb) {
  std::array<double, 3> lin{ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])}, out{};
  for (int i = 0; i < 3; ++i) out[i] = ToSrgb(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2]);
  return out;
}

double Luminance(std::array<double, 3> srgb) {
  return 0.2126 * ToLinear(srgb[0]) + 0.7152 * ToLinear(srgb[1]) + 0.0722 * ToLinear(srgb[2]);
}

double Contrast(std::array<double, 3> a, std::array<double, 3> b) {
  double x = Luminance(a) + 0.05, y = Luminance(b) + 0.05;
  return x > y ? x / y : y / x;
}

std::array<double, 3> Lab(std::array<double, 3> srgb) {
  const double r = ToLinear(srgb[0]), g = ToLinear(srgb[1]), b = ToLinear(srgb[2]);
  const double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

double DeltaE(std::array<double, 3> a, std::array<double, 3> b) {
  const auto p = Lab(a), q = Lab(b);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

std::array<double, 3> Srgb(wk::Color c) { return {c.r, c.g, c.b}; }

std::vector<bool> Mask(int id) {
  const wk::Image32 img = whiskers::PaintColourSymbol(id, 64);
  std::vector<bool> m;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const wk::Color c = img.Get(x, y);
      m.push_back(c.a > 0.5f && c.r > 0.6f);  // the white face a viewer reads, not the rim
    }
  return m;
}

// Where two colours come close for some viewer, only the symbol tells them apart: every symbol
// must be its own shape, and must stand out on its colour for every viewer.
TEST(ColourBlind, EveryColourHasItsOwnSymbolThatStandsOutForEveryViewer) {
  std::vector<std::vector<bool>> masks;
  for (int id = 1; id <= 9; ++id) {
    EXPECT_FALSE(whiskers::SymbolName(id).empty());
    masks.push_back(Mask(id));
  }
  for (int a = 0; a < 9; ++a)
    for (int b = a + 1; b < 9; ++b) {
      int both = 0, either = 0;
      for (size_t i = 0; i < masks[0].size(); ++i) {
        both += masks[a][i] && masks[b][i];
        either += masks[a][i] || masks[b][i];
      }
      EXPECT_LT(static_cast<double>(both) / either, 0.75)
          << whiskers::SymbolName(a + 1) << " and " << whiskers::SymbolName(b + 1) << " look alike";
    }
  const std::array<double, 3> white{1, 1, 1}, rim{0.12, 0.1, 0.12};
  int confusable = 0;
  for (const Vision& v : kVisions)
    for (int a = 1; a <= 9; ++a) {
      const auto sa = Simulate(v.m, Srgb(whiskers::PaletteColor(a)));
      EXPECT_GE(std::max(Contrast(white, sa), Contrast(rim, sa)), 3.0)
          << "symbol on colour " << a << " fades for " << v.name;
      for (int b = a + 1; b <= 9; ++b)
        if (DeltaE(sa, Simulate(v.m, Srgb(whiskers::PaletteColor(b)))) < 12) {
          ++confusable;
          std::printf("%s: colours %d and %d are close (told apart by %s / %s)\n", v.name, a, b,
                      whiskers::SymbolName(a).c_str(), whiskers::SymbolName(b).c_str());
        }
    }
  // The palette alone cannot carry nine colours for every viewer: that is what the symbols are for.
  EXPECT_GT(confusable, 0);
}

// The running game with the mode on, and the same board seen by each viewer: written out so a
// designer can look (WHISKERS_CVD_OUT=folder), and checked for the symbols' white and dark rims.
TEST(ColourBlind, TheBoardShowsSymbolsOnlyWithTheSwitchOn) {
  namespace fs = std::filesystem;
  const auto dir = whiskers::testing::FreshTempDir("whiskers-colour-blind");
  // Two copies: the second level has no tutorial dimming the board.
  std::string board = R"("time":90,"RowSize":3,"ColSize":3,"arrayData":[)"
                      R"({"type":"W1","dir":1},{"type":"W2","dir":2},{"type":"W3","dir":3},)"
                      R"({"type":"F4","dir":0},{"type":"W5_SPECIAL","dir":0},{"type":"F6","dir":0},)"
                      R"({"type":"W7","dir":0},{"type":"F8","dir":0},{"type":"W9","dir":2}]})";
  std::ofstream(dir / "nine.json") << R"({"data":[{"id":1,)" + board + R"(,{"id":2,)" + board + "]}";
  auto shoot = [&](bool on) {
    const fs::path save = dir / (on ? "on" : "off");
    fs::create_directories(save);
    wk::KeyValueStore& store = wk::KeyValueStore::Get();
    EXPECT_TRUE(store.Open(save.string()));
    store.SetInt("ColourBlind", on ? 1 : 0);
    store.SetInt("First_Play", 1);
    store.Save();
    store.Close();
    const fs::path png = dir / (on ? "on.png" : "off.png");
    whiskers::testing::RunCommand(std::string(WHISKERS_BIN) + " --headless --seed 2 --play-level 1 --levels " +
                                  (dir / "nine.json").string() + " --data-dir " + save.string() +
                                  " --screenshot " + png.string() + " --at 3 2>&1");
    return png;
  };
  // Pixels near white inside the board: fruit and cats have few, the symbols many.
  auto whiteCount = [](SDL_Surface* s) {
    int n = 0;
    for (int y = 500; y < 1400; ++y)
      for (int x = 100; x < 980; ++x) {
        const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        n += p[0] > 245 && p[1] > 245 && p[2] > 245;
      }
    return n;
  };
  SDL_Surface* off = IMG_Load(shoot(false).string().c_str());
  SDL_Surface* on = IMG_Load(shoot(true).string().c_str());
  ASSERT_TRUE(off && on) << IMG_GetError();
  SDL_Surface* a = SDL_ConvertSurfaceFormat(off, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* b = SDL_ConvertSurfaceFormat(on, SDL_PIXELFORMAT_RGBA32, 0);
  EXPECT_GT(whiteCount(b), whiteCount(a) + 2000);

  const char* out = std::getenv("WHISKERS_CVD_OUT");
  for (const Vision& v : kVisions) {
    SDL_Surface* sim = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    for (int y = 0; y < sim->h; ++y)
      for (int x = 0; x < sim->w; ++x) {
        auto* p = static_cast<uint8_t*>(sim->pixels) + y * sim->pitch + x * 4;
        const auto c = Simulate(v.m, {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0});
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(c[static_cast<size_t>(k)] * 255));
      }
    const fs::path file = (out ? fs::path(out) : dir) / (std::string(v.name) + ".png");
    EXPECT_EQ(IMG_SavePNG(sim, file.string().c_str()), 0);
    EXPECT_GT(whiteCount(sim), whiteCount(a) + 2000) << v.name;  // the symbols survive every vision
    SDL_FreeSurface(sim);
  }
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  SDL_FreeSurface(off);
  SDL_FreeSurface(on);
  if (!out) fs::remove_all(dir);
}

}  // namespace
