// The reward pictures as a window shows them: there a picture's pixels leave the CPU once it is
// uploaded, so a picture painted from another must not read the other's texture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/graphics.h"
#include "game/play/play_art.h"
#include "game/progress/popup_art.h"

namespace whiskers::testing {
namespace {

#if GTEST_HAS_DEATH_TEST  // no second process beside a web page

// Runs in a fresh process (a threadsafe death test starts the binary again), so no earlier test
// has painted the gifts before their icons went to the renderer.
void GiftsAfterTheirIconsWereUploaded() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  if (!r) std::exit(2);
  for (TypeBooster t : kAllTypeBoosters)
    if (!play_art::ClaimIcon(t)->Get(r) || !play_art::ClaimIcon(t)->pixels().empty()) std::exit(3);
  // The middle of each gift is its booster's round face, not the clear texels of an empty copy.
  bool whole = art::BoosterGift(TypeBooster::ADDTIME)->PixelAt(120, 110).a > 0.9f &&
               art::ComboGift()->PixelAt(60, 156).a > 0.9f && art::ComboGift()->PixelAt(120, 78).a > 0.9f;
  wk::Texture::ReleaseAllFor(r, false);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
  std::exit(whole ? 0 : 1);
}

TEST(PopupArt, GiftsShowTheirIconsInAWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GiftsAfterTheirIconsWereUploaded(), ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
}  // namespace whiskers::testing
