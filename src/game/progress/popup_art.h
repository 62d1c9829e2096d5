// Pictures of the level-end, energy, connectivity and rating popups, painted once and cached.
#pragma once
#include "engine/graphics.h"

namespace whiskers::art {

wk::TexturePtr AdIcon();          ///< a small video sign for the buttons that play an ad
wk::TexturePtr ClockFace();       ///< round alarm clock, for the time-up ring's centre
wk::TexturePtr RingTrack();       ///< the dim ring behind the time-up countdown
wk::TexturePtr RingFill();        ///< the bright ring the countdown empties (radial fill)
wk::TexturePtr BrokenHeart();     ///< the lose popup's picture
wk::TexturePtr HeartPlus();       ///< a heart with a "+" badge, for the energy popups
wk::TexturePtr EmptyHeart();      ///< an outlined empty heart
wk::TexturePtr WifiOffIcon();     ///< wifi arcs struck through
wk::TexturePtr SpinnerTexture();  ///< the connectivity check's loading sign
wk::TexturePtr HomeIcon();
wk::TexturePtr ReplayIcon();
wk::TexturePtr PlayIcon();        ///< a right-pointing triangle
wk::TexturePtr RaysTexture();     ///< soft light rays behind the win popup's stars
wk::TexturePtr CatFace(bool happy);  ///< a cat's face, cheering or sad

}  // namespace whiskers::art
